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

int diskFull(const char* text) {
    closeArchive();
    discardInstallation();
    return stopWith(1, "%s", text);
}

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
    bool tooLong() const { return tooLong_; }
    std::uint32_t written() const { return written_; }

  private:
    int fd_;
    std::uint32_t limit_;
    std::uint32_t written_ = 0;
    std::uint8_t buffer_[WriteSize];
    std::size_t fill_ = 0;
    bool diskFull_ = false;
    bool tooLong_ = false;
};

// 0, or the exit code after the failure of one file.
int extractFile(const std::string& targetDir, const ArchiveEntry& entry) {
    const unsigned mode = isProgramFile(entry.fileName) ? 0777 : 0666;
    UniqueFd out(createPendingFile(targetDir, entry.fileName, mode));
    if (out.get() < 0) {
        closeArchive();
        discardInstallation();
        return stopWith(255, "Unable to open output file \"%s\".", entry.fileName);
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
        lzwExpand(source, writer);
        if (writer.diskFull()) {
            return diskFull("Disk full. Installation aborted");
        }
        if (archiveFailure() != ReadFailure::None) {
            return readFailed();
        }
        if (lzwError() != 0 || writer.tooLong()) {
            return damaged();
        }
        if (!writer.flush()) {
            return diskFull("Disk full. Installation aborted.");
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
                return diskFull("Disk full. Installation aborted.");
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
        return diskFull("Disk full. Installation aborted.");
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

bool commitInstallation(std::string& failure) {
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
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (::rename(pending[i].scratch.c_str(), pending[i].place.c_str()) != 0) {
            failure = pending[i].place + ": " + std::strerror(errno);
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(i));
            createdDirs.clear();  // what moved stays, and the directories holding it
            discardInstallation();
            return false;
        }
    }
    pending.clear();
    createdDirs.clear();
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
    createdDirs.clear();
    done = 0;
    beingWritten.clear();
}

void installExpansionFailureHook() {
    setLzwChainHook([] {
        std::fputs("Error during code expansion\n", stdout);
        std::fflush(stdout);
        std::string volume = currentVolumePath();
        closeArchive();
        discardInstallation();
        stopWith(255,
                 "The archive \"%s\" is damaged, so the installation cannot complete. Please "
                 "tell the supplier of your Versalume media about it.",
                 volume);
        std::exit(255);
    });
}
