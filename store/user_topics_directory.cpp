// The directory of the user topics: where it is, the names in it, the lock of
// a new pair, scratch files and their removal.

#include "store/user_topics_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/data_dirs.h"
#include "common/util.h"
#include "store/user_topics.h"
#include "store/utl_format.h"

namespace {

// The scratch names under which create() makes each file before it links it
// into place: ".velumi-PID.UTL" and ".velumi-PID.UTX" beside the pair.
constexpr std::string_view ScratchStem = ".velumi-";

// $VELUMI; empty when it is not set. An empty value names no directory; it
// would otherwise mean the root.
std::string velumiVariable() {
    const char* env = std::getenv("VELUMI");
    return env != nullptr ? env : "";
}

// A process that is gone for certain: kill() finds no such process.
bool processGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The number that digits spell, or -1.
long number(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) {
        return -1;
    }
    long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// ---- where the directory is ----

std::string UserTopics::directory() {
    std::string dir = velumiVariable();
    if (dir.empty()) {
        // An installation that keeps its topics beside the program goes on doing so.
        struct stat st {};
        const std::string program = programDataDir();
        if (::stat((program + "/velumi.UTL").c_str(), &st) == 0) {
            return program;
        }
        // Empty without a home: the topics are then not kept anywhere.
        return userDataDir();
    }
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

bool UserTopics::makeDirectory() {
    const std::string dir = directory();
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    return makeUserDirectory(dir);
}

std::string UserTopics::makePath(std::string_view baseName, std::string_view extension) {
    std::string dir = directory();
    if (dir.empty()) {
        return {};  // no directory for the topics: no path that could land elsewhere
    }
    if (dir.back() != '/') {
        dir += '/';
    }
    std::string_view base = baseName;
    std::size_t slash = base.rfind('/');
    if (slash != std::string_view::npos) {
        base.remove_prefix(slash + 1);
    }
    std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos) {
        base = base.substr(0, dot);
    }
    return dir + std::string(base) + std::string(extension);
}

bool UserTopics::topicsDirReadOnly() {
    // The probe makes a scratch file of its own beside the topics files; a
    // file the user keeps there is never touched.
    // Without a directory there is nothing to write: a bare name would probe
    // the current directory instead.
    return directory().empty() || dirReadOnly(makePath("temp", ".dat"));
}

namespace topics_dir {

// ---- names ----

Paths::Paths(std::string_view baseName)
    : record(UserTopics::makePath(baseName, ".UTL")),
      index(UserTopics::makePath(baseName, ".UTX")),
      journal(UserTopics::makePath(baseName, ".UTJ")) {}

std::string directoryOf(const std::string& path) {
    std::string dir = path;
    replaceFileName(dir, ".");
    return dir;
}

std::string shownDirectory(const std::string& path) {
    std::string dir = path;
    replaceFileName(dir, "");
    if (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir.empty() ? "." : dir;
}

bool exists(const std::string& path) {
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

// ---- scratch files ----

std::string scratchPath(const std::string& path, std::string_view extension) {
    std::string scratch = path;
    replaceFileName(scratch,
                    std::string(ScratchStem) + std::to_string(::getpid()) + std::string(extension));
    return scratch;
}

bool linkIntoPlace(const std::string& scratch, const std::string& path) {
    bool ok = ::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok && (errno == EINVAL || errno == ENOSYS)) {
        ok = ::link(scratch.c_str(), path.c_str()) == 0;  // a file system without it
    }
    ::unlink(scratch.c_str());
    return ok;
}

// Ours: ".velumi-PID.UTL", ".velumi-PID.UTX" (and SQLite's
// ".velumi-PID.UTX-journal"), and the probes' "deleteme-PID-N.dat" and
// "deleteme-PID-N.del".
long scratchOwner(std::string_view name, std::int64_t size) {
    if (name.starts_with(ScratchStem)) {
        std::string_view rest = name.substr(ScratchStem.size());
        std::size_t dot = rest.find('.');
        std::string_view kind = dot == std::string_view::npos ? "" : rest.substr(dot);
        std::int64_t most = -1;
        if (kind == ".UTL") {
            most = static_cast<std::int64_t>(utl::HeaderSize);
        } else if (kind == ".UTX" || kind == ".UTX-journal") {
            most = 1 << 20;
        }
        return size <= most ? number(rest.substr(0, dot)) : -1;
    }
    if (name.starts_with("deleteme-") && size <= 5 &&
        (name.ends_with(".dat") || name.ends_with(".del"))) {
        std::string_view rest = name.substr(9, name.size() - 13);
        std::size_t dash = rest.find('-');
        if (dash != std::string_view::npos && number(rest.substr(dash + 1)) >= 0) {
            return number(rest.substr(0, dash));
        }
    }
    return -1;
}

void removeStaleScratch(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        return;
    }
    const int dirFd = ::dirfd(d);
    const auto now = std::chrono::system_clock::now();
    while (dirent* entry = ::readdir(d)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(ScratchStem) && !name.starts_with("deleteme-")) {
            continue;
        }
        struct stat st = {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            continue;
        }
        const auto made = std::chrono::system_clock::from_time_t(st.st_mtime);
        if (now - made < std::chrono::minutes(1)) {
            continue;
        }
        long pid = scratchOwner(name, st.st_size);
        if (pid > 0 && pid != ::getpid() && processGone(pid)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(d);
}

bool onlyOwnerWrites(const std::string& dir) {
    struct stat st = {};
    return ::stat(dir.c_str(), &st) == 0 && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// ---- the lock of a new pair ----

DirectoryLock::DirectoryLock(const std::string& dir, int waitMs) {
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return;  // no locks here
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            busy_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace topics_dir
