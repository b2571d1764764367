/*
 * Looks in a directory for a file named after the program with the extension .saf, comparing names
 * without regard to case while the directory can be listed, and falling back to two fixed
 * spellings when it cannot.
 */
#include "reader/install_marker.h"

#include <dirent.h>

#include <memory>

#include "common/util.h"

namespace {

// unique_ptr does not run its deleter on null, so a failed opendir never reaches closedir.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/velumi" gives "/" rather than an empty string; "/opt/velumi" gives "/opt".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string installMarkerName(const std::string& programPath) {
    std::string name = fileNameOf(programPath);
    replaceExtension(name, ".saf");
    return name;
}

bool installMarkerPresent(const std::string& programPath) {
    return installMarkerPresent(directoryOf(programPath), programPath);
}

bool installMarkerPresent(const std::string& dir, const std::string& programPath) {
    const std::string wanted = installMarkerName(programPath);
    std::unique_ptr<DIR, DirCloser> listing(opendir(dir.c_str()));
    if (!listing) {
        // A directory that cannot be listed may still be searchable: try the
        // two spellings the installer and the program name give.
        std::string upper = wanted;
        upperCase(upper);
        return fileExists(dir + "/" + wanted) || fileExists(dir + "/" + upper);
    }
    while (const dirent* entry = readdir(listing.get())) {
        // A matching name that fails fileExists does not end the search, as another spelling may
        // follow.
        if (equalNoCase(entry->d_name, wanted) && fileExists(dir + "/" + entry->d_name)) {
            return true;
        }
    }
    return false;
}
