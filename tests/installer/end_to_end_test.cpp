// From the installed data set to a running installation, through the programs
// themselves: velumi-pack makes the media, `installer --target` installs them
// unattended, and the installed reader and velumi-cli work from there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "tests/archive/archive_fixture.h"
#include "tests/support/data_set.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/sword_fixture.h"

namespace {

namespace fs = std::filesystem;
using archivetest::exists;
using archivetest::readAll;
using testing::HasSubstr;

const std::string Data = VELUMI_DATA_DIR;

// Runs a shell command; its exit status (-1 when it did not end by itself).
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class EndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_REAL_DATA(exists(Data + "/kjv.ref"), "kjv in " + Data);
        // The installer of this build, whatever the data set directory holds.
        ASSERT_TRUE(exists(realMedia() + "/installer")) << "no installer in " << realMedia();
    }
    // The real media, or the copy a test changes.
    std::string media() const { return copied_ ? dir.file("media") : realMedia(); }
    // The media copied for this test to change.
    void changeMedia() {
        copyRealMedia(dir.file("media"));
        copied_ = true;
    }
    // The installer with args; environment (VAR=value ...) goes before it, and
    // a fault to inject brings the library that makes calls fail.
    int install(const std::string& args, const std::string& environment = "") {
        const std::string fault = environment.rfind("VELUMI_FAULT_", 0) == 0
                                      ? "LD_PRELOAD='" VELUMI_FAULT_LIBRARY "' "
                                      : "";
        return run("cd / && " + fault + environment + " HOME='" + dir.file("xdg") +
                   "' XDG_DATA_HOME='" + dir.file("xdg/data") +
                   "' XDG_CONFIG_HOME='" + dir.file("xdg/config") + "' '" + media() +
                   "/installer' " + args + " >'" + dir.file("out.log") + "' 2>'" +
                   dir.file("err.log") + "' </dev/null");
    }
    std::string errors() const { return readAll(dir.file("err.log")); }

    TempDir dir;
    bool copied_ = false;
};

TEST_F(EndToEnd, PackInstallAndRunTheInstalledPrograms) {
    const std::string target = dir.file("inst");
    ASSERT_EQ(install("--target '" + target + "' --no-menu"), 0) << errors();
    EXPECT_THAT(errors(), HasSubstr("Installation complete"));
    EXPECT_THAT(readAll(dir.file("out.log")), HasSubstr("Copying kjv.ref"));
    EXPECT_EQ(readAll(target + "/VELUMI.SAF"), "1");

    // The user topics go to the test's own data directory, the reader's
    // settings to its own configuration directory.
    const std::string user = "XDG_DATA_HOME='" + dir.file("xdg/data") + "' XDG_CONFIG_HOME='" +
                             dir.file("xdg/config") + "' ";
    EXPECT_EQ(run(user + "'" + target + "/velumi-cli' search love >'" + dir.file("love.txt") + "'"),
              0);
    std::string found = readAll(dir.file("love.txt"));
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 281);

    // The installed reader starts and keeps running, with no message shown.
    EXPECT_EQ(run("cd / && " + user + "VELUMI_MESSAGE_LOG='" + dir.file("reader.log") +
                  "' QT_QPA_PLATFORM=offscreen timeout 5 '" + target + "/velumi' >/dev/null 2>&1"),
              124);
    EXPECT_EQ(readAll(dir.file("reader.log")), "");
}

TEST_F(EndToEnd, UnattendedRunsEndWithTheDialogsExitCodes) {
    const std::string target = dir.file("inst");
    ASSERT_EQ(install("--target '" + target + "' --modules base --no-menu"), 0) << errors();
    EXPECT_FALSE(exists(target + "/darby.ref"));
    // A question is answered Yes only under --yes.
    EXPECT_EQ(install("--target '" + target + "' --modules base,darby --no-menu"), 1);
    EXPECT_THAT(errors(), HasSubstr("Overwrite?\n  -> No"));
    EXPECT_FALSE(exists(target + "/darby.ref"));
    EXPECT_EQ(install("--target '" + target + "' --modules base,darby --yes --no-menu"), 0);
    EXPECT_TRUE(exists(target + "/darby.ref"));

    for (const std::string& bad : std::vector<std::string>{"relative", dir.file("a/../b")}) {
        EXPECT_EQ(install("--target " + bad + " --no-menu"), 1);
        EXPECT_THAT(errors(), HasSubstr(bad + " is not a valid directory name. Enter the whole "
                                              "path of a directory, beginning with /."));
        EXPECT_FALSE(exists(bad));
    }
    EXPECT_EQ(install("--target '" + target + "' --modules psalms"), 1);
}

TEST_F(EndToEnd, MissingVolumeOnAFixedDiskEndsWith1) {
    changeMedia();
    fs::remove(media() + "/vl12base.003");
    const std::string target = dir.file("inst");
    EXPECT_EQ(install("--target '" + target + "' --no-menu"), 1);
    EXPECT_THAT(errors(), HasSubstr("I'm sorry but " + media() +
                                    "/vl12base.003 seems to be missing and therefore the "
                                    "installation cannot complete."));
    EXPECT_FALSE(exists(target));
}

TEST_F(EndToEnd, DiskFullEndsWith1AndLeavesNothingBehind) {
    // Files may grow to 2 MB only; the signal that would end the program is
    // ignored. The reader program is larger, so the base module stops while
    // it is copied; the translations alone stop inside an archive.
    for (const char* modules : {"base", "darby"}) {
        SCOPED_TRACE(modules);
        const std::string target = dir.file("new/inst");
        EXPECT_EQ(run("trap '' XFSZ; ulimit -f 2048; HOME='" + dir.file("xdg") +
                      "' XDG_DATA_HOME='" + dir.file("xdg") + "' '" + media() +
                      "/installer' --target '" + target + "' --modules " + modules +
                      " --yes --no-menu 2>'" + dir.file("err.log") + "' >/dev/null"),
                  1);
        EXPECT_THAT(errors(), HasSubstr("Disk full. Installation aborted"));
        EXPECT_FALSE(exists(dir.file("new")));
    }
    EXPECT_THAT(errors(), ::testing::Not(HasSubstr("velumi was not found")));
}

TEST_F(EndToEnd, DiskFullWhileCopyingTheReaderNamesTheFailure) {
    // Files may grow to 256 kB only, less than the reader program.
    ASSERT_GT(fs::file_size(media() + "/velumi"), 256u * 1024);
    EXPECT_EQ(run("trap '' XFSZ; ulimit -f 256; HOME='" + dir.file("xdg") + "' '" + media() +
                  "/installer' --target '" + dir.file("inst") + "' --modules base --no-menu 2>'" +
                  dir.file("err.log") + "' >/dev/null"),
              1);
    EXPECT_THAT(errors(), HasSubstr("Disk full. Installation aborted. (" + dir.file("inst") +
                                    "/velumi: File too large)"));
}

TEST_F(EndToEnd, AFifoInPlaceOfAVolumeIsRefusedNotWaitedFor) {
    changeMedia();
    fs::remove(media() + "/vl12base.002");
    ASSERT_EQ(::mkfifo((media() + "/vl12base.002").c_str(), 0600), 0);
    const std::string target = dir.file("inst");
    EXPECT_EQ(run("timeout 60 '" + media() + "/installer' --target '" + target + "' --no-menu 2>'" +
                  dir.file("err.log") + "' >/dev/null </dev/null"),
              255);
    EXPECT_THAT(errors(), HasSubstr(media() + "/vl12base.002 is not a file, so it cannot be read "
                                              "as a volume of the archive."));
    EXPECT_FALSE(exists(target));
}

TEST_F(EndToEnd, UninstallRemovesWhatTheInstallationPutThereAndKeepsTheUserTopics) {
    // A long path with a space and a letter beyond ASCII.
    const std::string parent = dir.file("My Bible \xC3\xA9/" + std::string(90, 'x'));
    const std::string target = parent + "/velumi";
    ASSERT_EQ(install("--target '" + target + "'"), 0) << errors();
    const std::string entry = dir.file("xdg/data/applications/velumi-versalume.desktop");
    const std::string icon = dir.file("xdg/data/icons/hicolor/48x48/apps/velumi-book.png");
    ASSERT_TRUE(exists(entry));
    ASSERT_TRUE(exists(icon));
    // The user keeps topics beside the installation, and a file of their own.
    ASSERT_EQ(run("cd / && VELUMI='" + target + "' '" + target +
                  "/velumi-cli' mytopic add Grace >/dev/null"),
              0);
    std::ofstream(target + "/notes.txt") << "mine";
    const std::string topics = readAll(target + "/velumi.UTL");

    const std::string uninstall = "--uninstall --target '" + target + "'";
    EXPECT_EQ(install(uninstall), 1) << "answered No without --yes";
    EXPECT_THAT(errors(), HasSubstr("Remove Versalume from " + target + "?"));
    EXPECT_TRUE(exists(target + "/kjv.ref"));

    EXPECT_EQ(install(uninstall + " --yes"), 0) << errors();
    std::vector<std::string> left;
    for (const auto& file : fs::directory_iterator(target)) {
        left.push_back(file.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "velumi.UTL", "velumi.UTX"}));
    EXPECT_EQ(readAll(target + "/velumi.UTL"), topics);
    EXPECT_FALSE(exists(entry));
    EXPECT_FALSE(exists(dir.file("xdg/data/desktop-directories/velumi-versalume.directory")));
    EXPECT_FALSE(exists(icon));

    EXPECT_EQ(install(uninstall + " --yes"), 1);
    EXPECT_THAT(errors(), HasSubstr("No installation of Versalume was found in " + target));

    // Without anything of the user's left, the directory goes too.
    const std::string plain = dir.file("plain");
    ASSERT_EQ(install("--target '" + plain + "' --no-menu"), 0) << errors();
    EXPECT_EQ(install("--uninstall --target '" + plain + "' --yes"), 0) << errors();
    EXPECT_FALSE(exists(plain));
}

TEST_F(EndToEnd, UninstallLeavesTheMenuOfAnotherInstallation) {
    const std::string first = dir.file("first");
    const std::string second = dir.file("second");
    ASSERT_EQ(install("--target '" + first + "' --modules base --no-menu"), 0) << errors();
    ASSERT_EQ(install("--target '" + second + "' --modules base"), 0) << errors();
    EXPECT_EQ(install("--uninstall --target '" + first + "' --yes"), 0) << errors();
    EXPECT_TRUE(exists(dir.file("xdg/data/applications/velumi-versalume.desktop")));
    EXPECT_TRUE(exists(second + "/velumi"));
}

TEST_F(EndToEnd, NothingToInstallEndsWith1) {
    fs::create_directories(dir.file("bare"));
    fs::copy_file(media() + "/installer", dir.file("bare/installer"));
    EXPECT_EQ(run("'" + dir.file("bare/installer") + "' --target '" + dir.file("inst") + "' 2>'" +
                  dir.file("err.log") + "'"),
              1);
    EXPECT_THAT(errors(), HasSubstr("Nothing was found to install."));
}

// A version added from a SWORD module travels as a module of its own: packed
// from an installed directory that holds it, offered by the installer and
// installed with the rest, or alone by its base name.
TEST(EndToEndAddedVersion, IsPackedInstalledAndRead) {
    REQUIRE_REAL_DATA(exists(Data + "/kjv.ref"), "kjv in " + Data);
    TempDir dir;
    const std::string from = dir.file("from");
    const std::string media = dir.file("media");
    fs::create_directories(from);
    // The programs, the topics and one version of the data set, and the GBF module added.
    for (const char* name :
         {"velumi", "velumi-cli", "velumi.tnm", "velumi.tnx", "velumi.tlc", "kjv.nam", "kjv.ref",
          "kjv.vnx", "kjv.wnx", "kjv.wlc", "kjv.msk", "kjv.bnm"}) {
        fs::create_symlink(Data + "/" + name, from + "/" + name);
    }
    ASSERT_EQ(testdata::addGbfTestVersion(from), "");
    ASSERT_EQ(run("'" VELUMI_PACK_PROGRAM "' --out '" + media + "' '" + from + "' >'" +
                  dir.file("pack.log") + "' 2>&1"),
              0)
        << readAll(dir.file("pack.log"));
    EXPECT_THAT(readAll(dir.file("pack.log")), HasSubstr("gbftest.000 \"gbftest\": 7 files"));
    EXPECT_THAT(readAll(media + "/packing.lst"), HasSubstr("\"gbftest\" "));
    EXPECT_THAT(readAll(media + "/packing.lst"), HasSubstr(" GBF Test Bible\n"));
    fs::copy_file(VELUMI_INSTALLER_PROGRAM, media + "/installer",
                  fs::copy_options::overwrite_existing);

    auto install = [&](const std::string& args) {
        return run("cd / && XDG_DATA_HOME='" + dir.file("xdg/data") + "' XDG_CONFIG_HOME='" +
                   dir.file("xdg/config") + "' '" + media + "/installer' " + args + " >'" +
                   dir.file("out.log") + "' 2>'" + dir.file("err.log") + "' </dev/null");
    };
    const std::string target = dir.file("inst");
    ASSERT_EQ(install("--target '" + target + "' --no-menu"), 0) << readAll(dir.file("err.log"));
    for (const char* name : {"gbftest.nam", "gbftest.ref", "gbftest.vnx", "gbftest.wnx",
                             "gbftest.wlc", "gbftest.msk", "gbftest.bnm"}) {
        EXPECT_TRUE(exists(target + "/" + name)) << name;
    }
    EXPECT_EQ(
        run("VELUMI='" + dir.path() + "' '" + target +
            "/velumi-cli' --bible gbftest read 'Genesis 1:1' >'" + dir.file("read.txt") + "'"),
        0);
    EXPECT_EQ(readAll(dir.file("read.txt")),
              "Genesis 1:1 In the beginning God created the heaven and the earth.\n");
    EXPECT_EQ(run("VELUMI='" + dir.path() + "' '" + target + "/velumi-cli' versions >'" +
                  dir.file("versions.txt") + "'"),
              0);
    EXPECT_THAT(readAll(dir.file("versions.txt")), HasSubstr("gbftest\tGBF Test Bible\tbible"));

    // Named by its base name, it is installed alone beside an installation.
    fs::remove(target + "/gbftest.ref");
    ASSERT_EQ(install("--target '" + target + "' --modules gbftest --no-menu"), 0)
        << readAll(dir.file("err.log"));
    EXPECT_TRUE(exists(target + "/gbftest.ref"));

    // Its files are the installation's own: the removal takes them too, and
    // with nothing else there the directory goes.
    ASSERT_EQ(install("--uninstall --target '" + target + "' --yes"), 0)
        << readAll(dir.file("err.log"));
    EXPECT_THAT(readAll(dir.file("err.log")), testing::Not(HasSubstr("not its own")));
    EXPECT_FALSE(exists(target));
}

// ---- failures of the target, damaged media, files that are not ours ----

// Every entry of a directory with its bytes, to compare a target before and after.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(dir, ec)) {
        files[item.path().filename().string()] = readAll(item.path().string());
    }
    return files;
}

TEST_F(EndToEnd, AFailureOfTheTargetEndsWith1WithItsReasonAndPutsEverythingBack) {
    const std::string earlier = dir.file("earlier");
    ASSERT_EQ(install("--target '" + earlier + "' --no-menu"), 0) << errors();
    const auto before = snapshot(earlier);
    ASSERT_EQ(before.at("VELUMI.SAF"), "1");
    struct Case {
        const char* what;
        std::string fault;  // the environment that makes a call fail
        std::string message;
    } cases[] = {
        {"a rename into place fails", "VELUMI_FAULT_RENAME=/kjv.ref",
         "Unable to put the installed files into place ("},
        {"the new marker cannot be put in place", "VELUMI_FAULT_RENAME=/VELUMI.SAF",
         "VELUMI.SAF\" (Input/output error). Installation aborted."},
        {"writing an archive's file fails", "VELUMI_FAULT_WRITE=.kjv.wlc.velumi-",
         "Unable to write \"kjv.wlc\" (Input/output error). Installation aborted."},
        {"writing the program fails", "VELUMI_FAULT_WRITE=.velumi.velumi-",
         "Unable to copy velumi ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& target : {earlier, dir.file("first/velumi")}) {
            SCOPED_TRACE(target);
            EXPECT_EQ(install("--target '" + target + "' --yes --no-menu", c.fault), 1);
            EXPECT_THAT(errors(), HasSubstr(c.message));
            EXPECT_THAT(errors(), testing::Not(HasSubstr("Disk full")));
            EXPECT_THAT(errors(), testing::Not(HasSubstr("Installation complete")));
        }
        // The earlier installation is whole, marker and all; a first one
        // leaves nothing, not even the program or the directories it made.
        EXPECT_TRUE(snapshot(earlier) == before) << "the earlier installation changed";
        EXPECT_FALSE(exists(dir.file("first")));
    }
    // A path the file system cannot hold below the target: its own reason.
    // (a target of 4080 bytes, which the scratch file's name takes past 4095).
    std::string deep = dir.file("deep");
    while (deep.size() < 3800) {
        deep += "/" + std::string(200, 'd');
    }
    deep += "/" + std::string(4079 - deep.size(), 'e');
    ASSERT_EQ(deep.size(), 4080u);
    EXPECT_EQ(install("--target '" + deep + "' --no-menu"), 1);
    EXPECT_THAT(errors(), HasSubstr("Unable to copy velumi (" + deep + "/velumi: File name too "
                                    "long). Installation aborted."));
    EXPECT_FALSE(exists(dir.file("deep")));
}

TEST_F(EndToEnd, DamagedMediaEndWith255AndMoveNothingIntoPlace) {
    changeMedia();
    const std::string earlier = dir.file("earlier");
    ASSERT_EQ(install("--target '" + earlier + "' --modules base --no-menu"), 0) << errors();
    const auto before = snapshot(earlier);
    // 500 zeroed bytes in the middle of a Darby volume.
    const std::string volume = media() + "/vl12drby.001";
    std::string bytes = readAll(volume);
    std::fill(bytes.begin() + 700, bytes.begin() + 1200, '\0');
    std::ofstream(volume, std::ios::binary) << bytes;
    for (const std::string& target : {earlier, dir.file("first")}) {
        EXPECT_EQ(install("--target '" + target + "' --yes --no-menu"), 255);
        EXPECT_THAT(errors(), HasSubstr("The archive \"" + volume + "\" is damaged"));
    }
    EXPECT_TRUE(snapshot(earlier) == before);
    EXPECT_FALSE(exists(dir.file("first")));
    // The program file is checked too.
    std::ofstream(media() + "/velumi", std::ios::binary | std::ios::app) << "x";
    EXPECT_EQ(install("--target '" + dir.file("first") + "' --modules base --no-menu"), 255);
    EXPECT_THAT(errors(), HasSubstr("/velumi\" is damaged"));
    EXPECT_FALSE(exists(dir.file("first")));
}

TEST_F(EndToEnd, FilesThatAreNotTheInstallationsAreNeverRemoved) {
    // A directory that never held Versalume, with the user's files of names an
    // earlier release used.
    const std::string mine = dir.file("mine");
    fs::create_directories(mine);
    for (const char* name : {"read.me", "kjv.cnt", "softc.dll", "mhenry.wlc"}) {
        std::ofstream(mine + "/" + name) << "mine";
    }
    const auto before = snapshot(mine);
    EXPECT_EQ(install("--uninstall --target '" + mine + "' --yes"), 1);
    EXPECT_THAT(errors(), HasSubstr("No installation of Versalume was found in " + mine));
    EXPECT_TRUE(snapshot(mine) == before);
    // Installed there, no question is asked and the user's files stay, also
    // after the removal.
    ASSERT_EQ(install("--target '" + mine + "' --no-menu"), 0) << errors();
    EXPECT_THAT(errors(), testing::Not(HasSubstr("Overwrite?")));
    EXPECT_EQ(install("--uninstall --target '" + mine + "' --yes"), 0) << errors();
    EXPECT_THAT(errors(), HasSubstr("The files that are not its own are still there."));
    EXPECT_TRUE(snapshot(mine) == before);
}

TEST_F(EndToEnd, ATargetWhoseFilesAPackageOwnsIsRefusedAndUntouched) {
    // A package's files as dpkg's database lists them (dpkg-query reads the
    // database DPKG_ADMINDIR names), and the marker a package writes.
    const std::string target = dir.file("usr/lib/versalume");
    ASSERT_EQ(install("--target '" + target + "' --no-menu"), 0) << errors();
    fs::remove(target + "/velumi.files");  // a package's directory has no installer's list
    const std::string admin = dir.file("dpkg");
    fs::create_directories(admin + "/info");
    fs::create_directories(admin + "/updates");
    std::ofstream(admin + "/status") << "Package: versalume\nStatus: install ok installed\n"
                                        "Version: 1.2\nArchitecture: amd64\n"
                                        "Maintainer: Versalume <versalume@localhost>\n"
                                        "Description: test\n\n";
    std::string list = "/.\n" + target + "\n";
    for (const auto& item : fs::directory_iterator(target)) {
        list += item.path().string() + "\n";
    }
    std::ofstream(admin + "/info/versalume.list") << list;
    const auto before = snapshot(target);
    const std::string dpkg = "DPKG_ADMINDIR='" + admin + "'";
    for (const char* args : {"--uninstall --yes", "--yes --no-menu"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(install(std::string(args) + " --target '" + target + "'", dpkg), 1);
        EXPECT_THAT(errors(), HasSubstr(target + " holds files of the package versalume"));
        EXPECT_TRUE(snapshot(target) == before) << "the package's files changed";
    }
    // Without dpkg's word, the marker naming the package says the same.
    std::ofstream(target + "/VELUMI.SAF") << "package versalume\n";
    const auto marked = snapshot(target);
    EXPECT_EQ(install("--uninstall --yes --target '" + target + "'"), 1);
    EXPECT_THAT(errors(), HasSubstr("holds files of the package versalume"));
    EXPECT_TRUE(snapshot(target) == marked);
}

TEST_F(EndToEnd, TheInstallerTakesMinusH) {
    EXPECT_EQ(install("-h"), 0);
    EXPECT_THAT(readAll(dir.file("out.log")), HasSubstr("usage: installer"));
}

}  // namespace
