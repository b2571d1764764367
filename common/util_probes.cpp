#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "common/util.h"

namespace {

// Opens a new scratch file beside path (a bare name: in the current directory)
// under a name no other file has; O_EXCL makes sure that a file of the same
// name, maybe the user's own, is never opened, truncated or deleted. Returns
// the descriptor (-1 when none can be made) and the name in made.
int makeScratch(const std::string& path, const char* stem, const char* extension,
                std::string& made) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = path;
        replaceFileName(made, std::string(stem) + "-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(serial++) + extension);
        int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

bool lockingAvailable(const std::string& path) {
    std::string scratch;
    int fd = makeScratch(path, "deleteme", ".dat", scratch);
    if (fd < 0) {
        return false;
    }
    bool locked = false;
    if (::write(fd, "12345", 5) == 5) {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        locked = ::fcntl(fd, F_SETLK, &lock) == 0;
    }
    ::close(fd);
    ::unlink(scratch.c_str());
    return locked;
}

bool dirReadOnly(const std::string& path) {
    std::string scratch;
    int fd = makeScratch(path, "deleteme", ".del", scratch);
    if (fd < 0) {
        return true;
    }
    ::close(fd);
    ::unlink(scratch.c_str());
    return false;
}

bool fileExists(const std::string& path) {
    // Without blocking: a FIFO under the name would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EACCES;
}
