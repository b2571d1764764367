#include "archive/extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/modules.h"
#include "common/file_handles.h"
#include "common/lzw.h"
#include "common/messages.h"
#include "common/status.h"

namespace {

constexpr std::size_t ChunkSize = 2048;  // stored files are copied, and counted, in these
// Output goes to the file in blocks this large: few system calls, the same file.
constexpr std::size_t WriteSize = 65536;
constexpr std::uint32_t ProgressStep = 10000;

std::function<void()> progressHook;
std::uint32_t done = 0;
std::string beingWritten;
// A file written under a scratch name, waiting to replace the file of its name.
struct PendingFile {
    std::string scratch;  // full path
    std::string place;    // full path
    std::string name;
};
std::vector<PendingFile> pending;      // every file of this installation, in order
std::vector<std::string> createdDirs;  // directory levels this installation made
unsigned scratchCounter = 0;

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;  // no byte taken: the disk has no room
            }
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int stopWith(int code, const char* format, const std::string& name) {
    showMessage(installOwner(), InstallCaption, mb::Ok | mb::IconStop, format, name.c_str());
    return code;
}

int notAnArchive(const std::string& path) {
    closeArchive();
    discardInstallation();
    return stopWith(255, "File \"%s\" is not an archive\n", path);
}

int damaged() {
    std::string volume = currentVolumePath();
    closeArchive();
    discardInstallation();
    return stopWith(255,
                    "The archive \"%s\" is damaged, so the installation cannot complete. Please "
                    "tell the supplier of your Versalume media about it.",
                    volume);
}

// The end of a read that failed: a prompt cancelled or a volume missing ends
// with 1, a volume that is not a file with 255 (their messages were shown),
// anything else is a damaged archive.
int readFailed() {
    switch (archiveFailure()) {
        case ReadFailure::Cancelled:
        case ReadFailure::MissingVolume:
            closeArchive();
            discardInstallation();
            return 1;
        case ReadFailure::NotAFile:
            closeArchive();
            discardInstallation();
            return 255;
        default:
            return damaged();
    }
}

// A write to the target that failed: no room is "Disk full"; any other reason
// (an I/O error, a file system gone read-only) is said as it is. Either is a
// failure of the target, not of the media: exit code 1.
int writeFailed(int error, const char* fullText, const std::string& name) {
    closeArchive();
    discardInstallation();
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
        return stopWith(1, "%s", fullText);
    }
    const std::string text = "Unable to write \"" + name + "\" (" + std::strerror(error) +
                             "). Installation aborted.";
    return stopWith(1, "%s", text);
}

Status lastFailure;

class ArchiveByteSource final : public ByteSource {
  public:
    int next() override { return archiveGetByte(); }
};

// The sink of the expansion and of stored copies: counts every expanded byte
// into the progress, gathers a block at a time and refuses more bytes than the
// file's size.
class OutputWriter final : public ByteSink {
  public:
    OutputWriter(int fd, std::uint32_t limit) : fd_(fd), limit_(limit) {}
    bool put(const std::uint8_t* data, std::size_t n) override {
        while (n > 0) {
            if (written_ == limit_) {
                tooLong_ = true;
                return false;
            }
            std::size_t take = std::min<std::size_t>(n, WriteSize - fill_);
            take = std::min<std::size_t>(take, limit_ - written_);
            std::uint32_t toStep = ProgressStep - done % ProgressStep;
            take = std::min<std::size_t>(take, toStep);
            std::copy(data, data + take, buffer_ + fill_);
            fill_ += take;
            written_ += static_cast<std::uint32_t>(take);
            done += static_cast<std::uint32_t>(take);
            data += take;
            n -= take;
            if (done % ProgressStep == 0) {
                updateProgress();
            }
            if (fill_ == WriteSize) {
                if (!writeAll(fd_, buffer_, fill_)) {
                    diskFull_ = true;
                    error_ = errno;
                    return false;
                }
                fill_ = 0;
            }
        }
        return true;
    }
    bool flush() {
        bool ok = fill_ == 0 || writeAll(fd_, buffer_, fill_);
        fill_ = 0;
        return ok;
    }
    bool diskFull() const { return diskFull_; }
    int error() const { return error_; }
    bool tooLong() const { return tooLong_; }
    std::uint32_t written() const { return written_; }

  private:
    int fd_;
    std::uint32_t limit_;
    std::uint32_t written_ = 0;
    std::uint8_t buffer_[WriteSize];
    std::size_t fill_ = 0;
    bool diskFull_ = false;
    int error_ = 0;
    bool tooLong_ = false;
};

// 0, or the exit code after the failure of one file.
int extractFile(const std::string& targetDir, const ArchiveEntry& entry) {
    const unsigned mode = isProgramFile(entry.fileName) ? 0777 : 0666;
    UniqueFd out(createPendingFile(targetDir, entry.fileName, mode));
    if (out.get() < 0) {
        // The target cannot take the file (a path too long, no access, no
        // room for a directory entry): the media are sound, so exit code 1.
        const std::string text = "Unable to open output file \"" + targetDir + "/" +
                                 entry.fileName + "\" (" + std::strerror(errno) + ").";
        closeArchive();
        discardInstallation();
        return stopWith(1, "%s", text);
    }
    beingWritten = entry.fileName;
    // The data of the files follow each other: data that would begin before
    // the end of what was read already belong to another file.
    if (entry.dataOffset < archivePosition()) {
        return damaged();
    }
    if (!archiveSeek(entry.dataOffset)) {
        return readFailed();
    }
    if (entry.compressed != 0) {
        ArchiveByteSource source;
        OutputWriter writer(out.get(), entry.fileSize);
        // A chain too long is damage like any other: the expansion fails and
        // the installation says so.
        lzwExpand(source, writer);
        if (writer.diskFull()) {
            return writeFailed(writer.error(), "Disk full. Installation aborted", entry.fileName);
        }
        if (archiveFailure() != ReadFailure::None) {
            return readFailed();
        }
        if (lzwError() != 0 && lzwChainWasTooLong()) {
            lastFailure = Status(StatusCode::Damaged, "Error during code expansion");
            return damaged();
        }
        if (lzwError() != 0 || writer.tooLong()) {
            return damaged();
        }
        if (!writer.flush()) {
            return writeFailed(errno, "Disk full. Installation aborted.", entry.fileName);
        }
        if (writer.written() != entry.fileSize) {
            return damaged();
        }
    } else {
        auto block = std::make_unique<std::uint8_t[]>(WriteSize);
        std::size_t fill = 0;
        std::uint32_t left = entry.fileSize;
        while (left > 0) {
            std::size_t size = std::min<std::size_t>(left, ChunkSize);
            if (!archiveRead(block.get() + fill, size)) {
                return readFailed();
            }
            fill += size;
            left -= static_cast<std::uint32_t>(size);
            if ((fill == WriteSize || left == 0) && !writeAll(out.get(), block.get(), fill)) {
                return writeFailed(errno, "Disk full. Installation aborted.", entry.fileName);
            }
            if (fill == WriteSize) {
                fill = 0;
            }
            done += static_cast<std::uint32_t>(size);
            updateProgress();
        }
    }
    const std::int64_t stamp = dosToSeconds(entry.fileDate, entry.fileTime);
    const timespec times[2] = {{static_cast<time_t>(stamp), 0}, {static_cast<time_t>(stamp), 0}};
    ::futimens(out.get(), times);
    if (!out.close()) {
        return writeFailed(errno, "Disk full. Installation aborted.", entry.fileName);
    }
    return 0;
}

// Whether a volume may end inside the data of entry i: inside the last file's,
// inside a compressed file's (its length is not known), or where the next
// file's data begin before this file's end, so that a volume ended between.
// A stored file followed by one further on lies whole in one volume.
bool volumeMayEndIn(const std::vector<ArchiveEntry>& entries, std::size_t i) {
    const ArchiveEntry& entry = entries[i];
    if (i + 1 == entries.size() || entry.compressed != 0) {
        return true;
    }
    return entries[i + 1].dataOffset <
           static_cast<std::uint64_t>(entry.dataOffset) + entry.fileSize;
}

}  // namespace

void setProgressHook(std::function<void()> hook) {
    progressHook = std::move(hook);
}

void updateProgress() {
    if (progressHook) {
        progressHook();
    }
}

std::uint32_t bytesDone() {
    return done;
}

void addBytesDone(std::uint32_t bytes) {
    done += bytes;
}

const std::string& nameBeingWritten() {
    return beingWritten;
}

void makeDirs(const std::string& path) {
    std::string level;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        level = path.substr(0, end);
        if (!level.empty() && ::mkdir(level.c_str(), 0777) == 0) {
            createdDirs.push_back(level);  // levels that exist stay as they are
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
}

int extractArchive(const std::string& archivePath, const std::string& targetDir) {
    lastFailure = Status();
    makeDirs(targetDir);
    if (!openArchive(archivePath, "rb", 0, updateProgress)) {
        return readFailed();
    }
    std::uint8_t header[ArchiveHeaderSize];
    if (!archiveRead(header, 2)) {
        return readFailed();
    }
    if ((header[0] | (header[1] << 8)) != ArchiveMagic) {
        return notAnArchive(archivePath);
    }
    if (!archiveRead(header + 2, 2)) {
        return readFailed();
    }
    const int count = static_cast<std::int16_t>(header[2] | (header[3] << 8));
    if (count < 0 || count > MaxArchiveFiles) {
        return notAnArchive(archivePath);
    }
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < count; ++i) {
        std::uint8_t bytes[ArchiveEntrySize];
        if (!archiveRead(bytes, sizeof bytes)) {
            return readFailed();
        }
        entries.push_back(decodeEntry(bytes));
        if (!validEntryName(entries.back().fileName)) {
            return notAnArchive(archivePath);
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        setVolumeMayEndHere(volumeMayEndIn(entries, i));
        if (int code = extractFile(targetDir, entries[i]); code != 0) {
            return code;
        }
    }
    closeArchive();
    return 0;
}

int createPendingFile(const std::string& dir, const std::string& name, unsigned mode) {
    const std::string place = dir + "/" + name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string scratch = dir + "/." + name + ".velumi-" + std::to_string(::getpid()) + "-" +
                              std::to_string(++scratchCounter);
        int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(mode));
        if (fd >= 0) {
            pending.push_back({scratch, place, name});
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

namespace {

// A file that moved into place, and the file that stood there, set aside
// under a scratch name until the installation stands (empty: none stood there).
struct MovedFile {
    std::string place;
    std::string setAside;
};
std::vector<MovedFile> moved;
// Files of an earlier installation set aside to go once the installation stands.
std::vector<MovedFile> retired;

std::string setAsideName(const std::string& place) {
    const std::size_t slash = place.rfind('/');
    return place.substr(0, slash + 1) + "." + place.substr(slash + 1) + ".velumi-old-" +
           std::to_string(::getpid()) + "-" + std::to_string(++scratchCounter);
}

// Renames place aside; "" when nothing is there, false (errno set) on failure.
bool setAside(const std::string& place, std::string& aside) {
    aside.clear();
    struct stat st {};
    if (::lstat(place.c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    std::string name = setAsideName(place);
    if (::rename(place.c_str(), name.c_str()) != 0) {
        return false;
    }
    aside = std::move(name);
    return true;
}

}  // namespace

bool moveIntoPlace(std::string& failure, const std::vector<std::string>& retire) {
    moved.clear();
    retired.clear();
    // A directory in the place of a file cannot be replaced; find it before
    // anything moves.
    for (const PendingFile& file : pending) {
        struct stat st {};
        if (::lstat(file.place.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            failure = file.place + " is a directory";
            discardInstallation();
            return false;
        }
    }
    auto fail = [&](const std::string& path) {
        failure = path + ": " + std::strerror(errno);
        undoInstallation();
        return false;
    };
    for (const std::string& place : retire) {
        std::string aside;
        if (!setAside(place, aside)) {
            return fail(place);
        }
        if (!aside.empty()) {
            retired.push_back({place, aside});
        }
    }
    while (!pending.empty()) {
        const PendingFile& file = pending.front();
        std::string aside;
        if (!setAside(file.place, aside)) {
            return fail(file.place);
        }
        if (::rename(file.scratch.c_str(), file.place.c_str()) != 0) {
            const int error = errno;
            if (!aside.empty()) {
                ::rename(aside.c_str(), file.place.c_str());
            }
            errno = error;
            return fail(file.place);
        }
        moved.push_back({file.place, aside});
        pending.erase(pending.begin());
    }
    return true;
}

void undoInstallation() {
    // The last moved first: each place gets back the file that stood there.
    for (auto file = moved.rbegin(); file != moved.rend(); ++file) {
        if (file->setAside.empty()) {
            ::unlink(file->place.c_str());
        } else {
            ::rename(file->setAside.c_str(), file->place.c_str());
        }
    }
    for (auto file = retired.rbegin(); file != retired.rend(); ++file) {
        ::rename(file->setAside.c_str(), file->place.c_str());
    }
    moved.clear();
    retired.clear();
    discardInstallation();
}

void finishInstallation() {
    for (const MovedFile& file : moved) {
        if (!file.setAside.empty()) {
            ::unlink(file.setAside.c_str());
        }
    }
    for (const MovedFile& file : retired) {
        ::unlink(file.setAside.c_str());
    }
    moved.clear();
    retired.clear();
    pending.clear();
    createdDirs.clear();
}

bool commitInstallation(std::string& failure) {
    if (!moveIntoPlace(failure, {})) {
        return false;
    }
    finishInstallation();
    return true;
}

std::vector<std::string> pendingNames() {
    std::vector<std::string> names;
    for (const PendingFile& file : pending) {
        names.push_back(file.name);
    }
    return names;
}

void discardInstallation() {
    for (const PendingFile& file : pending) {
        ::unlink(file.scratch.c_str());
    }
    pending.clear();
    // The deepest level first; a level that holds anything else stays.
    for (auto level = createdDirs.rbegin(); level != createdDirs.rend(); ++level) {
        ::rmdir(level->c_str());
    }
    createdDirs.clear();
}

void resetInstallation() {
    pending.clear();
    moved.clear();
    retired.clear();
    createdDirs.clear();
    done = 0;
    beingWritten.clear();
}

const Status& extractionFailure() {
    return lastFailure;
}
