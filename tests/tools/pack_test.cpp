// velumi-pack: the media it makes from an installed directory read back as the
// installer reads them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "archive/archive_reader.h"
#include "archive/checksums.h"
#include "archive/extract.h"
#include "archive/modules.h"
#include "common/lzw.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/data_set.h"
#include "tests/support/temp_dir.h"
#include "tools/pack/pack.h"

namespace {

namespace fs = std::filesystem;
using namespace archivetest;
using testing::ElementsAre;
using testing::HasSubstr;

// The data set the build names, read by the tests that need real files. The other tests make a
// small install of their own in a temporary directory.
const std::string Data = VELUMI_DATA_DIR;

// Runs the packer inside the test process and returns its exit code. Its standard output is
// dropped. The text of err is replaced, not appended to, so one string can serve several runs in a
// row.
int packInto(const std::vector<std::string>& args, std::string* err = nullptr) {
    std::ostringstream out, errors;
    int code = pack::run(args, out, errors);
    if (err) {
        *err = errors.str();
    }
    return code;
}

// A small installed directory: the base module's KJV files and one translation.
void smallInstall(const TempDir& dir) {
    // Each file ends in its own suffix, so two files of equal body still differ and a mix-up
    // between them would show. The kjv files are text, which compresses, and the darby files are
    // noise, which does not.
    fs::create_directories(dir.file("from"));
    for (const char* suffix : {".nam", ".ref", ".vnx", ".wnx", ".wlc", ".msk", ".bnm"}) {
        dir.write(std::string("from/kjv") + suffix, text(3000) + suffix);
        dir.write(std::string("from/darby") + suffix, noise(2500) + suffix);
    }
    dir.write("from/velumi", "#!/bin/sh\n");
    dir.write("from/installer", "#!/bin/sh\n");
    // 4000 bytes of noise cannot shrink, so this file alone is more than one volume of 2500 or
    // 3000 bytes can hold. The tests of split archives count on that.
    dir.write("from/velumi-cli", noise(4000));
}

// Keys are paths relative to dir, so the maps of two directories can be compared with one another.
// One comparison then covers names and contents together. Directories themselves are not recorded.
std::map<std::string, std::string> filesIn(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        if (item.is_regular_file()) {
            out[fs::relative(item.path(), dir).string()] = readAll(item.path().string());
        }
    }
    return out;
}

TEST(Pack, InstalledDataSetRoundTripsByteForByte) {
    REQUIRE_REAL_DATA(exists(Data + "/kjv.ref"), "kjv in " + Data);
    TempDir dir;
    ASSERT_EQ(packInto({"--out", dir.file("media"), Data}), 0);
    Installation installation;
    Prompts prompts;
    // The list is read once, before the loop, and each module's line is then looked for in it.
    std::string packing = readAll(dir.file("media/packing.lst"));
    for (std::size_t m = 0; m < Modules.size(); ++m) {
        SCOPED_TRACE(Modules[m].archive);
        ASSERT_EQ(installArchive(dir.file("media/" + std::string(Modules[m].archive)),
                                 dir.file("installed")),
                  0);
        // The size listed for the first module also counts the velumi program, which lies beside
        // the archives on the media. It is therefore added here and not met among the module's
        // files below.
        std::uint64_t size = m == 0 ? fs::file_size(Data + "/velumi") : 0;
        for (std::string_view fileName : Modules[m].files) {
            const std::string name(fileName);
            // A file the data set lacks is neither compared nor counted, so the expected size is
            // that of the files really packed.
            if (exists(Data + "/" + name)) {
                EXPECT_EQ(readAll(dir.file("installed/" + name)), readAll(Data + "/" + name))
                    << name;
                size += fs::file_size(Data + "/" + name);
            }
        }
        // The newline after the number matters: without it a size of 120 would also be found in a
        // listed 1200.
        EXPECT_THAT(packing,
                    HasSubstr(std::string(Modules[m].tag) + " " + std::to_string(size) + "\n"));
    }
    // With neither --disks nor --volume-size, installing must never ask for another diskette.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(readAll(dir.file("media/velumi")), readAll(Data + "/velumi"));
    // The program must come out of the archive still executable by its owner, which comparing
    // bytes would not show.
    EXPECT_NE(fs::status(dir.file("installed/velumi-cli")).permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

// Packs one install twice into different places, so neither the output path nor the moment of the
// run may leave a trace in the media.
TEST(Pack, SameInputGivesTheSameBytes) {
    TempDir dir;
    smallInstall(dir);
    ASSERT_EQ(packInto({"--volume-size", "3000", "--out", dir.file("one"), dir.file("from")}), 0);
    ASSERT_EQ(packInto({"--volume-size", "3000", "--out", dir.file("two"), dir.file("from")}), 0);
    auto one = filesIn(dir.file("one"));
    EXPECT_EQ(one, filesIn(dir.file("two")));
    // Volumes count from 000, so this name proves at least three of them and the comparison above
    // covered a split archive.
    EXPECT_TRUE(one.count("vl12base.002"));
    // A second run into the same place leaves no volume of the first behind.
    ASSERT_EQ(packInto({"--out", dir.file("one"), dir.file("from")}), 0);
    // The last run had no --volume-size and makes a single base volume, so a vl12base.001 found
    // here could only be left over from the first run.
    EXPECT_FALSE(exists(dir.file("one/vl12base.001")));
}

TEST(Pack, DisksHoldOneVolumeOfEachModuleAndInstallByPrompts) {
    TempDir dir;
    smallInstall(dir);
    ASSERT_EQ(packInto({"--disks", "--volume-size", "2500", "--out", dir.file("media"),
                        dir.file("from")}),
              0);
    auto disk1 = filesIn(dir.file("media/disk1"));
    EXPECT_TRUE(disk1.count("packing.lst") && disk1.count("velumi") && disk1.count("installer"));
    EXPECT_TRUE(disk1.count("vl12base.000") && disk1.count("vl12drby.000"));
    EXPECT_TRUE(exists(dir.file("media/disk2/vl12base.001")));
    // Volume n of the base archive lies on disk n + 1. With disks at 1 the loop looks for volume 1
    // on disk2, and it ends at the first disk without its volume. Only the base archive is
    // counted.
    int disks = 1;
    while (exists(dir.file("media/disk" + std::to_string(disks + 1) + "/" +
                           volumePath("vl12base.000", disks)))) {
        ++disks;
    }
    // Three disks mean at least two prompts, so their order is tested too.
    ASSERT_GE(disks, 3);
    // The small install has no Weymouth files, and a module with nothing packed must not be
    // offered in the list.
    EXPECT_EQ(readAll(dir.file("media/disk1/packing.lst")).find("Weymouth"), std::string::npos);

    // The drive shows one diskette at a time; each prompt puts the next one in.
    std::string drive = dir.file("drive");
    fs::copy(dir.file("media/disk1"), drive);
    Installation installation(true);
    Prompts prompts;
    for (int disk = 2; disk <= disks; ++disk) {
        // The disk number is captured by value because the lambda runs later, during the install,
        // when the loop variable has moved on. The names caught by reference outlive the install.
        prompts.then([&, disk] {
            // The old diskette is emptied out first, so the installer can find only the volume it
            // has just asked for.
            fs::remove_all(drive);
            fs::copy(dir.file("media/disk" + std::to_string(disk)), drive);
            return mb::IdOk;
        });
    }
    ASSERT_EQ(installArchive(drive + "/vl12base.000", dir.file("installed")), 0);
    std::vector<std::string> expected;
    // Disk 1 is in the drive from the start, so the first number asked for is 2. Three disks give
    // two prompts, for 2 and 3.
    for (int disk = 2; disk <= disks; ++disk) {
        expected.push_back("Please insert \"Test Module\" diskette number " + std::to_string(disk) +
                           " into the disk drive");
    }
    EXPECT_EQ(prompts.texts(), expected);
    EXPECT_EQ(readAll(dir.file("installed/kjv.ref")), readAll(dir.file("from/kjv.ref")));
}

TEST(Pack, MissingFilesAreNamed) {
    TempDir dir;
    smallInstall(dir);
    std::string err;
    ASSERT_EQ(packInto({"--out", dir.file("media"), dir.file("from")}, &err), 0);
    EXPECT_THAT(err, HasSubstr("not packed: mhenry.nam"));
    // Matching the names as one string also checks that they follow in this order with single
    // spaces, running on from one module's files into the next one's.
    EXPECT_THAT(
        err,
        HasSubstr("velumi.hlp velumi.html help-win.png help-vse.png help-abt.png weymouth.nam"));
    // A directory, a stray file and velumi.UTL are added. The expected line goes from notes.txt to
    // pictures/, marked by its slash, and ends there, so velumi.UTL must not be reported.
    fs::create_directories(dir.file("from/pictures"));
    dir.write("from/notes.txt", "");
    dir.write("from/velumi.UTL", "");
    ASSERT_EQ(packInto({"--out", dir.file("media"), dir.file("from")}, &err), 0);
    EXPECT_THAT(err, HasSubstr("in no module, so not packed: notes.txt pictures/\n"));
    // An input directory that does not exist ends with 1, while an argument that cannot be used,
    // as on the next line, ends with 2.
    EXPECT_EQ(packInto({"--out", dir.file("media"), dir.file("nothing")}, &err), 1);
    EXPECT_EQ(packInto({"--volume-size", "0", "--out", dir.file("m"), dir.file("from")}), 2);
}

TEST(Pack, LinksPlantedInTheOutputDirectoryAreReplacedNotWrittenThrough) {
    TempDir dir;
    smallInstall(dir);
    // Any write that followed one of the links would change this text, which is checked after the
    // run.
    dir.write("victim", "keep");
    fs::create_directories(dir.file("media"));
    for (const char* name : {"packing.lst", "velumi", "installer"}) {
        fs::create_symlink(dir.file("victim"), dir.file(std::string("media/") + name));
    }
    fs::create_directories(dir.file("elsewhere"));
    fs::create_symlink(dir.file("elsewhere"), dir.file("media/disk1"));
    // Without --disks the links give way to the media's own files.
    ASSERT_EQ(packInto({"--out", dir.file("media"), dir.file("from")}), 0);
    EXPECT_EQ(readAll(dir.file("victim")), "keep");
    // A name that is missing would pass this check too, so the line after the loop reads the
    // packing list and finds real content in it.
    for (const char* name : {"packing.lst", "velumi", "installer"}) {
        EXPECT_FALSE(fs::is_symlink(dir.file(std::string("media/") + name))) << name;
    }
    EXPECT_THAT(readAll(dir.file("media/packing.lst")), HasSubstr("\"Base Module\""));
    // With --disks a link in a disk's place leads nowhere.
    std::string err;
    // The run without --disks left the disk1 link where it was. This run needs a directory of that
    // name and must fail instead of following the link.
    EXPECT_EQ(packInto({"--disks", "--out", dir.file("media"), dir.file("from")}, &err), 1);
    EXPECT_THAT(err, HasSubstr(dir.file("media/disk1") + " is not a directory"));
    EXPECT_TRUE(fs::is_empty(dir.file("elsewhere")));
    // The scratch directory must be gone even after the run that failed.
    for (const auto& item : fs::directory_iterator(dir.file("media"))) {
        EXPECT_EQ(item.path().filename().string().find(".velumi-pack"), std::string::npos);
    }
}

TEST(Pack, FilesAreStoredWhenCompressionCannotServe) {
    struct Case {
        const char* what;
        std::string bytes;
        bool compressed;
    };
    // Three cases are stored for different reasons: noise does not get smaller, the long run makes
    // strings the expander could not follow, and an empty file has nothing to save. The check
    // below uses the long run by its index, 3, so the order matters.
    const std::vector<Case> cases = {
        {"text", text(50000), true},
        {"noise", noise(50000), false},
        {"a short run", std::string(100000, '\0'), true},
        // One run this long would need strings beyond the expander's chain limit.
        {"a run beyond the chain limit", std::string(9000000, '\0'), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        pack::PackedFile file;
        pack::packFileData(c.bytes, file);
        EXPECT_EQ(file.compressed, c.compressed) << c.what;
        // The size recorded is that of the original bytes, whether or not the data was compressed.
        EXPECT_EQ(file.size, c.bytes.size()) << c.what;
        if (!file.compressed) {
            EXPECT_EQ(file.data, c.bytes) << c.what;
        }
    }
    // Compresses the long run directly, past packFileData, to show why it was refused. On a run,
    // each LZW string is one byte longer than the last, so n codes cover n(n+1)/2 bytes: 4242
    // codes cover 8999403 of the 9000000, with strings longer than 4000.
    std::string stream;
    MemorySource source(cases[3].bytes.data(), cases[3].bytes.size());
    StringSink sink(stream);
    lzwCompress(source, sink);
    EXPECT_GT(pack::longestLzwString(stream), 4000u);
}

}  // namespace

namespace {

TEST(Pack, EveryModuleFileNameFitsAnArchiveEntry) {
    int names = 0;
    for (const ModuleInfo& module : Modules) {
        for (std::string_view name : module.files) {
            EXPECT_TRUE(validEntryName(name)) << name << " cannot be an entry name";
            ++names;
        }
        EXPECT_LE(module.files.size(), 25u);  // an archive holds 25 files at most
    }
    // Empty module tables would pass the loop without checking anything, so a least number of
    // names is asked for.
    EXPECT_GE(names, 40);
}

}  // namespace

namespace {

TEST(Pack, AVolumeSizeTooSmallToHoldTheDirectoryIsRefused) {
    TempDir dir;
    smallInstall(dir);
    // 2047 and 2048 stand on either side of the limit. All cases write to the same directory, so
    // the accepted size must come last: its volume would otherwise break the check that a refused
    // run wrote none.
    const struct {
        const char* size;
        int code;
    } cases[] = {{"0", 2}, {"1", 2}, {"2047", 2}, {"2048", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string err;
        EXPECT_EQ(packInto({"--volume-size", c.size, "--out", dir.file("media"), dir.file("from")},
                           &err),
                  c.code);
        if (c.code == 2) {
            EXPECT_THAT(err, HasSubstr("the volume size must be 2048 to 4294967295 bytes"));
            EXPECT_FALSE(exists(dir.file("media/vl12base.000")));
        }
    }
}

TEST(Pack, AChecksumListBesideTheMediaNamesEveryFileOfThem) {
    // Three messages with well-known SHA-256 digests: no data at all, "abc", and a million times
    // the letter a.
    EXPECT_EQ(Sha256().hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Sha256 abc;
    abc.add("abc", 3);
    EXPECT_EQ(abc.hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 million;
    const std::string as(1000, 'a');
    // The million letters go in as 1000 pieces of 1000. A piece is 15 blocks of 64 bytes and 40
    // bytes more, so the digest must carry unfinished blocks from one call to the next.
    for (int i = 0; i < 1000; ++i) {
        million.add(as.data(), as.size());
    }
    EXPECT_EQ(million.hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

    TempDir dir;
    smallInstall(dir);
    for (bool disks : {false, true}) {
        SCOPED_TRACE(disks);
        const std::string media = dir.file(disks ? "disks" : "media");
        std::vector<std::string> args = {"--volume-size", "3000", "--out", media, dir.file("from")};
        if (disks) {
            args.insert(args.begin(), "--disks");
        }
        ASSERT_EQ(packInto(args), 0);
        // A set of disks has one list, on the first disk, which names the files of all of them.
        const std::string first = disks ? media + "/disk1" : media;
        std::map<std::string, std::string> listed;
        ASSERT_TRUE(parseChecksumList(readAll(first + "/SHA256SUMS"), listed));
        std::vector<std::string> names, files;
        for (const auto& [name, digest] : listed) {
            names.push_back(name);
        }
        for (const auto& [path, bytes] : filesIn(media)) {
            const std::string name = fs::path(path).filename().string();
            // The list cannot hold its own digest, so it is the one file left out of the
            // comparison.
            if (name != "SHA256SUMS") {
                files.push_back(name);
            }
        }
        // The listed names come sorted from a map, but these were gathered in order of path, disk
        // by disk, and need sorting by bare name.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(names, files);
        EXPECT_TRUE(listed.count("vl12base.001") && listed.count("velumi") &&
                    listed.count("packing.lst"));
        // sha256sum itself agrees with every line.
        std::string check = "cd '" + first + "' && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1";
        // On a set of disks the list also names files that lie on the other disks, which sha256sum
        // would not find inside disk1.
        if (!disks) {
            EXPECT_EQ(std::system(check.c_str()), 0);
        }
    }
}

// velumi-pack as a process, stopped while it works on the real data set.
TEST(PackProgram, StoppedByASignalItLeavesNothingAndEndsByTheSignal) {
    ASSERT_TRUE(exists(Data + "/kjv.ref")) << "no data set in " << Data;
    // Each signal gets a fresh directory and a fresh process, so nothing left by the first round
    // can pass for the work of the second.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const std::string media = dir.file("media");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child may leave only through exec or _exit. If it returned into the test, its copy
        // of the TempDir would be destroyed as well and would take the directory from under the
        // parent.
        if (child == 0) {
            if (!::freopen("/dev/null", "w", stdout) || !::freopen("/dev/null", "w", stderr)) {
                ::_exit(127);
            }
            ::execl(VELUMI_PACK_PROGRAM, "velumi-pack", "--out", media.c_str(), Data.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Once its scratch directory is there, it is stopped.
        bool working = false;
        // Up to 3000 looks with 2 ms between them, so the program has about six seconds to get
        // started.
        for (int wait = 0; wait < 3000 && !working; ++wait) {
            // The media directory may not exist yet. With an error code the iterator then comes
            // back empty instead of throwing, and the next round looks again.
            std::error_code ec;
            for (const auto& item : fs::directory_iterator(media, ec)) {
                working = working || item.path().filename().string().rfind(".velumi-pack-", 0) == 0;
            }
            if (!working) {
                ::usleep(2000);
            }
        }
        // This must not be an ASSERT: the child has still to be stopped and waited for when no
        // scratch directory was seen.
        EXPECT_TRUE(working);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The process has to be ended by the signal itself. An ordinary exit with some failure
        // code would not count.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        std::vector<std::string> left;
        std::error_code ec;
        // If the program removed the media directory as well, the iterator is empty and the check
        // still holds.
        for (const auto& item : fs::directory_iterator(media, ec)) {
            left.push_back(item.path().filename().string());
        }
        EXPECT_THAT(left, testing::IsEmpty());
    }
}

}  // namespace
