// Any bytes as an archive: the first bytes choose how the rest is cut into
// volumes, and the volumes are extracted into a fresh temporary directory. The
// extraction ends with 0, 1 or 255, never writes outside the target, and on a
// failure leaves nothing behind (the target it made included).

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/extract.h"
#include "common/lzw.h"
#include "common/messages.h"
#include "fuzz/fuzz_scratch.h"

namespace {

struct ChainTooLong {};

std::string scratch() {
    static const std::string dir = fuzzScratchDir("archive");
    return dir;
}

// Entries of dir other than the ones allowed; removes them all.
int clearDir(const std::string& dir, bool keepVolumes, int& others) {
    int count = 0;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        return 0;
    }
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string path = dir + "/" + name;
        if (name == "out") {
            int inside = 0;  // whatever the archive made in the target is fine here
            count += clearDir(path, false, inside);
            ::rmdir(path.c_str());
            continue;
        }
        if (!(keepVolumes && name.rfind("vl12fuzz.", 0) == 0)) {
            ++others;
        }
        ::unlink(path.c_str());
        ++count;
    }
    ::closedir(d);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const bool removable = data[0] & 1;
    std::size_t volumeSize = 1 + (((data[0] << 8) | data[1]) % 4096);
    data += 2;
    size -= 2;
    while (size / volumeSize > 300) {
        volumeSize *= 2;
    }
    // A user who has no further diskette cancels every prompt.
    setMessageSink([](MessageOwner, const std::string&, int style, const std::string&) {
        return (style & 0x0F) == mb::OkCancel ? mb::IdCancel : mb::IdOk;
    });
    setRemovableTest([removable](const std::string&) { return removable; });
    setLzwChainHook([] { throw ChainTooLong{}; });
    resetInstallation();

    const std::string dir = scratch();
    const std::string first = dir + "/vl12fuzz.000";
    int volume = 0;
    for (std::size_t at = 0; at < size; at += volumeSize, ++volume) {
        std::FILE* f = std::fopen(volumePath(first, volume).c_str(), "wb");
        std::size_t n = size - at < volumeSize ? size - at : volumeSize;
        if (f == nullptr || std::fwrite(data + at, 1, n, f) != n || std::fclose(f) != 0) {
            std::abort();
        }
    }
    int code = 0;
    bool chain = false;
    try {
        code = extractArchive(first, dir + "/out");
    } catch (const ChainTooLong&) {
        closeArchive();
        chain = true;
    }
    if (!chain && code != 0 && code != 1 && code != 255) {
        std::abort();
    }
    int others = 0;
    const std::string out = dir + "/out";
    struct stat st {};
    if (code != 0 && !chain && ::lstat(out.c_str(), &st) == 0) {
        std::abort();  // a failed extraction leaves nothing behind, not even the target it made
    }
    if (code == 0) {
        std::string failure;
        if (!commitInstallation(failure)) {
            std::abort();  // what was read whole moves into place
        }
    }
    clearDir(dir, true, others);
    if (others != 0) {
        std::abort();  // something was written beside the volumes
    }
    return 0;
}
