/*
 * Gives the path set by setProgramPath, or else asks the system on each call; programDir cuts its
 * directory from that. Setting an empty path brings the system's answer back.
 */
#include "common/program_path.h"

#include <unistd.h>

#include <array>

namespace {

std::string& overridePath() {
    static std::string path;
    return path;
}

std::string ownExecutable() {
    std::array<char, 4096> buffer{};
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink writes no terminating NUL, so its count gives the length.
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::string programPath() {
    if (!overridePath().empty()) {
        return overridePath();
    }
    return ownExecutable();
}

void setProgramPath(const std::string& path) {
    overridePath() = path;
}

std::string programDir() {
    std::string path = programPath();
    std::size_t slash = path.rfind('/');
    // An empty path, left when readlink fails, also ends here.
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}
