// The install flow over fuzzed media, into a target that holds an earlier
// installation. The first byte chooses whether the media count as removable,
// whether packing.lst is there (its text runs to the first NUL byte) and which
// modules are chosen; the next two the volume size; the rest is the base
// module's archive, cut into volumes. Whatever the bytes, the run ends with
// one of the installer's results; a run that fails leaves the target exactly
// as it was (the earlier installation and its marker included) and writes
// nothing beside the media; a run that succeeds leaves the marker and the
// user's own file.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/extract.h"
#include "common/lzw.h"
#include "common/messages.h"
#include "fuzz/fuzz_scratch.h"
#include "installer/desktop_menu.h"
#include "installer/install_checks.h"
#include "installer/install_flow.h"

// The desktop menu is not wanted here (menuWanted is false); nothing calls these.
bool progmanOpen(QWidget*) {
    return false;
}
void progmanCreateGroup(const std::string&) {}
void progmanAddItem(const std::string&, const std::string&) {}
bool progmanClose() {
    return false;
}

namespace {

class QuietFrontEnd final : public InstallFrontEnd {
  public:
    bool menuWanted() const override { return false; }
};

std::string root() {
    static const std::string dir = fuzzScratchDir("install");
    return dir;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        std::abort();
    }
}

std::string readFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.append(buffer, n);
        }
        std::fclose(f);
    }
    return bytes;
}

// Every entry below dir with its bytes ("/" for a directory).
void snapshot(const std::string& dir, const std::string& prefix,
              std::map<std::string, std::string>& out) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string path = dir + "/" + name;
        struct stat st {};
        ::lstat(path.c_str(), &st);
        if (S_ISDIR(st.st_mode)) {
            // Not from a literal: GCC 12 warns falsely of overlapping copies (-Wrestrict).
            out[prefix + name] = std::string(1, '/');
            snapshot(path, prefix + name + "/", out);
        } else {
            out[prefix + name] = readFile(path);
        }
    }
    ::closedir(d);
}

std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    snapshot(dir, "", out);
    return out;
}

void removeTree(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        ::unlink(dir.c_str());
        return;
    }
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") {
            removeTree(dir + "/" + name);
        }
    }
    ::closedir(d);
    ::rmdir(dir.c_str());
}

// The earlier installation: the reader, a data file, the marker and a file
// of the user's.
void earlierInstallation(const std::string& target) {
    removeTree(target);
    ::mkdir(target.c_str(), 0755);
    writeFile(target + "/velumi", "old reader");
    writeFile(target + "/kjv.ref", "old text");
    writeFile(target + "/darby.ref", "old darby");
    writeFile(target + "/VELUMI.SAF", "1");
    writeFile(target + "/velumi.files", "velumi\nkjv.ref\ndarby.ref\nvelumi.files\n");
    writeFile(target + "/notes.txt", "mine");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > 20000) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    const bool removable = flags & 1;
    const bool withList = flags & 2;
    const unsigned chosen = (flags >> 2) & 0x0F;
    std::size_t volumeSize = 1 + (((data[1] << 8) | data[2]) % 4096);
    data += 3;
    size -= 3;
    std::string rest(reinterpret_cast<const char*>(data), size);

    const std::string media = root() + "/media";
    const std::string target = root() + "/target";
    removeTree(media);
    ::mkdir(media.c_str(), 0755);
    earlierInstallation(target);
    if (withList) {
        std::size_t nul = rest.find('\0');
        writeFile(media + "/packing.lst", rest.substr(0, nul));
        rest = nul == std::string::npos ? "" : rest.substr(nul + 1);
    }
    while (rest.size() / volumeSize > 200) {
        volumeSize *= 2;
    }
    const std::string first = media + "/vl12base.000";
    int volume = 0;
    for (std::size_t at = 0; at < rest.size(); at += volumeSize, ++volume) {
        writeFile(volumePath(first, volume), rest.substr(at, volumeSize));
    }
    writeFile(media + "/velumi", "new reader");
    const auto mediaBefore = snapshot(media);
    const auto targetBefore = snapshot(target);

    setMessageSink([](MessageOwner, const std::string&, int style, const std::string&) {
        switch (style & 0x0F) {
            case mb::YesNo:
                return mb::IdYes;  // overwrite, proceed without the base module
            case mb::OkCancel:
                return mb::IdCancel;  // no further diskette
            default:
                return mb::IdOk;
        }
    });
    setRemovableTest([removable](const std::string&) { return removable; });
    setPackageQueryProgram("");  // no package manager: a query per input would be slow
    setInstallerPath(media + "/installer");
    int code = 0;
    if (readPackingList()) {
        auto& rows = modules();
        for (std::size_t m = 0; m < rows.size(); ++m) {
            rows[m].selected = rows[m].available && (chosen & (1u << m));
        }
        QuietFrontEnd frontEnd;
        code = runInstall(frontEnd, target);
        if (code != InstallRefused && code != 0 && code != 1 && code != 255) {
            std::abort();
        }
        if (code != 0 && snapshot(target) != targetBefore) {
            std::abort();  // a failed run changed the earlier installation
        }
        if (code == 0 && (readFile(target + "/VELUMI.SAF") != "1" ||
                          readFile(target + "/notes.txt") != "mine")) {
            std::abort();
        }
    }
    if (snapshot(media) != mediaBefore) {
        std::abort();  // something was written beside the volumes
    }
    // Nothing but the media and the target below the scratch root.
    auto all = snapshot(root());
    for (const auto& [name, bytes] : all) {
        if (name.rfind("media", 0) != 0 && name.rfind("target", 0) != 0) {
            std::abort();
        }
    }
    setRemovableTest(nullptr);
    setMessageSink(nullptr);
    return 0;
}
