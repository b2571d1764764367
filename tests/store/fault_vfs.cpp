/*
 * Puts a layer between SQLite and the platform's default VFS that reports file changes to the
 * observer of the user topics. Writes, truncations, syncs and deletions first pass the fault
 * point, then are told as events, and only then reach the real VFS; reads, locks and queries are
 * forwarded untouched. Opening a file sets up a pair in one allocation, our record and the real
 * file behind it, and the forwarding functions go from the first to the second. The real VFS is
 * found once, at installation, and is shared by every file opened afterwards.
 */
#include "tests/store/fault_vfs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "store/user_topics_io.h"

namespace {

// Null until installation, so it also serves as the mark that installation has been done.
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs faultVfs;
sqlite3_io_methods faultMethods;

// Our file, followed by the real VFS's file in the same allocation.
struct FaultFile {
    // Must stay the first member: SQLite hands back a pointer to it, which ours() and real() cast
    // to the whole FaultFile.
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;     // valid while the file is open
    bool syncsDirectory;  // a new journal: its first sync syncs its directory too
};

// A file without a name is reported with an empty path. The bytes are copied into the event, so it
// does not depend on SQLite's buffer.
void tell(topics_io::Event::Kind kind, const char* name, std::int64_t offset = 0,
          const void* data = nullptr, int n = 0) {
    topics_io::Event e;
    e.kind = kind;
    e.path = name ? name : "";
    e.offset = offset;
    if (data) {
        e.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(n));
    }
    topics_io::observe(e);
}

FaultFile* ours(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f);
}

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

int xClose(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), b, n, at);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
    // The order matters: a process stopped here has neither reported nor made the write, so the
    // observed events never run ahead of the fault point.
    topics_io::faultPoint();
    tell(topics_io::Event::Kind::Write, ours(f)->name, at, b, n);
    return real(f)->pMethods->xWrite(real(f), b, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    topics_io::faultPoint();
    tell(topics_io::Event::Kind::Truncate, ours(f)->name, size);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    topics_io::faultPoint();
    tell(topics_io::Event::Kind::Sync, ours(f)->name);
    // As SQLite's own layer does for a journal it has just made.
    if (ours(f)->syncsDirectory) {
        // Cleared at once, so later syncs of the same journal report no directory sync.
        ours(f)->syncsDirectory = false;
        std::string dir = ours(f)->name;
        // "/data/topics-journal" becomes "/data/.", the name under which the directory is
        // reported.
        dir = dir.substr(0, dir.rfind('/')) + "/.";
        tell(topics_io::Event::Kind::SyncDirectory, dir.c_str());
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<FaultFile*>(f);
    // The real file starts directly behind our record, in the space that szOsFile reserves.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->name = name;
    ours->syncsDirectory = false;
    // Must be asked before the real open, which would create the file and hide that it was new.
    // SQLite passes a null name for temporary files; these are not reported as created.
    if (name && (flags & SQLITE_OPEN_CREATE) && ::access(name, F_OK) != 0) {
        tell(topics_io::Event::Kind::Create, name);
        ours->syncsDirectory = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    }
    int rc = realVfs->xOpen(realVfs, name, ours->real, flags, outFlags);
    // The forwarding functions call through the real file's methods, so ours are set only when the
    // open succeeded and those exist. With null here SQLite does not call xClose.
    f->pMethods = rc == SQLITE_OK && ours->real->pMethods ? &faultMethods : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    topics_io::faultPoint();
    tell(topics_io::Event::Kind::Remove, name);
    if (syncDir) {
        std::string dir = name;
        dir = dir.substr(0, dir.rfind('/')) + "/.";
        tell(topics_io::Event::Kind::SyncDirectory, dir.c_str());
    }
    return realVfs->xDelete(realVfs, name, syncDir);
}

}  // namespace

void installFaultVfs() {
    // A second run would find faultVfs as the default, take it for the real one, and xOpen would
    // then call itself without end.
    if (realVfs) {
        return;
    }
    sqlite3_initialize();
    realVfs = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other functions and its private data, so only opening and
    // deleting need replacing here.
    faultVfs = *realVfs;
    faultVfs.iVersion = realVfs->iVersion;
    // SQLite allocates this many bytes for each file: with 32 for our record and 120 for the real
    // one, it would be 152.
    faultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.zName = "velumi-faults";
    faultVfs.pNext = nullptr;
    faultVfs.xOpen = xOpen;
    faultVfs.xDelete = xDelete;
    std::memset(&faultMethods, 0, sizeof faultMethods);
    faultMethods.iVersion = 1;  // no shared memory, no memory mapping: every write is a call
    faultMethods.xClose = xClose;
    faultMethods.xRead = xRead;
    faultMethods.xWrite = xWrite;
    faultMethods.xTruncate = xTruncate;
    faultMethods.xSync = xSync;
    faultMethods.xFileSize = xFileSize;
    faultMethods.xLock = xLock;
    faultMethods.xUnlock = xUnlock;
    faultMethods.xCheckReservedLock = xCheckReservedLock;
    faultMethods.xFileControl = xFileControl;
    faultMethods.xSectorSize = xSectorSize;
    faultMethods.xDeviceCharacteristics = xDeviceCharacteristics;
    // The 1 makes this the default VFS, so databases opened without naming a VFS go through it.
    sqlite3_vfs_register(&faultVfs, 1);
}
