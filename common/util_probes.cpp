#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/util.h"

int lockingAvailable() {
    const char* name = "deleteme.dat";
    int fd = ::open(name, O_RDWR | O_CREAT, 0666);
    if (fd < 0) {
        return 0;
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
    ::unlink(name);
    return locked ? 1 : 0;
}

int dirReadOnly(const std::string& path) {
    std::string probe = path;
    replaceFileName(probe, "deleteme.del");
    int fd = ::open(probe.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) {
        return 1;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
}

int fileExists(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::close(fd);
        return 1;
    }
    return errno == EACCES ? 1 : 0;
}
