// Loaded into a program under test with LD_PRELOAD: makes chosen calls fail as
// a failing disk makes them fail, so that a test sees what the program does
// then. VELUMI_FAULT_WRITE=TEXT: write() to a file whose path holds TEXT fails
// with EIO; VELUMI_FAULT_RENAME=TEXT: the first rename() to a path that holds
// TEXT fails with EIO (the ones after it, putting things back, go through).
// Every other call goes through.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool pathHolds(const char* path, const char* variable) {
    const char* text = std::getenv(variable);
    return text != nullptr && *text != '\0' && path != nullptr && std::strstr(path, text) != nullptr;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (fd > 2 && std::getenv("VELUMI_FAULT_WRITE") != nullptr) {
        char link[64];
        char path[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, path, sizeof path - 1);
        if (n > 0) {
            path[n] = '\0';
            if (pathHolds(path, "VELUMI_FAULT_WRITE")) {
                errno = EIO;
                return -1;
            }
        }
    }
    return real(fd, data, size);
}

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    static bool failed = false;
    if (!failed && pathHolds(to, "VELUMI_FAULT_RENAME")) {
        failed = true;
        errno = EIO;
        return -1;
    }
    return real(from, to);
}
