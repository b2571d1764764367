/*
 * Builds install media in a staging directory below the target and moves the volumes into place
 * after the archives have been extracted again and compared with their originals. run() reads the
 * command line and hands its options to packMedia(), which for each module reads the files,
 * compresses them with packFileData(), lays them out with archiveStream() and cuts the stream into
 * volumes. Media of an earlier run are removed late, when the new volumes are complete and their
 * checksums taken. A stop signal is kept in one shared flag that packMedia() looks at between
 * steps.
 */
#include "tools/pack/pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/checksums.h"
#include "archive/extract.h"
#include "archive/modules.h"
#include "common/file_handles.h"
#include "common/lzw.h"
#include "common/program_path.h"
#include "common/version.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// Written by requestStop() in a signal handler, hence the type. A finished run does not clear it,
// so a later run in the same process would stop at its first look.
volatile std::sig_atomic_t stopRequested = 0;

// The expander stops at a prefix chain longer than 4000 codes; a stream whose
// strings stay at 4000 bytes keeps well inside that.
constexpr std::size_t LongestSafeString = 4000;

// An empty file succeeds with empty bytes: inserting nothing sets the fail state of the string
// stream, not of the file stream that is tested here.
bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    bytes = std::move(all).str();
    return !in.bad();
}

// write() may take less than it was given, so the loop goes on from where the last call ended. An
// interrupted call is repeated; any other error, or no progress, fails.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes dir/name whole or not at all, and never through a link planted under
// that name: the bytes go to a scratch file of its own (created exclusively,
// never through a link), which then replaces whatever the name was.
bool writeFile(const std::string& dir, const std::string& name, const std::string& bytes,
               mode_t mode = 0644) {
    // Counts over all calls, so that two scratch files of one process differ in name even when
    // they stand for the same target.
    static unsigned counter = 0;
    std::string scratch;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        scratch = dir + "/." + name + ".velumi-pack-" + std::to_string(::getpid()) + "-" +
                  std::to_string(++counter);
        fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already in use is worth another attempt; for other errors errno is left for
        // the caller's message.
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    // The umask cuts the mode given to open(), so it is set again here; the programs need their
    // 0755.
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0;
    // close() stands first so that it runs even after a failed write. Its own failure counts too,
    // since a write error may show up only there.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(scratch.c_str(), (dir + "/" + name).c_str()) == 0;
    if (!ok) {
        ::unlink(scratch.c_str());
    }
    return ok;
}

// Counts the bytes the expander takes, so that a stream is kept exactly as far
// as it is read: the reader then stands in the volume where the data end.
class CountingSource final : public ByteSource {
  public:
    // Keeps a reference, so the string must outlive the source and stay unchanged while it is
    // read.
    explicit CountingSource(const std::string& bytes) : bytes_(bytes) {}
    int next() override {
        if (pos_ < bytes_.size()) {
            return static_cast<std::uint8_t>(bytes_[pos_++]);
        }
        // The end marker does not move pos_, so taken() never exceeds the size of the stream,
        // however often the expander asks on.
        return LzwEndOfInput;
    }
    std::size_t taken() const { return pos_; }

  private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

std::int64_t fileTimeOf(const std::string& path) {
    struct stat st {};
    std::int64_t seconds = ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
    // Reproducible media: no date later than the one the build fixes.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        // The epoch is an upper limit, not a replacement: with an epoch of 600, a file of time
        // 1000 gets 600 and one of time 500 keeps 500. A file that cannot be examined counts as
        // time 0.
        seconds = std::min<std::int64_t>(seconds, std::strtoll(epoch, nullptr, 10));
    }
    return seconds;
}

// The archive name up to its last dot: "ABC.001" gives "ABC", the part that the volumes of one
// module share.
std::string volumeBase(const ModuleInfo& module) {
    std::string base(module.archive);
    return base.substr(0, base.rfind('.'));
}

// Wants the base, a dot and at least three digits. For base "ABC", "ABC.001" and "ABC.1000" match,
// but "ABC.01" is too short and "ABC.00x" has a letter. This decides what removeOldMedia()
// deletes, so loosening it puts other files of the media directory at risk.
bool isVolumeOf(const std::string& name, const std::string& base) {
    if (name.size() < base.size() + 4 || name.compare(0, base.size() + 1, base + ".") != 0) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<long>(base.size()) + 1, name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Volumes of an earlier run would outlive this one's in the media directory.
void removeOldMedia(const std::string& out) {
    std::error_code ec;
    std::vector<fs::path> dirs{out};
    for (const auto& item : fs::directory_iterator(out, ec)) {
        std::string name = item.path().filename().string();
        // Links are passed over, so that nothing is deleted in a directory outside the media that
        // a "disk" name happens to point to.
        if (item.is_directory() && !item.is_symlink() && name.rfind("disk", 0) == 0) {
            dirs.push_back(item.path());
        }
    }
    for (const fs::path& dir : dirs) {
        for (const auto& item : fs::directory_iterator(dir, ec)) {
            std::string name = item.path().filename().string();
            for (const ModuleInfo& module : Modules) {
                if (isVolumeOf(name, volumeBase(module))) {
                    fs::remove(item.path(), ec);
                }
            }
            // An added version's archive from earlier media.
            const std::string stem = name.substr(0, name.find('.'));
            if (isAddedVersionName(stem) && isVolumeOf(name, stem)) {
                fs::remove(item.path(), ec);
            }
            if (name == "packing.lst" || name == ChecksumListName) {
                fs::remove(item.path(), ec);
            }
        }
    }
}

// Extracts the archive into a scratch directory and compares every file.
bool checkArchive(const std::string& firstVolume, const std::string& scratch,
                  const std::vector<std::string>& names, const std::vector<std::string>& originals,
                  std::ostream& err) {
    // The removable test and the installation state are global to the extraction code. Both are
    // set up before the extraction and put back after it, with no return in between, so that one
    // module's check does not carry over into the next.
    setRemovableTest([](const std::string&) { return false; });
    resetInstallation();
    int code = extractArchive(firstVolume, scratch);
    std::string failure;
    // The extracted files are committed before they are compared below. A failed commit becomes
    // code 255 and so takes the same way out as a failed extraction.
    if (code == 0 && !commitInstallation(failure)) {
        err << "velumi-pack: " << failure << "\n";
        code = 255;
    }
    setRemovableTest(nullptr);
    resetInstallation();
    if (code != 0) {
        err << "velumi-pack: " << firstVolume << " does not read back (code " << code << ")\n";
        return false;
    }
    // names and originals run in parallel. The comparison is with the bytes read when packing, not
    // with the installed file, which may have changed since.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string back;
        if (!readFile(scratch + "/" + names[i], back) || back != originals[i]) {
            err << "velumi-pack: " << names[i] << " reads back differently from " << firstVolume
                << "\n";
            return false;
        }
    }
    return true;
}

bool copyProgram(const std::string& name, const std::string& from, const std::string& target,
                 std::ostream& err) {
    std::string source = from + "/" + name;
    // The installed directory comes first; the directory of the running program is the fallback.
    if (::access(source.c_str(), R_OK) != 0) {
        source = programDir() + "/" + name;
    }
    std::string bytes;
    if (!readFile(source, bytes)) {
        err << "velumi-pack: the program " << name << " was found neither in " << from << " nor in "
            << programDir() << "\n";
        return false;
    }
    if (!writeFile(target, name, bytes, 0755)) {
        err << "velumi-pack: cannot write " << target << "/" << name << ": " << std::strerror(errno)
            << "\n";
        return false;
    }
    return true;
}

}  // namespace

// Follows the codes as an expander would, but keeps just the length of each string instead of its
// bytes. Codes below 256 are single bytes, 256 clears the table, 257 ends the data and new strings
// are numbered from 258. Width and table must grow in step with the real coder, or the codes after
// that point are cut at the wrong bits.
std::size_t longestLzwString(const std::string& stream) {
    // One entry for each possible code of 14 bits, the greatest width, so no code read below can
    // index past the end.
    std::vector<std::uint32_t> length(1 << 14, 1);
    std::size_t longest = 0;
    int width = 9;
    int maxCode = 511;
    int nextCode = 258;
    bool first = true;
    int oldCode = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t pos = 0;
    auto lengthOf = [&](int code) -> std::size_t { return code > 255 ? length[code] : 1; };
    for (;;) {
        // Bytes enter below the bits still held, highest bit first. A refill leaves at least 25
        // bits, more than the widest code needs.
        while (bitCount <= 24) {
            if (pos >= stream.size()) {
                return longest;
            }
            bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(stream[pos++]))
                    << (24 - bitCount);
            bitCount += 8;
        }
        // The code is the top width bits: at width 9 the word is shifted right by 23.
        int code = static_cast<int>(bits >> (32 - width));
        bits <<= width;
        bitCount -= width;
        if (code == 257) {
            return longest;
        }
        // The first code, at the start or after a clear, has no predecessor, so it adds no string
        // to the table.
        if (first) {
            oldCode = code;
            first = false;
            longest = std::max<std::size_t>(longest, 1);
            continue;
        }
        if (code == 256) {
            width = 9;
            maxCode = 511;
            nextCode = 258;
            first = true;
            continue;
        }
        // A code not yet in the table is the one about to be defined: the previous string plus its
        // own first byte. "aaa" may come as 97, 258: when 258 is read it is still undefined, so
        // its length is 1 + 1 = 2.
        std::size_t size = code < nextCode ? lengthOf(code) : lengthOf(oldCode) + 1;
        longest = std::max(longest, size);
        // A full table takes no more strings: at width 14 the last entry is 16383, and the codes
        // go on with what is there until a clear.
        if (nextCode <= maxCode) {
            length[nextCode] = static_cast<std::uint32_t>(lengthOf(oldCode) + 1);
            ++nextCode;
            // The width grows one code early. Once entry 510 is made, nextCode is 511 and equals
            // maxCode, so the next code is already read with 10 bits and maxCode becomes 1023.
            if (nextCode == maxCode && width < 14) {
                ++width;
                maxCode = (1 << width) - 1;
            }
        }
        oldCode = code;
    }
}

void packFileData(const std::string& bytes, PackedFile& file) {
    file.size = static_cast<std::uint32_t>(bytes.size());
    // The plain bytes are set first, so that each early return below leaves a valid uncompressed
    // file.
    file.compressed = false;
    file.data = bytes;
    if (bytes.empty()) {
        return;
    }
    std::string stream;
    MemorySource source(bytes.data(), bytes.size());
    StringSink sink(stream);
    lzwCompress(source, sink);
    // Compression must succeed, gain something and keep its strings within the expander's limit;
    // otherwise the plain bytes stay.
    if (lzwError() != 0 || stream.size() >= bytes.size() ||
        longestLzwString(stream) > LongestSafeString) {
        return;
    }
    std::string expanded;
    CountingSource counting(stream);
    StringSink check(expanded, bytes.size());
    // The stream is expanded once more before it is trusted: it must end with the end code 257,
    // without error, and give back the same bytes.
    if (lzwExpand(counting, check) != 257 || lzwError() != 0 || expanded != bytes) {
        return;
    }
    // Bytes the expander did not take are cut off. archiveStream() reckons the reader's volume
    // from the length of the data, so unread bytes at the end could make the next offset count
    // from the wrong volume.
    stream.resize(counting.taken());
    if (stream.size() < bytes.size()) {
        file.compressed = true;
        file.data = std::move(stream);
    }
}

// Two passes: the directory is made first, with the offsets reckoned from the data sizes, then the
// data follow in the same order. volumeSize must not be 0; packMedia() sees to that.
std::string archiveStream(const std::vector<PackedFile>& files, std::uint64_t volumeSize) {
    std::string stream = encodeHeader(static_cast<int>(files.size()));
    const std::uint64_t directoryEnd =
        ArchiveHeaderSize + static_cast<std::uint64_t>(ArchiveEntrySize) * files.size();
    // The reader stands in the volume of the last byte it has read.
    std::uint64_t readerVolume = (directoryEnd - 1) / volumeSize;
    std::uint64_t start = directoryEnd;
    std::string directory;
    for (const PackedFile& file : files) {
        ArchiveEntry entry;
        entry.fileTime = file.time;
        entry.fileDate = file.date;
        entry.fileSize = file.size;
        entry.fileName = file.name;
        // With volumes of 2048 and data from byte 100, a first file of 3000 bytes gets offset 100
        // and ends at byte 3099, in volume 1. The second starts at 3100 and gets 3100 - 2048 =
        // 1052. The offset is at most volumeSize, which packMedia() keeps within 32 bits.
        entry.dataOffset = static_cast<std::uint32_t>(start - readerVolume * volumeSize);
        entry.compressed = file.compressed ? 1 : 0;
        directory += encodeEntry(entry);
        // An empty file makes the reader read nothing, so it stays in its volume.
        if (!file.data.empty()) {
            readerVolume = (start + file.data.size() - 1) / volumeSize;
        }
        start += file.data.size();
    }
    stream += directory;
    for (const PackedFile& file : files) {
        stream += file.data;
    }
    return stream;
}

void requestStop(int signal) {
    stopRequested = signal;
}

int stopSignal() {
    return stopRequested;
}

// Returns 2 for a volume size out of range and 1 for a run that failed or was stopped. Up to the
// call of removeOldMedia() a failure leaves the volumes of an earlier run as they were, so checks
// that can fail belong before it.
int packMedia(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.volumeSize < MinVolumeSize || options.volumeSize > UINT32_MAX) {
        err << "velumi-pack: the volume size must be " << MinVolumeSize << " to " << UINT32_MAX
            << " bytes: a volume holds at least the archive's directory, and the media are "
               "read a volume at a time\n";
        return 2;
    }
    // A stop asked for (SIGINT, SIGTERM) is taken between steps; what the run
    // made goes with the staging directory.
    auto stopped = [&] {
        if (stopRequested != 0) {
            err << "velumi-pack: stopped; nothing of this run is left in " << options.out << "\n";
            return true;
        }
        return false;
    };
    std::error_code ec;
    fs::create_directories(options.out, ec);
    // Staging below the media directory lets the volumes be renamed into place, which does not
    // work across file systems. mkdtemp() fills in the X's in this string.
    std::string staging = options.out + "/.velumi-pack-XXXXXX";
    if (::mkdtemp(staging.data()) == nullptr) {
        err << "velumi-pack: cannot make a directory in " << options.out << "\n";
        return 1;
    }
    // Takes the staging directory away on every return from here on, with whatever volumes or
    // extracted files are still in it.
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup{staging};

    // The standard modules, then one for each version added beside them.
    std::vector<const ModuleInfo*> all;
    for (const ModuleInfo& module : Modules) {
        all.push_back(&module);
    }
    for (const std::string& base : addedVersionsIn(options.from)) {
        std::string name;
        // The title is the first line of the .nam file. If that cannot be read or is empty, the
        // base name serves instead.
        readFile(options.from + "/" + base + ".nam", name);
        name = name.substr(0, name.find('\n'));
        // The address is kept until the end of the run, so the module must stay where it is while
        // others are added.
        all.push_back(&addedVersionModule(base, name.empty() ? base : name));
    }

    std::string packingList;
    std::vector<std::string> missing;
    std::vector<std::pair<std::string, int>> volumes;  // staged name, volume number
    int failures = 0;
    for (std::size_t m = 0; m < all.size(); ++m) {
        const ModuleInfo& module = *all[m];
        // The standard modules were put into the list first, so the index alone tells an added
        // version.
        const bool added = m >= Modules.size();
        std::vector<PackedFile> files;
        std::vector<std::string> names;
        std::vector<std::string> originals;
        std::uint64_t installed = 0;
        for (std::string_view fileName : module.files) {
            if (stopped()) {
                return 1;
            }
            const std::string name(fileName);
            if (!validEntryName(name)) {
                err << "velumi-pack: " << name << " cannot go into an archive: a name there is 1 "
                    << "to 12 letters, digits, '.', '-' or '_'\n";
                // Counted but not fatal here, so that one run reports all such names; the run
                // fails after the loop.
                ++failures;
                continue;
            }
            std::string path = options.from + "/" + name;
            std::string bytes;
            if (!readFile(path, bytes)) {
                // An added commentary has no word index.
                if (!added) {
                    missing.push_back(name);
                }
                continue;
            }
            PackedFile file;
            file.name = name;
            dosDateTime(fileTimeOf(path), file.date, file.time);
            // Must come before bytes is moved into originals below, as must the count of installed
            // bytes.
            packFileData(bytes, file);
            installed += bytes.size();
            files.push_back(std::move(file));
            names.push_back(name);
            originals.push_back(std::move(bytes));
        }
        if (files.empty()) {
            continue;
        }
        // The reader program lies beside the archives, not in one, so its size is counted with the
        // first module.
        if (m == 0) {
            struct stat st {};
            std::string reader = options.from + "/" + std::string(ReaderProgram);
            if (::stat(reader.c_str(), &st) == 0) {
                installed += static_cast<std::uint64_t>(st.st_size);
            }
        }
        const std::string stream = archiveStream(files, options.volumeSize);
        const std::string first = staging + "/" + std::string(module.archive);
        int count = 0;
        // A stream of 5000 bytes with volumes of 2048 gives 2048, 2048 and 904 bytes, and count
        // ends at 3. substr() shortens the last piece by itself.
        for (std::uint64_t at = 0; at < stream.size(); at += options.volumeSize, ++count) {
            if (stopped()) {
                return 1;
            }
            std::string path = volumePath(first, count);
            if (!writeFile(staging, fs::path(path).filename().string(),
                           stream.substr(at, options.volumeSize))) {
                err << "velumi-pack: cannot write " << path << "\n";
                return 1;
            }
            volumes.emplace_back(fs::path(path).filename().string(), count);
        }
        std::string scratch = staging + "/check-" + volumeBase(module);
        if (stopped()) {
            return 1;
        }
        // A module that does not read back fails the run, but the others are still checked and
        // reported.
        if (!checkArchive(first, scratch, names, originals, err)) {
            ++failures;
            continue;
        }
        // Removed now rather than at the end, so that the extracted copies of all modules do not
        // fill the disk together.
        fs::remove_all(scratch, ec);
        int compressed = 0;
        for (const PackedFile& file : files) {
            compressed += file.compressed ? 1 : 0;
        }
        out << "velumi-pack: " << module.archive << " " << module.tag << ": " << files.size()
            << " files (" << compressed << " compressed), " << installed << " bytes installed, "
            << stream.size() << " in " << count << (count == 1 ? " volume\n" : " volumes\n");
        // One line per module: tag and installed bytes, and for an added version its title as
        // well.
        packingList += std::string(module.tag) + " " + std::to_string(installed) +
                       (added ? " " + std::string(module.title) : "") + "\n";
    }
    if (failures > 0) {
        return 1;
    }
    if (packingList.empty()) {
        err << "velumi-pack: nothing to pack in " << options.from << "\n";
        return 1;
    }

    // A disk directory is made here or is one already: a link in its place
    // would lead the media somewhere else.
    auto placeOf = [&](int volume) {
        if (!options.disks) {
            return options.out;
        }
        // Volumes count from 0 and disks from 1, so volume 0 goes to disk1. An empty result means
        // failure.
        std::string dir = options.out + "/disk" + std::to_string(volume + 1);
        ::mkdir(dir.c_str(), 0777);
        struct stat st {};
        // The result of mkdir() is not looked at, since the directory may exist already; lstat()
        // decides, and it does not follow a link.
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            err << "velumi-pack: " << dir << " is not a directory, so no volume goes there\n";
            return std::string();
        }
        return dir;
    };
    // Makes and checks the directories before anything old is removed, so that a bad one ends the
    // run while the earlier media are still there.
    for (const auto& entry : volumes) {
        if (placeOf(entry.second).empty()) {
            return 1;
        }
    }
    // The last look at the stop flag. What follows replaces the old media and runs to its end, as
    // a stop halfway would leave neither set complete.
    if (stopped()) {
        return 1;
    }
    // The checksum list: every volume as written, and the files beside them.
    std::map<std::string, std::string> digests;
    auto digestOf = [&](const std::string& path, const std::string& name) {
        // The digest is taken from the file read back, not from the bytes in memory, so it covers
        // what really reached the disk.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        std::optional<std::string> digest;
        if (fd.get() >= 0) {
            digest = sha256OfFile(fd.get());
        }
        if (!digest) {
            err << "velumi-pack: cannot read " << path << " back: " << std::strerror(errno)
                << "\n";
            return false;
        }
        digests[name] = *digest;
        return true;
    };
    for (const auto& entry : volumes) {
        if (!digestOf(staging + "/" + entry.first, entry.first)) {
            return 1;
        }
    }
    // Before the moves, not after: the new volumes have names of the same pattern and would be
    // deleted with the old ones.
    removeOldMedia(options.out);
    for (const auto& [name, volume] : volumes) {
        // Asked again although checked above, since the directory may have changed in the
        // meantime.
        std::string place = placeOf(volume);
        if (place.empty()) {
            return 1;
        }
        fs::rename(staging + "/" + name, place + "/" + name, ec);
        if (ec) {
            err << "velumi-pack: cannot move " << name << " into place: " << ec.message() << "\n";
            return 1;
        }
    }
    // What exists once per set goes beside volume 0: into disk1, or into the media directory
    // itself without --disks.
    const std::string firstDisk = placeOf(0);
    if (firstDisk.empty()) {
        return 1;
    }
    if (!writeFile(firstDisk, "packing.lst", packingList)) {
        err << "velumi-pack: cannot write " << firstDisk << "/packing.lst\n";
        return 1;
    }
    digestOf(firstDisk + "/packing.lst", "packing.lst");
    for (const char* program : {"velumi", "installer"}) {
        // A program that cannot be copied is reported by copyProgram() and gets no checksum, but
        // the run goes on.
        if (copyProgram(program, options.from, firstDisk, err)) {
            digestOf(firstDisk + "/" + program, program);
        }
    }
    // Beside the media, a file of its own: the archives stay as they are.
    if (!writeFile(firstDisk, ChecksumListName, checksumListText(digests))) {
        err << "velumi-pack: cannot write " << firstDisk << "/" << ChecksumListName << "\n";
        return 1;
    }
    // What the installed directory holds beyond the modules and the programs is
    // named, so that nothing is left off the media unnoticed; the user's own
    // topics and the marker belong to an installation, not to its media.
    std::vector<std::string> leftOut;
    for (const auto& item : fs::directory_iterator(options.from, ec)) {
        std::string name = item.path().filename().string();
        bool known = name[0] == '.' || name == "velumi" || name == "installer" ||
                     name == "VELUMI.SAF" || name == "velumi.files" || name == "velumi.UTL" ||
                     name == "velumi.UTX";
        // A name that a module lists counts as known, even if its file was refused or could not be
        // read, as that is reported elsewhere.
        for (const ModuleInfo* module : all) {
            known = known || std::find(module->files.begin(), module->files.end(), name) !=
                                 module->files.end();
        }
        if (!known) {
            leftOut.push_back(item.is_directory() ? name + "/" : name);
        }
    }
    // A directory is read in no fixed order; sorting keeps the message the same from run to run.
    std::sort(leftOut.begin(), leftOut.end());
    if (!leftOut.empty()) {
        err << "velumi-pack: in " << options.from << " but in no module, so not packed:";
        for (const std::string& name : leftOut) {
            err << " " << name;
        }
        err << "\n";
    }
    // Like the names left out above, this is a notice and leaves the result at 0.
    if (!missing.empty()) {
        err << "velumi-pack: not in " << options.from << ", so not packed:";
        for (const std::string& name : missing) {
            err << " " << name;
        }
        err << "\n";
    }
    out << "velumi-pack: media in " << options.out
        << (options.disks ? " (disk1/, disk2/, ...)\n" : "\n");
    return 0;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    const char* usage =
        "usage: velumi-pack [--volume-size BYTES] [--disks] --out MEDIA-DIR INSTALLED-DIR\n";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            out << usage
                << "Makes the install media of an installed directory: one archive per module\n"
                   "in volumes, packing.lst and the installer beside them.\n"
                   "  --out MEDIA-DIR      the directory to write the media into\n"
                   "  --volume-size BYTES  the size of one volume (at first 1457664, at least\n"
                   "                       2048)\n"
                   "  --disks              volume n of every module into disk<n+1>/\n"
                   "  --help               show this text\n"
                   "  --version            show the version\n";
            return 0;
        }
        if (arg == "--version") {
            out << "velumi-pack (Versalume) " << VersalumeVersion << "\n";
            return 0;
        }
        if (arg == "--disks") {
            options.disks = true;
        } else if ((arg == "--out" || arg == "--volume-size") && i + 1 < args.size()) {
            // Takes the next argument as the value. An option that stands last has none and is
            // reported as unknown below.
            const std::string& value = args[++i];
            if (arg == "--out") {
                options.out = value;
            } else {
                char* end = nullptr;
                options.volumeSize = std::strtoull(value.c_str(), &end, 10);
                // The whole value must be a number: "12k" stops at the k and is refused. An empty
                // value needs its own test, as strtoull() would read it as 0. The range is left to
                // packMedia().
                if (value.empty() || *end != '\0') {
                    err << "velumi-pack: not a size: " << value << "\n" << usage;
                    return 2;
                }
            }
        } else if (!arg.empty() && arg[0] != '-' && options.from.empty()) {
            // Taken once; a second directory falls through to the unknown arguments.
            options.from = arg;
        } else {
            err << "velumi-pack: unknown argument " << arg << "\n" << usage;
            return 2;
        }
    }
    if (options.from.empty() || options.out.empty()) {
        err << usage;
        return 2;
    }
    return packMedia(options, out, err);
}

}  // namespace pack
