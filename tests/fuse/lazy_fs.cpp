// velumi-lazyfs: a file system for power-loss tests. It passes every call through
// to a backing directory, so the programs on it see an ordinary disk, and keeps
// beside it what a disk would still hold after a power loss: a file's bytes as
// they were at its last fsync or fdatasync, a directory's names as they were at
// its last fsync. Everything since then is pending, in the order it came.
//
// At one chosen event (a numbered change or sync) the plug is pulled: the
// pending changes are lost, all of them or a random choice of them (a disk may
// write them in any order, and a write may be torn at a sector), the state the
// disk would come back with is written to a directory of its own, and every
// later call fails with EIO, as on a disk that is gone.
//
//   velumi-lazyfs BACKING MOUNTPOINT [--plug-at N] [--lose all|some] [--seed S]
//                 [--snapshot DIR] [--plugged FILE] [--events FILE]
//
// --events FILE: at unmount, one line per event, "N sync WHAT" or "N change WHAT"
// ("12 change write /topics/velumi.UTL 1046+7", "13 sync file /topics/velumi.UTL"),
// so that a test can choose its plug points from a run without one.

#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a name in a directory stands for. A file is known by an id of its own:
// the backing directory gives a new file the inode number of one removed
// before it, and the two must not share their bytes.
struct Node {
    long id = 0;
    mode_t mode = 0;
    std::string target;  // a symbolic link's
};
using Listing = std::map<std::string, Node>;

struct Pending {
    enum Kind { Write, Truncate, Link, Unlink } kind = Write;
    int group = 0;  // the two halves of a rename are lost or kept together
    long id = 0;
    off_t offset = 0;
    std::string bytes;  // Write
    std::string dir, name;
    Node node;  // Link
};

struct Options {
    std::string backing;
    long plugAt = -1;
    bool loseAll = true;
    unsigned seed = 1;
    std::string snapshot, plugged, events;
};

Options options;
std::mutex lock;
std::map<std::string, Listing> durableDirs;  // by path below the root, "" the root
std::map<long, std::string> durableData;     // a file's bytes at its last sync, by id
std::map<ino_t, long> idOfInode;             // the file each inode number is now
long idCount = 0;
std::vector<Pending> pending;
std::vector<std::string> eventLog;
long eventCount = 0;
int groupCount = 0;
bool gone = false;

std::string real(const char* path) {
    return options.backing + path;
}

// The file an inode number stands for now; a new one when fresh (just made).
long idOf(ino_t ino, bool fresh = false) {
    auto [at, added] = idOfInode.try_emplace(ino, 0);
    if (added || fresh) {
        at->second = ++idCount;
    }
    return at->second;
}

std::string dirOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "" : path.substr(0, slash);
}
std::string nameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool nodeOf(const std::string& realPath, Node& node, bool fresh = false) {
    struct stat st {};
    if (::lstat(realPath.c_str(), &st) != 0) {
        return false;
    }
    node.id = idOf(st.st_ino, fresh);
    node.mode = st.st_mode;
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(realPath.c_str(), target, sizeof target);
        node.target.assign(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    return true;
}

std::string readWhole(int fd) {
    std::string bytes;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return bytes;
}

std::string readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        return {};
    }
    std::string bytes = readWhole(fd);
    ::close(fd);
    return bytes;
}

Listing listingOf(const std::string& dir) {
    Listing listing;
    DIR* d = ::opendir(real(dir.empty() ? "/" : dir.c_str()).c_str());
    if (d == nullptr) {
        return listing;
    }
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        Node node;
        if (name != "." && name != ".." && nodeOf(real((dir + "/" + name).c_str()), node)) {
            listing[name] = node;
        }
    }
    ::closedir(d);
    return listing;
}

// Everything in the backing directory when it is mounted is on the disk.
void takeDurableState(const std::string& dir) {
    durableDirs[dir] = listingOf(dir);
    for (const auto& [name, node] : durableDirs[dir]) {
        if (S_ISDIR(node.mode)) {
            takeDurableState(dir + "/" + name);
        } else if (S_ISREG(node.mode)) {
            durableData[node.id] = readWhole(real((dir + "/" + name).c_str()));
        }
    }
}

// ---- the power loss ----

void apply(std::string& bytes, const Pending& p, std::size_t length) {
    if (p.kind == Pending::Truncate) {
        bytes.resize(static_cast<std::size_t>(p.offset), '\0');
        return;
    }
    const std::size_t end = static_cast<std::size_t>(p.offset) + length;
    if (bytes.size() < end) {
        bytes.resize(end, '\0');
    }
    bytes.replace(static_cast<std::size_t>(p.offset), length, p.bytes, 0, length);
}

void writeOut(const std::map<std::string, Listing>& dirs, const std::map<long, std::string>& data,
              const std::string& dir, const fs::path& to) {
    const auto listing = dirs.find(dir);
    if (listing == dirs.end()) {
        return;
    }
    for (const auto& [name, node] : listing->second) {
        const fs::path path = to / name;
        if (S_ISDIR(node.mode)) {
            fs::create_directory(path);
            writeOut(dirs, data, dir + "/" + name, path);
            ::chmod(path.c_str(), node.mode & 07777);
        } else if (S_ISLNK(node.mode)) {
            fs::create_symlink(node.target, path);
        } else if (S_ISREG(node.mode)) {
            const auto bytes = data.find(node.id);
            std::ofstream out(path, std::ios::binary);
            if (bytes != data.end()) {
                out << bytes->second;
            }
            out.close();
            ::chmod(path.c_str(), node.mode & 07777);
        }
    }
}

void pullThePlug() {
    std::mt19937 random(options.seed);
    std::map<std::string, Listing> dirs = durableDirs;
    std::map<long, std::string> data = durableData;
    std::map<int, bool> kept;
    for (const Pending& p : pending) {
        if (kept.count(p.group) == 0) {
            kept[p.group] = !options.loseAll && random() % 2 == 0;
        }
        if (!kept[p.group]) {
            continue;
        }
        switch (p.kind) {
            case Pending::Write: {
                std::size_t length = p.bytes.size();
                if (length > 512 && random() % 4 == 0) {
                    length = 512 * (random() % (length / 512));  // torn at a sector
                }
                apply(data[p.id], p, length);
                break;
            }
            case Pending::Truncate:
                apply(data[p.id], p, 0);
                break;
            case Pending::Link:
                dirs[p.dir][p.name] = p.node;
                if (S_ISDIR(p.node.mode)) {
                    dirs.try_emplace(p.dir + "/" + p.name);
                }
                break;
            case Pending::Unlink:
                dirs[p.dir].erase(p.name);
                break;
        }
    }
    fs::create_directories(options.snapshot);
    writeOut(dirs, data, "", options.snapshot);
    if (!options.plugged.empty()) {
        std::ofstream(options.plugged) << eventCount << "\n";
    }
    gone = true;
}

// Counts an event; true when the disk is gone (the plug pulled now or before).
bool event(const char* kind, const std::string& what) {
    if (gone) {
        return true;
    }
    eventLog.push_back(std::to_string(eventCount) + " " + kind + " " + what);
    if (eventCount++ == options.plugAt) {
        pullThePlug();
    }
    return gone;
}

void record(Pending p) {
    if (p.group == 0) {
        p.group = ++groupCount;
    }
    pending.push_back(std::move(p));
}

// fresh: the name is a file made just now.
void recordLink(const char* path, int group = 0, bool fresh = false) {
    Pending p;
    p.kind = Pending::Link;
    p.group = group;
    p.dir = dirOf(path);
    p.name = nameOf(path);
    if (nodeOf(real(path), p.node, fresh)) {
        record(p);
    }
}

void recordUnlink(const char* path, int group = 0) {
    Pending p;
    p.kind = Pending::Unlink;
    p.group = group;
    p.dir = dirOf(path);
    p.name = nameOf(path);
    record(p);
}

long idOfFd(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? idOf(st.st_ino) : 0;
}

int result(int r) {
    return r < 0 ? -errno : r;
}

// ---- the calls ----

#define CHANGE(kind, what)               \
    std::lock_guard<std::mutex> g(lock); \
    if (event(kind, what))               \
    return -EIO

#define LOOK                             \
    std::lock_guard<std::mutex> g(lock); \
    if (gone)                            \
    return -EIO

int lzGetattr(const char* path, struct stat* st, fuse_file_info* fi) {
    LOOK;
    return result(fi != nullptr ? ::fstat(static_cast<int>(fi->fh), st)
                                : ::lstat(real(path).c_str(), st));
}

int lzAccess(const char* path, int mask) {
    LOOK;
    return result(::access(real(path).c_str(), mask));
}

int lzReadlink(const char* path, char* buffer, size_t size) {
    LOOK;
    const ssize_t n = ::readlink(real(path).c_str(), buffer, size - 1);
    if (n < 0) {
        return -errno;
    }
    buffer[n] = '\0';
    return 0;
}

int lzOpendir(const char* path, fuse_file_info* fi) {
    LOOK;
    const int fd = ::open(real(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return -errno;
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int lzReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    LOOK;
    DIR* d = ::opendir(real(path).c_str());
    if (d == nullptr) {
        return -errno;
    }
    while (dirent* e = ::readdir(d)) {
        fill(buffer, e->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    ::closedir(d);
    return 0;
}

int lzReleasedir(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

int lzFsyncdir(const char* path, int, fuse_file_info*) {
    CHANGE("sync", std::string("dir ") + path);
    const std::string dir = std::strcmp(path, "/") == 0 ? "" : path;
    durableDirs[dir] = listingOf(dir);
    std::erase_if(pending, [&](const Pending& p) {
        return (p.kind == Pending::Link || p.kind == Pending::Unlink) && p.dir == dir;
    });
    return 0;
}

int lzMkdir(const char* path, mode_t mode) {
    CHANGE("change", std::string("mkdir ") + path);
    if (::mkdir(real(path).c_str(), mode) != 0) {
        return -errno;
    }
    recordLink(path, 0, true);
    return 0;
}

int lzRmdir(const char* path) {
    CHANGE("change", std::string("rmdir ") + path);
    if (::rmdir(real(path).c_str()) != 0) {
        return -errno;
    }
    recordUnlink(path);
    return 0;
}

int lzSymlink(const char* target, const char* path) {
    CHANGE("change", std::string("symlink ") + path);
    if (::symlink(target, real(path).c_str()) != 0) {
        return -errno;
    }
    recordLink(path, 0, true);
    return 0;
}

int lzUnlink(const char* path) {
    CHANGE("change", std::string("unlink ") + path);
    if (::unlink(real(path).c_str()) != 0) {
        return -errno;
    }
    recordUnlink(path);
    return 0;
}

int lzRename(const char* from, const char* to, unsigned int flags) {
    CHANGE("change", std::string("rename ") + from + " " + to);
    if (flags != 0) {
        return -EINVAL;
    }
    if (::rename(real(from).c_str(), real(to).c_str()) != 0) {
        return -errno;
    }
    const int group = ++groupCount;
    recordUnlink(from, group);
    recordLink(to, group);
    return 0;
}

int lzLink(const char* from, const char* to) {
    CHANGE("change", std::string("link ") + from + " " + to);
    if (::link(real(from).c_str(), real(to).c_str()) != 0) {
        return -errno;
    }
    recordLink(to);
    return 0;
}

int lzChmod(const char* path, mode_t mode, fuse_file_info*) {
    LOOK;
    return result(::chmod(real(path).c_str(), mode));
}

int lzChown(const char* path, uid_t uid, gid_t gid, fuse_file_info*) {
    LOOK;
    return result(::lchown(real(path).c_str(), uid, gid));
}

int lzTruncate(const char* path, off_t size, fuse_file_info* fi) {
    CHANGE("change", std::string("truncate ") + path + " " + std::to_string(size));
    const int r = fi != nullptr ? ::ftruncate(static_cast<int>(fi->fh), size)
                                : ::truncate(real(path).c_str(), size);
    if (r != 0) {
        return -errno;
    }
    struct stat st {};
    if (fi != nullptr ? ::fstat(static_cast<int>(fi->fh), &st) == 0
                      : ::stat(real(path).c_str(), &st) == 0) {
        Pending p;
        p.kind = Pending::Truncate;
        p.id = idOf(st.st_ino);
        p.offset = size;
        record(p);
    }
    return 0;
}

int lzUtimens(const char* path, const timespec ts[2], fuse_file_info*) {
    LOOK;
    return result(::utimensat(AT_FDCWD, real(path).c_str(), ts, AT_SYMLINK_NOFOLLOW));
}

int openFile(const char* path, fuse_file_info* fi, int flags, mode_t mode) {
    const int fd = ::open(real(path).c_str(), flags, mode);
    if (fd < 0) {
        return -errno;
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int lzCreate(const char* path, mode_t mode, fuse_file_info* fi) {
    CHANGE("change", std::string("create ") + path);
    struct stat before {};
    const bool existed = ::lstat(real(path).c_str(), &before) == 0;
    const int r = openFile(path, fi, fi->flags | O_CREAT, mode);
    if (r == 0) {
        recordLink(path, 0, !existed);
    }
    return r;
}

int lzOpen(const char* path, fuse_file_info* fi) {
    if ((fi->flags & O_TRUNC) != 0) {
        CHANGE("change", std::string("open-truncate ") + path);
        const int r = openFile(path, fi, fi->flags, 0);
        if (r == 0) {
            Pending p;
            p.kind = Pending::Truncate;
            p.id = idOfFd(static_cast<int>(fi->fh));
            record(p);
        }
        return r;
    }
    LOOK;
    return openFile(path, fi, fi->flags, 0);
}

int lzRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    LOOK;
    return result(static_cast<int>(::pread(static_cast<int>(fi->fh), buffer, size, offset)));
}

int lzWrite(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    CHANGE("change", std::string("write ") + path + " " + std::to_string(offset) + "+" +
                         std::to_string(size));
    const int fd = static_cast<int>(fi->fh);
    if ((fi->flags & O_APPEND) != 0) {
        struct stat st {};
        ::fstat(fd, &st);
        offset = st.st_size;
    }
    const ssize_t n = ::pwrite(fd, buffer, size, offset);
    if (n < 0) {
        return -errno;
    }
    Pending p;
    p.kind = Pending::Write;
    p.id = idOfFd(fd);
    p.offset = offset;
    p.bytes.assign(buffer, static_cast<std::size_t>(n));
    record(p);
    return static_cast<int>(n);
}

int lzStatfs(const char* path, struct statvfs* st) {
    LOOK;
    return result(::statvfs(real(path).c_str(), st));
}

int lzFlush(const char*, fuse_file_info*) {
    LOOK;
    return 0;
}

int lzRelease(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

int lzFsync(const char* path, int, fuse_file_info* fi) {
    CHANGE("sync", std::string("file ") + path);
    const int fd = static_cast<int>(fi->fh);
    const long id = idOfFd(fd);
    // The file may be open for writing only: its bytes are read through a
    // descriptor of its own (the same file, even when its name is gone).
    const int reader = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY);
    if (reader < 0) {
        return -errno;
    }
    durableData[id] = readWhole(reader);
    ::close(reader);
    std::erase_if(pending, [&](const Pending& p) {
        return (p.kind == Pending::Write || p.kind == Pending::Truncate) && p.id == id;
    });
    return 0;
}

void* lzInit(fuse_conn_info*, fuse_config* config) {
    // Every call reaches this file system: no caching of names or attributes
    // that would hide a change from the count of events.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    return nullptr;
}

void lzDestroy(void*) {
    if (!options.events.empty()) {
        std::ofstream out(options.events);
        for (const std::string& line : eventLog) {
            out << line << "\n";
        }
    }
}

bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == name) {
            value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i),
                       args.begin() + static_cast<long>(i) + 2);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string value;
    if (takeOption(args, "--plug-at", value)) {
        options.plugAt = std::stol(value);
    }
    if (takeOption(args, "--lose", value)) {
        options.loseAll = value == "all";
    }
    if (takeOption(args, "--seed", value)) {
        options.seed = static_cast<unsigned>(std::stoul(value));
    }
    takeOption(args, "--snapshot", options.snapshot);
    takeOption(args, "--plugged", options.plugged);
    takeOption(args, "--events", options.events);
    if (args.size() != 2 || (options.plugAt >= 0 && options.snapshot.empty())) {
        std::fprintf(stderr,
                     "usage: velumi-lazyfs BACKING MOUNTPOINT [--plug-at N] [--lose all|some] "
                     "[--seed S] [--snapshot DIR] [--plugged FILE] [--events FILE]\n");
        return 2;
    }
    options.backing = fs::absolute(args[0]).string();
    takeDurableState("");

    fuse_operations ops{};
    ops.getattr = lzGetattr;
    ops.access = lzAccess;
    ops.readlink = lzReadlink;
    ops.opendir = lzOpendir;
    ops.readdir = lzReaddir;
    ops.releasedir = lzReleasedir;
    ops.fsyncdir = lzFsyncdir;
    ops.mkdir = lzMkdir;
    ops.rmdir = lzRmdir;
    ops.symlink = lzSymlink;
    ops.unlink = lzUnlink;
    ops.rename = lzRename;
    ops.link = lzLink;
    ops.chmod = lzChmod;
    ops.chown = lzChown;
    ops.truncate = lzTruncate;
    ops.utimens = lzUtimens;
    ops.create = lzCreate;
    ops.open = lzOpen;
    ops.read = lzRead;
    ops.write = lzWrite;
    ops.statfs = lzStatfs;
    ops.flush = lzFlush;
    ops.release = lzRelease;
    ops.fsync = lzFsync;
    ops.init = lzInit;
    ops.destroy = lzDestroy;

    // Foreground, one thread (events are numbered in one order), permissions
    // checked by the kernel as on a disk.
    std::vector<std::string> fuseArgs{argv[0], "-f", "-s", "-o", "default_permissions", args[1]};
    std::vector<char*> cargs;
    for (std::string& a : fuseArgs) {
        cargs.push_back(a.data());
    }
    return fuse_main(static_cast<int>(cargs.size()), cargs.data(), &ops, nullptr);
}
