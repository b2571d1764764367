/*
 * Wraps the system calls on files and directories with transfers of full length, kept error
 * numbers and timed locks. An operation that changes something runs the fault hook first, then
 * tells the observer, then makes the system call, so a process stopped at the hook has neither
 * reported nor made that change. Plain open, reads and size queries pass neither. A File carries
 * its descriptor, path and last error from call to call, and needs a successful open or create
 * before the others can work.
 */
#include "store/user_topics_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/util.h"

namespace topics_io {

namespace {

// Plain pointers shared by the whole process, without a lock: set them while no other thread is
// doing file work here.
FaultHook faultHook = nullptr;
Observer observer = nullptr;

// A lock held by another program is tried again this often while waiting.
constexpr auto LockRetry = std::chrono::milliseconds(5);

}  // namespace

void setFaultHook(FaultHook hook) {
    faultHook = hook;
}

void faultPoint() {
    if (faultHook) {
        faultHook();
    }
}

void setObserver(Observer o) {
    observer = o;
}

void observe(const Event& event) {
    if (observer) {
        observer(event);
    }
}

namespace {

// Builds the event only when an observer is set, so a normal run doesn't copy the bytes of each
// write.
void tell(Event::Kind kind, const std::string& path, std::int64_t offset = 0,
          const void* data = nullptr, std::size_t n = 0) {
    if (observer) {
        Event e;
        e.kind = kind;
        e.path = path;
        e.offset = offset;
        if (data) {
            e.bytes.assign(static_cast<const char*>(data), n);
        }
        observer(e);
    }
}

}  // namespace

File::~File() {
    close();
}

bool File::open(const std::string& path, int flags, int mode) {
    // An object can be opened again: the earlier descriptor is closed first, which also gives up a
    // lock held through it.
    close();
    path_ = path;
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    error_ = fd_ < 0 ? errno : 0;
    return fd_ >= 0;
}

bool File::create(const std::string& path, int mode) {
    faultPoint();
    tell(Event::Kind::Create, path);
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
}

void File::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// pread may return less than asked, so the loop goes on from where it stopped: of 100 bytes at
// offset 0, a first read of 60 leaves 40 at offset 60. After a failure the buffer may be partly
// filled.
bool File::readAt(std::int64_t offset, void* data, std::size_t n) {
    auto* at = static_cast<char*>(data);
    while (n > 0) {
        ssize_t got = ::pread(fd_, at, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A return of 0 is the end of the file and sets no errno, hence EIO.
            error_ = got < 0 ? errno : EIO;
            return false;
        }
        at += got;
        offset += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool File::writeAt(std::int64_t offset, const void* data, std::size_t n) {
    faultPoint();
    // Told once for the whole range, even if the loop below needs several writes; a failure can
    // leave the first part written.
    tell(Event::Kind::Write, path_, offset, data, n);
    const auto* at = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t put = ::pwrite(fd_, at, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            error_ = put < 0 ? errno : EIO;
            return false;
        }
        at += put;
        offset += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool File::sync() {
    faultPoint();
    tell(Event::Kind::Sync, path_);
    if (::fsync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool File::truncate(std::int64_t size) {
    faultPoint();
    tell(Event::Kind::Truncate, path_, size);
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

std::int64_t File::size() {
    struct stat st = {};
    if (::fstat(fd_, &st) != 0) {
        error_ = errno;
        return -1;
    }
    return st.st_size;
}

int File::lock(bool exclusive, int waitMs) {
    // The zeroed l_start and l_len cover the file from its start to whatever end it grows to; the
    // zeroed l_pid is required for F_OFD_SETLK.
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    bool waited = false;
    while (true) {
        if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) {
            return 0;
        }
        int e = errno;
        if (e == EINVAL || e == EOPNOTSUPP || e == ENOSYS || e == ENOLCK) {
            return ENOLCK;
        }
        if (e != EAGAIN && e != EACCES && e != EINTR) {
            return e;
        }
        // Checked after a try, so a waitMs of 0 still makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline) {
            return EAGAIN;
        }
        if (!waited) {
            waited = true;
            tell(Event::Kind::LockWait, path_, waitMs);
        }
        std::this_thread::sleep_for(LockRetry);
    }
}

void File::unlock() {
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd_, F_OFD_SETLK, &lock);
}

bool syncDirectoryOf(const std::string& path, int& error) {
    std::string dir = path;
    replaceFileName(dir, ".");
    faultPoint();
    tell(Event::Kind::SyncDirectory, dir);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

bool removeFile(const std::string& path, int& error) {
    faultPoint();
    tell(Event::Kind::Remove, path);
    // On success error keeps its old value, unlike in syncDirectoryOf, which sets it to 0.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = errno;
        return false;
    }
    return true;
}

}  // namespace topics_io
