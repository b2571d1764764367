#pragma once
// The one way the user topics reach their own files (the record file, its
// journal and their directory): every write, sync, truncation and removal is
// checked and keeps the system's error number, and each passes the fault point
// first, so that a test can stop the process at any of them.

#include <cstdint>
#include <string>

namespace topics_io {

// Called before every write, sync, truncation and removal of the user topics'
// files; none by default. A test sets one that counts and kills.
using FaultHook = void (*)();
void setFaultHook(FaultHook hook);
void faultPoint();

// What reaches the disk, for a test that plays a power loss: every write,
// truncation, sync, creation and removal of a file and every sync of a
// directory, told before it is made. The test's SQLite file layer tells those
// of the index too.
struct Event {
    // LockWait: a lock is held by another program and this one waits for it
    // (offset: how long at most, in milliseconds).
    enum class Kind { Write, Truncate, Sync, Create, Remove, SyncDirectory, LockWait };
    Kind kind = Kind::Write;
    std::string path;
    std::int64_t offset = 0;  // a write's offset, a truncation's size
    std::string bytes;        // a write's bytes
};
using Observer = void (*)(const Event& event);
void setObserver(Observer observer);
void observe(const Event& event);

// An open file descriptor, closed with the object. Calls return false on
// failure and leave the reason in error().
class File {
  public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // flags as for open(2); O_CLOEXEC is added.
    bool open(const std::string& path, int flags, int mode = 0600);
    // A new file that no other file or link had the name of (O_EXCL,
    // O_NOFOLLOW), for writing; for the user alone unless mode says otherwise.
    bool create(const std::string& path, int mode = 0600);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Reads exactly n bytes at offset; false at the end of the file too.
    bool readAt(std::int64_t offset, void* data, std::size_t n);
    bool writeAt(std::int64_t offset, const void* data, std::size_t n);
    bool sync();
    bool truncate(std::int64_t size);
    // The size, -1 on failure.
    std::int64_t size();

    // Byte-range lock on the whole file, owned by this open file (so that two
    // objects of one process exclude each other as two processes do), waited
    // for at most waitMs. Returns 0 when locked, EAGAIN when the wait ran out,
    // ENOLCK when the file system keeps no locks, another error number else.
    int lock(bool exclusive, int waitMs);
    void unlock();

    // The system's error number of the last failed call; EIO for a short read
    // or write that set none.
    int error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
    std::string path_;
};

// Syncs the directory holding path, so that a file made or removed there stays
// made or removed after a power loss.
bool syncDirectoryOf(const std::string& path, int& error);
// Removes path; a missing file counts as removed.
bool removeFile(const std::string& path, int& error);

}  // namespace topics_io
