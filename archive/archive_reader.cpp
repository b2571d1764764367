#include "archive/archive_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "archive/archive_format.h"
#include "archive/checksums.h"

namespace {

// Volumes are read ahead in large blocks: few system calls, the same stream.
constexpr std::size_t BufferSize = 65536;

struct Reader {
    std::unique_ptr<std::uint8_t[]> inbuf;  // allocated on first use and kept
    std::string path;
    std::string mode;
    int fd = -1;
    int volume = -1;
    int diskette = 0;
    std::size_t pos = 0;
    std::size_t fill = 0;
    std::uint64_t volumeSize = 0;
    std::uint64_t volumePos = 0;  // where the next read starts in the volume
    bool mayEndHere = false;      // whether a volume may end in what is being read
    std::function<void()> onNewVolume;
    ReadFailure failure = ReadFailure::None;
};

Reader reader;
// The media's checksum list, when they carry one: volume name -> digest.
std::optional<std::map<std::string, std::string>> checksums;
RemovableTest removableTest;
std::function<void()> beepHook;
MessageOwner owner = nullptr;
std::string moduleLabel;

void beep() {
    if (beepHook) {
        beepHook();
    }
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// What opening the current volume found.
enum class VolumeOpen { Opened, Missing, NotAFile, Damaged };

// Opens the current volume. Only a regular file is opened at all: a FIFO or a
// device would block the read (or be changed by it), and a directory holds no
// bytes of an archive.
VolumeOpen openVolume() {
    struct stat st {};
    if (::stat(reader.path.c_str(), &st) != 0) {
        return VolumeOpen::Missing;
    }
    if (!S_ISREG(st.st_mode)) {
        return VolumeOpen::NotAFile;
    }
    reader.fd = ::open(reader.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader.fd < 0) {
        return VolumeOpen::Missing;
    }
    // The name may have been replaced between the two looks.
    if (::fstat(reader.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(reader.fd);
        reader.fd = -1;
        return VolumeOpen::NotAFile;
    }
    reader.volumeSize = static_cast<std::uint64_t>(st.st_size);
    // Media that carry a checksum list have every volume in it, as it was made.
    if (checksums) {
        const std::size_t slash = reader.path.rfind('/');
        const auto listed = checksums->find(reader.path.substr(slash + 1));
        const std::optional<std::string> digest = sha256OfFile(reader.fd);
        if (listed == checksums->end() || !digest || *digest != listed->second) {
            ::close(reader.fd);
            reader.fd = -1;
            return VolumeOpen::Damaged;
        }
    }
    reader.volumePos = 0;
    reader.pos = 0;
    reader.fill = 0;
    return VolumeOpen::Opened;
}

// Refuses a volume that is not a regular file, with its message.
bool refuseNotAFile() {
    beep();
    showMessage(owner, InstallCaption, mb::Ok | mb::IconStop,
                "%s is not a file, so it cannot be read as a volume of the archive. Please "
                "tell the supplier of your Versalume media about it.",
                reader.path.c_str());
    reader.failure = ReadFailure::NotAFile;
    return false;
}

void closeVolume() {
    if (reader.fd >= 0) {
        ::close(reader.fd);
        reader.fd = -1;
    }
}

int fail(ReadFailure failure) {
    reader.failure = failure;
    reader.pos = 0;
    reader.fill = 0;
    return ArchiveNoByte;
}

void missingVolume() {
    beep();
    showMessage(nullptr, MissingCaption, mb::Ok | mb::IconStop,
                "I'm sorry but %s seems to be missing and therefore the installation cannot "
                "complete. Please tell the supplier of your Versalume media about it.",
                reader.path.c_str());
}

// Opens the current volume after it was not found: on removable media through
// the prompts (the first asked by ask), else with the missing-volume message.
bool findVolume(const std::function<int()>& ask) {
    if (!sourceIsRemovable(directoryOf(reader.path))) {
        missingVolume();
        reader.failure = ReadFailure::MissingVolume;
        return false;
    }
    if (!ask()) {
        reader.failure = ReadFailure::Cancelled;
        return false;
    }
    for (;;) {
        VolumeOpen opened = openVolume();
        if (opened == VolumeOpen::Opened) {
            return true;
        }
        if (opened == VolumeOpen::NotAFile) {
            return refuseNotAFile();
        }
        if (opened == VolumeOpen::Damaged) {
            reader.failure = ReadFailure::Damaged;
            return false;
        }
        if (!retryDiskette(reader.diskette + 1)) {
            reader.failure = ReadFailure::Cancelled;
            return false;
        }
    }
}

int prompt(const char* format, int number) {
    beep();
    int answer = showMessage(owner, PromptCaption, mb::OkCancel | mb::IconExclamation, format,
                             moduleLabel.c_str(), static_cast<unsigned>(number));
    return answer == mb::IdCancel ? 0 : 1;
}

// Opens the volume the path names now, asking for it (ask) when it is not
// there. A volume without a byte is damaged: no archive is cut that way.
bool enterVolume(const std::function<int()>& ask) {
    VolumeOpen opened = openVolume();
    if (opened == VolumeOpen::NotAFile) {
        return refuseNotAFile();
    }
    if (opened == VolumeOpen::Damaged) {
        reader.failure = ReadFailure::Damaged;
        return false;
    }
    // The volume before ended where the archive says no volume ends: it was
    // cut short, and no further volume can mend that.
    if (opened == VolumeOpen::Missing && reader.volume > 0 && !reader.mayEndHere) {
        --reader.volume;
        reader.path = volumePath(reader.path, reader.volume);  // the one cut short
        reader.failure = ReadFailure::Damaged;
        return false;
    }
    if (opened == VolumeOpen::Missing && !findVolume(ask)) {
        return false;
    }
    if (reader.volumeSize == 0) {
        reader.failure = ReadFailure::Damaged;
        return false;
    }
    return true;
}

// Moves on to the next volume. Volumes may be of any size (media made of
// diskettes of different sizes hold volumes of different sizes): each is read
// to its end.
bool nextVolume() {
    closeVolume();
    if (reader.volume == INT_MAX) {
        reader.failure = ReadFailure::Damaged;
        return false;
    }
    ++reader.volume;
    reader.path = volumePath(reader.path, reader.volume);
    if (!enterVolume([] {
            ++reader.diskette;
            return promptDiskette(reader.diskette);
        })) {
        return false;
    }
    if (reader.onNewVolume) {
        reader.onNewVolume();
    }
    return true;
}

// Fills the buffer from the current volume, moving on when it is used up.
bool refill() {
    if (reader.failure != ReadFailure::None || reader.fd < 0) {
        return false;
    }
    while (reader.volumePos >= reader.volumeSize) {
        if (!nextVolume()) {
            return false;
        }
    }
    std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(reader.volumeSize - reader.volumePos, BufferSize));
    std::size_t got = 0;
    while (got < want) {
        ssize_t n = ::read(reader.fd, reader.inbuf.get() + got, want - got);
        if (n <= 0) {
            reader.failure = ReadFailure::Damaged;  // the volume shrank under us
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    reader.volumePos += got;
    reader.fill = got;
    reader.pos = 0;
    return true;
}

}  // namespace

void setVolumeChecksums(std::optional<std::map<std::string, std::string>> digests) {
    checksums = std::move(digests);
}

const std::optional<std::map<std::string, std::string>>& volumeChecksums() {
    return checksums;
}

void setRemovableTest(RemovableTest test) {
    removableTest = std::move(test);
}

bool sourceIsRemovable(const std::string& dir) {
    return removableTest ? removableTest(dir) : blockDeviceIsRemovable(dir);
}

bool blockDeviceIsRemovable(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major(st.st_dev), minor(st.st_dev));
    std::array<char, PATH_MAX> device{};
    if (::realpath(link, device.data()) == nullptr) {
        return false;  // no block device: tmpfs, overlay, network
    }
    // A partition says nothing itself; the disk above it does.
    std::string path = device.data();
    for (int level = 0; level < 2; ++level) {
        std::ifstream flag(path + "/removable");
        char c = 0;
        if (flag.get(c)) {
            return c == '1';
        }
        path = directoryOf(path);
    }
    return false;
}

void setBeepHook(std::function<void()> beep) {
    beepHook = std::move(beep);
}

void setInstallOwner(MessageOwner window) {
    owner = window;
}

MessageOwner installOwner() {
    return owner;
}

void setModuleLabel(const std::string& label) {
    moduleLabel = label;
}

int openArchive(const std::string& path, const char* mode, int promptFirst,
                std::function<void()> onNewVolume) {
    if (!reader.inbuf) {
        reader.inbuf = std::make_unique<std::uint8_t[]>(BufferSize);
    }
    closeVolume();
    reader.onNewVolume = std::move(onNewVolume);
    reader.path = path;
    reader.mode = mode;
    reader.volume = -1;
    reader.diskette = 0;
    reader.failure = ReadFailure::None;
    reader.pos = 0;
    reader.fill = 0;
    if (promptFirst && !promptDiskette(0)) {
        reader.failure = ReadFailure::Cancelled;
        return 0;
    }
    ++reader.volume;
    reader.path = volumePath(reader.path, reader.volume);
    reader.mayEndHere = false;
    if (!enterVolume([] { return retryDiskette(reader.diskette + 1); })) {
        return 0;
    }
    return 1;
}

int archiveGetByte() {
    if (reader.pos < reader.fill) {
        return reader.inbuf[reader.pos++];
    }
    if (!refill()) {
        return fail(reader.failure == ReadFailure::None ? ReadFailure::Damaged : reader.failure);
    }
    return reader.inbuf[reader.pos++];
}

int archiveRead(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
        if (reader.pos == reader.fill && !refill()) {
            fail(reader.failure == ReadFailure::None ? ReadFailure::Damaged : reader.failure);
            return 0;
        }
        std::size_t take = std::min(count, reader.fill - reader.pos);
        std::memcpy(out, reader.inbuf.get() + reader.pos, take);
        reader.pos += take;
        out += take;
        count -= take;
    }
    return 1;
}

int archiveSeek(std::uint32_t offset) {
    reader.pos = 0;
    reader.fill = 0;
    if (reader.failure != ReadFailure::None || reader.fd < 0) {
        return 0;
    }
    if (offset > reader.volumeSize ||
        ::lseek(reader.fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        reader.failure = ReadFailure::Damaged;
        return 0;
    }
    reader.volumePos = offset;
    return 1;
}

void closeArchive() {
    closeVolume();
    reader.pos = 0;
    reader.fill = 0;
}

void setVolumeMayEndHere(bool mayEnd) {
    reader.mayEndHere = mayEnd;
}

std::uint64_t archivePosition() {
    return reader.volumePos - (reader.fill - reader.pos);
}

ReadFailure archiveFailure() {
    return reader.failure;
}

const std::string& currentVolumePath() {
    return reader.path;
}

int promptDiskette(int number) {
    return prompt("Please insert %s diskette number %u into the disk drive", number + 1);
}

int retryDiskette(int number) {
    if (number == 1) {
        return prompt("Please insert %s diskette number %u into the disk drive", number);
    }
    return prompt("Wrong Diskette. Please insert %s diskette number %u into the disk drive",
                  number);
}
