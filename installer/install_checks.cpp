/*
 * Works out which modules the media offer, judges the target directory and its free space, and
 * does the single file steps of an installation. The installer's path must be set first, since
 * packing.lst and the archives are sought in its directory. findModules() fills one shared list of
 * rows, readPackingList() rebuilds it and marks what is there, and checkSpace() adds up the rows
 * selected at that moment. Copying and writing the marker report failures to the caller and show
 * nothing themselves.
 */
#include "installer/install_checks.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "archive/checksums.h"
#include "archive/extract.h"
#include "common/file_handles.h"
#include "common/messages.h"
#include "common/util.h"

namespace {

// Handed out by reference through modules(). A row holds only the address of its ModuleInfo, which
// must live as long as the row.
std::vector<Module> rows;

std::string ownPath;
std::string packageQuery = "dpkg-query";

// packing.lst is read 38 characters at a time.
constexpr int PackingChunk = 38;

// Works on the text alone: "/opt/x/setup" gives "/opt/x", while "/setup", "setup" and "" give "/".
// Climbing level by level therefore ends at the root for a relative path too.
std::string parentOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// A regular file opened for reading; null for anything else (a FIFO would
// block the read).
std::FILE* openRegularFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        return nullptr;
    }
    // The open descriptor is examined, not the path, so the check and the later reading concern
    // the same file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "r");
    if (f == nullptr) {
        ::close(fd);
    }
    return f;
}

}  // namespace

std::vector<Module>& modules() {
    if (rows.empty()) {
        findModules();
    }
    return rows;
}

// Drops earlier marks and makes pointers to earlier rows invalid. The table's rows come first and
// the added versions after them; the dialog relies on that order when it starts at Modules.size().
void findModules() {
    rows.clear();
    for (const ModuleInfo& info : Modules) {
        rows.push_back({&info, false, false, info.size});
    }
    // An added version's line: its tag, the installed size, its display name.
    std::vector<std::pair<std::string, std::string>> added;  // base name, title
    UniqueFile list(openRegularFile(joinPath(installerDir(), "packing.lst")));
    if (list) {
        char* buffer = nullptr;
        std::size_t capacity = 0;
        ssize_t length = 0;
        while ((length = ::getline(&buffer, &capacity, list.get())) >= 0) {
            std::string line(buffer, static_cast<std::size_t>(length));
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
                line.pop_back();
            }
            // In the line "sparv" 3112233 Reina Valera 1909 the closing quote is at 6, the search
            // for the next blank starts at 8, on the size, and finds 15, so the title begins at
            // 16. Without a title the base name serves.
            const std::size_t close = line.find('"', 1);
            if (line.empty() || line[0] != '"' || close == std::string::npos) {
                continue;
            }
            const std::string base = line.substr(1, close - 1);
            std::string title;
            if (const std::size_t blank = line.find(' ', close + 2); blank != std::string::npos) {
                title = line.substr(blank + 1);
            }
            if (isAddedVersionName(base)) {
                added.emplace_back(base, title.empty() ? base : title);
            }
        }
        std::free(buffer);
    } else {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(installerDir().c_str()), closedir);
        for (dirent* entry = dir ? readdir(dir.get()) : nullptr; entry != nullptr;
             entry = readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.ends_with(".000") &&
                isAddedVersionName(name.substr(0, name.size() - 4))) {
                added.emplace_back(name.substr(0, name.size() - 4),
                                   name.substr(0, name.size() - 4));
            }
        }
        // readdir() promises no order; sorting gives a version the same row and control number on
        // each run over the same media.
        std::sort(added.begin(), added.end());
    }
    // Versions past MaxAddedModules get no row, which keeps the control numbers within 150 to 169.
    for (std::size_t i = 0; i < added.size() && i < MaxAddedModules; ++i) {
        const ModuleInfo& info = addedVersionModule(added[i].first, added[i].second,
                                                    AddedControlFirst + static_cast<int>(i));
        rows.push_back({&info, false, false, 0});
    }
}

void setInstallerPath(const std::string& path) {
    ownPath = path;
}

std::string installerDir() {
    return parentOf(ownPath);
}

// The rows are rebuilt first, because the added versions' tags must be among them before lines are
// matched. A module that an opened packing.lst does not mention stays unavailable, even if its
// archive is there.
bool readPackingList() {
    findModules();
    for (Module& m : rows) {
        m.available = m.selected = false;
        m.size = m.info->size;
    }
    UniqueFile list(openRegularFile(joinPath(installerDir(), "packing.lst")));
    if (list) {
        char chunk[PackingChunk + 1];
        while (std::fgets(chunk, sizeof chunk, list.get()) != nullptr) {
            for (Module& m : rows) {
                // A string_view need not end in a zero byte, so its size bounds the comparison. A
                // match also shows that chunk + tag.size() still lies inside the text.
                const std::string_view tag = m.info->tag;
                if (strncasecmp(chunk, tag.data(), tag.size()) != 0) {
                    continue;
                }
                m.available = m.selected = true;
                char* end = nullptr;
                // strtoull() skips the blank before the number and stops after the digits. Without
                // digits end does not move; then, or with a size of 0, the row keeps the size it
                // had.
                unsigned long long size = std::strtoull(chunk + tag.size(), &end, 10);
                if (end != chunk + tag.size() && size > 0) {
                    m.size = size;
                }
            }
        }
    } else {
        for (Module& m : rows) {
            if (fileExists(joinPath(installerDir(), std::string(m.info->archive)))) {
                m.available = m.selected = true;
            }
        }
    }
    // An added version's module that packing.lst gives no size needs about what
    // its archive holds.
    for (Module& m : rows) {
        struct stat st {};
        if (m.available && m.size == 0 &&
            ::stat(joinPath(installerDir(), std::string(m.info->archive)).c_str(), &st) == 0) {
            m.size = static_cast<std::uint64_t>(st.st_size);
        }
    }
    for (const Module& m : rows) {
        if (m.available) {
            return true;
        }
    }
    return false;
}

// Counts the marks as they stand, so the caller must bring selected up to date first.
bool checkSpace(const std::string& dir, std::uint64_t& needed, std::uint64_t& available) {
    needed = 0;
    for (const Module& m : rows) {
        if (m.selected) {
            needed += m.size;
        }
    }
    struct statvfs fs {};
    if (::statvfs(nearestExistingDir(dir).c_str(), &fs) != 0) {
        needed = available = 0;
        return false;
    }
    // f_bavail leaves out blocks reserved for root and counts in units of f_frsize: 1000 blocks of
    // 4096 give 4096000 bytes.
    available = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    return available >= needed;
}

// Judges a trimmed copy, so whoever uses the name must trim it too, as joinPath() does. PATH_MAX
// includes the terminating zero and NAME_MAX does not, hence >= for the whole and > for a part.
bool validDirectory(const std::string& name) {
    std::string dir = name;
    stripTrailing(' ', stripLeading(' ', dir));
    if (dir.empty() || dir[0] != '/' || dir.size() >= PATH_MAX) {
        return false;
    }
    bool anyPart = false;
    std::size_t start = 0;
    while (start < dir.size()) {
        std::size_t slash = dir.find('/', start);
        // "/a//b" splits into "", "a", "" and "b". Empty parts pass without counting, so "/" and
        // "//" leave anyPart false and are refused.
        std::string part = dir.substr(start, slash == std::string::npos ? slash : slash - start);
        if (part == "." || part == ".." || part.size() > NAME_MAX) {
            return false;
        }
        for (char c : part) {
            // The cast keeps bytes from 0x80 up, as in UTF-8 names, from being negative and taken
            // for control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                return false;
            }
        }
        anyPart = anyPart || !part.empty();
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return anyPart;
}

bool holdsInstaller(const std::string& target) {
    // dir lies in or below ancestor, comparing whole parts.
    auto within = [](const std::string& dir, std::string ancestor) {
        while (ancestor.size() > 1 && ancestor.back() == '/') {
            ancestor.pop_back();
        }
        return dir == ancestor || ancestor == "/" || dir.rfind(ancestor + "/", 0) == 0;
    };
    // The first comparison is plain text, so runs of slashes are squeezed: "/x//media" has to
    // equal "/x/media".
    std::string plain;
    for (char c : target) {
        if (c != '/' || plain.empty() || plain.back() != '/') {
            plain += c;
        }
    }
    const std::string media = installerDir();
    if (within(media, plain)) {
        return true;
    }
    char resolvedMedia[PATH_MAX];
    char resolvedTarget[PATH_MAX];
    // Resolving both sides catches a target that reaches the media through a link. realpath()
    // fails for a target that does not exist, and the result is then false.
    return ::realpath(media.c_str(), resolvedMedia) != nullptr &&
           ::realpath(plain.c_str(), resolvedTarget) != nullptr &&
           within(resolvedMedia, resolvedTarget);
}

// Starts in kB and moves up while a larger unit is left: 42600000 becomes 42600.0, then 42.6,
// hence "42.6 MB". The largest 64-bit value is about 18.4 EB, so the units suffice.
std::string readableSize(std::uint64_t bytes) {
    if (bytes < 1000) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    // 999.96 kB would print as "1000.0 kB": it is 1.0 MB.
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string shownSize(std::uint64_t bytes) {
    if (bytes < 1000) {
        return readableSize(bytes);
    }
    return readableSize(bytes) + " (" + std::to_string(bytes) + " bytes)";
}

// With a home of "/home/u/", "~/bible" gives "/home/u/bible": the home loses its slash because the
// text brings its own. "~name" comes back as typed, and so does any text when $HOME is unset or
// not absolute.
std::string expandHome(const std::string& target) {
    std::string text = target;
    stripLeading(' ', text);
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/' || text.empty() || text[0] != '~' ||
        (text.size() > 1 && text[1] != '/')) {
        return target;
    }
    std::string dir = home;
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return (dir == "/" ? "" : dir) + text.substr(1);
}

// stat() follows links, so a link to a directory counts. For a plain file the parent is tried, and
// the root ends the loop untested.
std::string nearestExistingDir(const std::string& path) {
    std::string dir = path.empty() ? "/" : path;
    struct stat st {};
    while (dir != "/" && !(::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        dir = parentOf(dir);
    }
    return dir;
}

// Climbs while the parent has the same device number: with "/home" mounted on its own, "/home/u/x"
// ends at "/home". Links are resolved first, because parentOf() cuts text and would climb the
// link's path instead of the real one.
std::string mountPointOf(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(nearestExistingDir(path).c_str(), resolved) == nullptr) {
        return "/";
    }
    std::string dir = resolved;
    struct stat here {};
    if (::stat(dir.c_str(), &here) != 0) {
        return "/";
    }
    while (dir != "/") {
        struct stat up {};
        std::string parent = parentOf(dir);
        if (::stat(parent.c_str(), &up) != 0 || up.st_dev != here.st_dev) {
            break;
        }
        dir = parent;
    }
    return dir;
}

// lstat() does not follow links, so a link bearing one of these names does not count.
bool isInstallation(const std::string& dir) {
    for (const std::string& name : {std::string(MarkerName), std::string(ReaderProgram),
                                    std::string(FileListName)}) {
        struct stat st {};
        if (::lstat(joinPath(dir, name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            return true;
        }
    }
    return false;
}

// True means that the list could be opened, even if it yields no name. Order is kept and a
// repeated name is taken once.
bool readFileList(const std::string& dir, std::vector<std::string>& names) {
    names.clear();
    UniqueFile list(openRegularFile(joinPath(dir, FileListName)));
    if (!list) {
        return false;
    }
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ssize_t length = 0;
    while ((length = ::getline(&buffer, &capacity, list.get())) >= 0) {
        std::string name(buffer, static_cast<std::size_t>(length));
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
            name.pop_back();
        }
        // A slash or ".." would lead out of the directory once the name is joined to it. A zero
        // byte, which getline() can deliver, would cut the name short in a system call.
        const bool bare = !name.empty() && name != "." && name != ".." &&
                          name.find('/') == std::string::npos && name != "velumi.UTL" &&
                          name != "velumi.UTX" && name.find('\0') == std::string::npos;
        if (bare && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    std::free(buffer);
    return true;
}

std::string fileListText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + "\n";
    }
    return text;
}

namespace {

// What dpkg-query -S says owns the paths: the package names of its first
// answer, or "" when it owns none of them (or dpkg is not there).
std::string dpkgOwner(const std::vector<std::string>& paths) {
    if (packageQuery.empty()) {
        return {};
    }
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // argv takes pointers into these strings, so args must be complete before the first one is
    // taken; growing it later could move them.
    std::vector<std::string> args{packageQuery, "-S"};
    args.insert(args.end(), paths.begin(), paths.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, packageQuery.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent must give up its write end before reading, since read() reports no end of output
    // while a write end is open.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string answer;
    if (spawned == 0) {
        // The output is read to its end before the wait: a child blocked on a full pipe would not
        // exit, and waitpid() would not return.
        char chunk[4096];
        for (;;) {
            ssize_t n = ::read(out[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            answer.append(chunk, static_cast<std::size_t>(n));
        }
        // The status is collected so that no zombie remains, but the text alone decides the
        // answer.
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(out[0]);
    // "versalume: /usr/lib/versalume", or "a, b: /usr/lib", on the first line
    // that names a path; the lines about diversions name no owner.
    std::size_t start = 0;
    while (start < answer.size()) {
        std::size_t end = answer.find('\n', start);
        std::string line = answer.substr(start, end == std::string::npos ? end : end - start);
        // Looking for ": /" and not for a bare colon keeps an architecture with the name:
        // "versalume:amd64: /usr/lib" gives "versalume:amd64".
        std::size_t colon = line.find(": /");
        if (colon != std::string::npos && line.find("diversion by") == std::string::npos) {
            return line.substr(0, colon);
        }
        start = end == std::string::npos ? answer.size() : end + 1;
    }
    return {};
}

}  // namespace

void setPackageQueryProgram(const std::string& program) {
    packageQuery = program;
}

// A marker that names a package settles the matter without running dpkg. One holding "1", as
// writeMarker() leaves it, lacks the prefix, and the paths are asked about instead.
std::string owningPackage(const std::string& dir) {
    // A package's own installation says so in its marker.
    if (UniqueFile marker{openRegularFile(joinPath(dir, MarkerName))}) {
        char text[128] = {};
        std::size_t n = std::fread(text, 1, sizeof text - 1, marker.get());
        std::string content(text, n);
        if (content.rfind("package ", 0) == 0) {
            content = content.substr(8);
            content = content.substr(0, content.find_first_of("\r\n"));
            if (!content.empty()) {
                return content;
            }
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        return {};  // nothing there yet, so nothing a package put there
    }
    // The directory itself and every file in it, any of which an installation
    // may replace or remove.
    std::vector<std::string> paths{dir};
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
    for (dirent* entry = listing ? readdir(listing.get()) : nullptr; entry != nullptr;
         entry = readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && paths.size() < 4096) {
            paths.push_back(joinPath(dir, name));
        }
    }
    return dpkgOwner(paths);
}

bool writeMarker(const std::string& dir) {
    const std::string path = joinPath(dir, MarkerName);
    // The scratch file lies in the same directory because rename() cannot cross file systems. A
    // leftover of that name is removed first, or O_EXCL would make the open fail.
    const std::string scratch =
        joinPath(dir, std::string(".") + MarkerName + ".velumi-" + std::to_string(::getpid()));
    ::unlink(scratch.c_str());
    int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    int error = 0;
    if (::write(fd, "1", 1) != 1) {
        error = errno != 0 ? errno : ENOSPC;
    }
    // A failed write may first be reported by close(), so the rename waits for its result.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(scratch.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(scratch.c_str());
        // unlink() may have changed errno, so the saved error is put back.
        errno = error;
        return false;
    }
    return true;
}

// After Copied the bytes are written and match a given digest, but nothing here moves the pending
// file into place. The result of makeDirs() is not looked at; a missing directory shows when the
// pending file is created.
CopyResult copyFile(const std::string& destination, const std::string& source,
                    std::string& failure, const std::string& digest) {
    const std::string dir = parentOf(destination);
    makeDirs(dir);
    int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        failure = source + ": " + lastErrorText();
        return CopyResult::SourceMissing;
    }
    auto outcome = [&](int error, const std::string& what) {
        failure = what + ": " + std::strerror(error);
        bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
        return full ? CopyResult::DiskFull : CopyResult::Failed;
    };
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        failure = source + " is not a file";
        return CopyResult::SourceMissing;
    }
    const std::string name = destination.substr(destination.rfind('/') + 1);
    int out = createPendingFile(dir, name, 0777);
    if (out < 0) {
        int error = errno;
        ::close(in);
        return outcome(error, destination);
    }
    char buffer[65536];
    Sha256 sum;
    CopyResult result = CopyResult::Copied;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result = CopyResult::SourceDamaged;
            failure = source + ": " + lastErrorText();
            break;
        }
        if (n == 0) {
            break;
        }
        sum.add(buffer, static_cast<std::size_t>(n));
        // write() may take less than it is given: if 40000 of 65536 bytes are taken, the next
        // round starts at offset 40000 with 25536 left.
        ssize_t at = 0;
        while (at < n) {
            ssize_t w = ::write(out, buffer + at, static_cast<std::size_t>(n - at));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                result = outcome(w < 0 ? errno : ENOSPC, destination);
                break;
            }
            at += w;
        }
        if (result != CopyResult::Copied) {
            break;
        }
    }
    ::close(in);
    // Delayed write errors can surface at close(). An earlier failure keeps its own result and
    // text.
    if (::close(out) != 0 && result == CopyResult::Copied) {
        result = outcome(errno, destination);
    }
    // The comparison is textual, so the digest must be spelled as hex() spells it, letter case
    // included.
    if (result == CopyResult::Copied && !digest.empty() && sum.hex() != digest) {
        result = CopyResult::SourceDamaged;
        failure = source + " differs from the media's checksum list";
    }
    return result;
}

// Tests from the top down: "/a/b/c" is tried as "/a", "/a/b" and "/a/b/c". Searching from end + 1
// steps over the leading slash. Levels that do not exist are passed over.
std::string fileInTheWay(const std::string& path) {
    std::size_t end = 0;
    while (end != std::string::npos) {
        end = path.find('/', end + 1);
        std::string level = path.substr(0, end);
        struct stat st {};
        if (level.empty() || ::stat(level.c_str(), &st) != 0) {
            if (!level.empty() && errno == ENOTDIR) {
                return level;
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            return level;
        }
    }
    return {};
}

// "/opt/x " and "a" give "/opt/x/a", and an empty directory gives "/a". The name itself is not
// trimmed.
std::string joinPath(const std::string& dir, const std::string& name) {
    std::string out = dir;
    stripTrailing(' ', stripLeading(' ', out));
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    return out + name;
}
