/*
 * Works out the data paths from the program's place and the environment. versionDirectory joins
 * both halves: the user's directory first, then the program's. Only makeUserDirectory changes the
 * disk; a path returned by the others may not exist.
 */
#include "common/data_dirs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "common/program_path.h"

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void dropTrailingSlashes(std::string& dir) {
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
}

// The value of an environment variable when it is an absolute path, else empty.
std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string programDataDir() {
    // Looked up once for each program path (tests and --dir set another).
    static std::string forProgram;
    static std::string dataDir;
    const std::string dir = programDir();
    // A hit skips the check on disk, so a share directory made later goes unnoticed while the
    // program path stays the same.
    if (dir == forProgram && !dataDir.empty()) {
        return dataDir;
    }
    forProgram = dir;
    dataDir = dir;
    // /usr/bin gives /usr/share/versalume; a bare /bin is too short to match.
    if (dir.size() > 4 && dir.ends_with("/bin")) {
        const std::string share = dir.substr(0, dir.size() - 4) + "/share/versalume";
        if (isDirectory(share)) {
            dataDir = share;
        }
    }
    return dataDir;
}

std::string userDataDir() {
    std::string dir = absoluteVariable("XDG_DATA_HOME");
    if (dir.empty()) {
        dir = absoluteVariable("HOME");
        if (dir.empty()) {
            return {};
        }
        dropTrailingSlashes(dir);
        // Only the root still ends in a slash here, so HOME=/ gives /.local/share without a
        // doubled one.
        dir += dir == "/" ? ".local/share" : "/.local/share";
    }
    dropTrailingSlashes(dir);
    return dir + (dir == "/" ? "versalume" : "/versalume");
}

bool makeUserDirectory(const std::string& dir) {
    if (dir.empty() || dir[0] != '/') {
        return false;
    }
    if (isDirectory(dir)) {
        return true;
    }
    // For /a/b this makes /a, then /a/b when find returns npos and substr takes the whole path.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        if (::mkdir(dir.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            // mkdir reports EEXIST for a plain file too, so this check decides.
            return isDirectory(dir);
        }
    }
}

std::string versionDirectory(const std::string& name) {
    const std::string user = userDataDir();
    if (!user.empty() && isFile(user + "/" + name + ".ref")) {
        return user;
    }
    return programDataDir();
}
