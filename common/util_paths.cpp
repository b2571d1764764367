/*
 * Edits the last part of a path in place, leaving the directory before it untouched.
 */
#include "common/util.h"

namespace {

// Where the last path part begins.
std::size_t nameStart(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string& replaceExtension(std::string& path, std::string_view extension) {
    std::size_t start = nameStart(path);
    std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "a.b/file" with ".nam" becomes
    // "a.b/file.nam".
    if (dot != std::string::npos && dot >= start) {
        path.erase(dot);
    }
    // An empty extension adds no dot, so the old one is just removed.
    if (!extension.empty() && extension[0] != '.') {
        path += '.';
    }
    path.append(extension);
    return path;
}

std::string& replaceFileName(std::string& path, std::string_view fileName) {
    path.erase(nameStart(path));
    path.append(fileName);
    return path;
}
