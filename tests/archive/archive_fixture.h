#pragma once
// Archives for tests: files packed as velumi-pack packs them, written as
// volumes into a directory, and a message sink that records what the user is
// shown and lets a test act at a prompt before it answers.

#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/extract.h"
#include "common/messages.h"
#include "tests/support/temp_dir.h"
#include "tools/pack/pack.h"

namespace archivetest {

// A packed file with the given bytes, dated 3 March 1999 14:30:10 local time.
inline pack::PackedFile packed(const std::string& name, const std::string& bytes,
                               bool compress = true) {
    pack::PackedFile file;
    file.name = name;
    file.date = static_cast<std::uint16_t>(((1999 - 1980) << 9) | (3 << 5) | 3);
    file.time = static_cast<std::uint16_t>((14 << 11) | (30 << 5) | 5);
    if (compress) {
        pack::packFileData(bytes, file);
    } else {
        file.size = static_cast<std::uint32_t>(bytes.size());
        file.data = bytes;
    }
    return file;
}

// Bytes that compress well, and bytes that do not.
inline std::string text(std::size_t size) {
    std::string out;
    const std::string verse = "In the beginning God created the heaven and the earth. ";
    while (out.size() < size) {
        out += verse;
    }
    out.resize(size);
    return out;
}

inline std::string noise(std::size_t size, unsigned seed = 1) {
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

// Writes the stream cut into volumes of volumeSize bytes: dir/base.000, .001, ...
// Returns the path of the first volume.
inline std::string writeVolumes(const std::string& dir, const std::string& base,
                                const std::string& stream, std::size_t volumeSize) {
    const std::string first = dir + "/" + base + ".000";
    int n = 0;
    for (std::size_t at = 0; at < stream.size(); at += volumeSize, ++n) {
        std::ofstream out(volumePath(first, n), std::ios::binary);
        out << stream.substr(at, volumeSize);
    }
    return first;
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Extracts the archive and, when that succeeds, moves its files into place as
// an installation does once every module is read.
inline int installArchive(const std::string& first, const std::string& target) {
    int code = extractArchive(first, target);
    std::string failure;
    if (code == 0 && !commitInstallation(failure)) {
        return 255;
    }
    return code;
}

struct Shown {
    std::string caption;
    int style;
    std::string text;
};

// The message sink while it lives. Each message is recorded; then the next
// step, if any, runs and gives the answer; without steps OK is answered, and
// Cancel to an OK/Cancel prompt (a user who has no further diskette).
class Prompts {
  public:
    using Step = std::function<int()>;
    Prompts() {
        setMessageSink(
            [this](MessageOwner, const std::string& caption, int style, const std::string& text) {
                shown.push_back({caption, style, text});
                if (!steps_.empty()) {
                    Step step = std::move(steps_.front());
                    steps_.pop_front();
                    return step();
                }
                return (style & 0x0F) == mb::OkCancel ? mb::IdCancel : mb::IdOk;
            });
    }
    ~Prompts() { setMessageSink(nullptr); }
    Prompts(const Prompts&) = delete;
    Prompts& operator=(const Prompts&) = delete;

    void then(Step step) { steps_.push_back(std::move(step)); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Shown& s : shown) {
            out.push_back(s.text);
        }
        return out;
    }

    std::vector<Shown> shown;

  private:
    std::deque<Step> steps_;
};

// A fresh installation reading from a fixed disk (or removable media).
class Installation {
  public:
    explicit Installation(bool removable = false) {
        resetInstallation();
        setRemovableTest([removable](const std::string&) { return removable; });
        setModuleLabel("\"Test Module\"");
    }
    ~Installation() {
        setRemovableTest(nullptr);
        setProgressHook(nullptr);
        resetInstallation();
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
};

}  // namespace archivetest

// The install media of the real data set (VELUMI_DATA_DIR), with the installer
// of this build beside them. ./test makes them once for every test that reads
// them (the CTest fixture names the directory in VELUMI_TEST_MEDIA); a test
// program run by hand packs its own, removed when it ends. Read-only: a test
// that changes media works on a copy (copyRealMedia).
inline const std::string& realMedia() {
    static const char* given = std::getenv("VELUMI_TEST_MEDIA");
    if (given && *given) {
        static const std::string path = given;
        return path;
    }
    static TempDir own;
    static const std::string path = own.file("media");
    static const bool made = [] {
        std::ostringstream out, err;
        if (pack::run({"--out", path, VELUMI_DATA_DIR}, out, err) != 0) {
            return false;
        }
#ifdef VELUMI_INSTALLER_PROGRAM
        std::error_code ec;
        std::filesystem::copy_file(VELUMI_INSTALLER_PROGRAM, path + "/installer", ec);
        return !ec;
#else
        return true;
#endif
    }();
    EXPECT_TRUE(made) << "cannot pack the media of " << VELUMI_DATA_DIR;
    return path;
}

// A copy of the real media in to (a directory that does not exist yet).
inline void copyRealMedia(const std::string& to) {
    std::error_code ec;
    std::filesystem::copy(realMedia(), to, std::filesystem::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << "cannot copy the media to " << to << ": " << ec.message();
}
