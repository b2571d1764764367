// The install dialog driven by control id on the offscreen platform: what it
// offers, every refusal and question of "&Install", and whole installations
// from media that velumi-pack made of the real data set, with the menu group
// in temporary XDG directories.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "installer/desktop_menu.h"
#include "installer/install_checks.h"
#include "installer/install_dialog.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/data_set.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using archivetest::exists;
using archivetest::readAll;
using testing::ElementsAre;
using testing::HasSubstr;

// The real data files lie here; the tests compare installed files with them byte for byte.
const std::string Data = VELUMI_DATA_DIR;
// Styles are compared whole, buttons and icon together, so a box with the right text but another
// icon still fails.
constexpr int Exclamation = mb::Ok | mb::IconExclamation;
constexpr int Question = mb::YesNo | mb::IconExclamation;

// Keeps the order in which the boxes appeared, so an ElementsAre on the result checks their number
// and sequence as well as their words.
std::vector<std::string> texts(const MessageRecorder& recorder) {
    std::vector<std::string> out;
    for (const auto& m : recorder.messages()) {
        out.push_back(m.text);
    }
    return out;
}

// Besides its two directories the fixture handles state that outlives a dialog: the environment,
// the installer path with the modules found beside it, the menu program and the progress hook. A
// test picks its media first, then makes a MessageRecorder if a box may appear, then calls open(),
// since setting up a dialog can already show a message.
class InstallDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_REAL_DATA(exists(Data + "/kjv.ref"), "kjv in " + Data);
        // The desktop menu goes to a home of the test's own (xdg-desktop-menu
        // writes below $HOME as well as the XDG directories).
        setenv("HOME", xdg.path().c_str(), 1);
        setenv("XDG_DATA_HOME", xdg.file("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", xdg.file("config").c_str(), 1);
        // The menu program is set outside any dialog and one test points it at a path that does
        // not exist, so it is put back both before and after a test.
        setDesktopMenuProgram("");
        useMedia(realMedia());
    }
    void TearDown() override {
        setDesktopMenuProgram("");
        // The hook set by a test captures that test's locals by reference. They are gone by the
        // time TearDown runs, so a hook left in place would touch dead objects during the next
        // installation.
        setProgressHook(nullptr);
    }
    // The media the next dialog shows: their rows are found afresh, as at a start.
    void useMedia(const std::string& media) {
        // The media are the directory of this path. partialMedia() puts no file called installer
        // there, so the tests depend on the directory and not on a program being in it.
        setInstallerPath(media + "/installer");
        // Has to follow setInstallerPath() and come before the dialog is opened: the dialog's
        // boxes and the modules() figures the tests read come from this search.
        findModules();
    }

    // Media of only some of the real archives, without packing.lst.
    std::string partialMedia(std::initializer_list<const char*> archives) {
        // The directory must exist before the copies: fs::copy puts a file into an existing
        // directory under its own name, but would otherwise create a file called "partial". The
        // directory is the same at each call, and copying an archive that is already there throws,
        // so call this once in a test.
        fs::create_directories(dir.file("partial"));
        for (const char* archive : archives) {
            fs::copy(realMedia() + "/" + archive, dir.file("partial"));
        }
        return dir.file("partial");
    }

    // A dialog set up and ready, like the user sees it first.
    std::unique_ptr<InstallDialog> open() {
        auto dialog = std::make_unique<InstallDialog>();
        // A test that wants no menu entries calls setMenuWanted(false) on the dialog it gets back,
        // before it installs.
        dialog->setMenuWanted(true);
        dialog->ensureSetUp();
        return dialog;
    }
    // A click toggles a box, and the boxes of offered modules start checked, so the first click on
    // one of them takes the module out.
    void click(InstallDialog& dialog, int id) {
        dialog.button(id)->click();
        // A box refreshes the figures through a posted message. Without this turn of the event
        // loop a test would read the old figures.
        QCoreApplication::processEvents();
    }
    void install(InstallDialog& dialog, const std::string& target) {
        dialog.setTarget(target);
        // The command is sent, not posted, so the installation with its message boxes is over when
        // this returns and the exit code can be read at once.
        dialog.sendCommand(id::Install);
    }

    // Targets and media go here, apart from the home directory in xdg. file() only names a path,
    // so a target taken from it does not exist until something creates it.
    TempDir dir;
    TempDir xdg;
};

TEST_F(InstallDialogTest, OffersEveryModuleOfPackingListChecked) {
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Versalume Version 1.2 Installation");
    EXPECT_EQ(dialog->controlText(id::Target), std::string(getenv("HOME")) + "/velumi");
    // Box 120 belongs to modules()[0], the base module, and 121 to 123 follow in the order of the
    // table.
    for (int box = 120; box <= 123; ++box) {
        EXPECT_TRUE(dialog->button(box)->isEnabled()) << box;
        EXPECT_TRUE(dialog->isChecked(box)) << box;
    }
    EXPECT_EQ(dialog->controlText(120), "Base Module");
    EXPECT_EQ(dialog->controlText(123), "Young's Literal");
    EXPECT_TRUE(dialog->button(id::Install)->isEnabled());
    // Summed from the modules found instead of written out, so the test holds for whatever sizes
    // the packing list states.
    const std::uint64_t needed =
        modules()[0].size + modules()[1].size + modules()[2].size + modules()[3].size;
    // The size as people read it first, the exact figure after it.
    EXPECT_EQ(dialog->controlText(id::Needed),
              readableSize(needed) + " (" + std::to_string(needed) + " bytes)");
    // MatchesRegex has to match the whole text, hence the closing ".*". The pattern requires one
    // decimal and the unit MB.
    EXPECT_THAT(dialog->controlText(id::Needed), testing::MatchesRegex("[0-9]+\\.[0-9] MB \\(.*"));
    // Free space differs from machine to machine, so only the form is checked, for example "42.6
    // GB (42600000000 bytes)".
    EXPECT_THAT(dialog->controlText(id::Available),
                testing::MatchesRegex("[0-9.]+ .B \\([0-9]+ bytes\\)"));
    EXPECT_EQ(dialog->controlText(id::ScaleCentre), "50%");
}

TEST_F(InstallDialogTest, WithoutPackingListOnlyTheArchivesPresentAreOffered) {
    // The first volume of an archive is enough for its module to be offered; the later volumes are
    // not needed until the installation reads them.
    useMedia(partialMedia({"vl12base.000", "vl12drby.000"}));
    auto dialog = open();
    // A module that is not on the media is both disabled and unchecked, so it cannot slip into an
    // installation. The first pair gives the list its element type.
    for (auto [box, offered] : {std::pair{120, true}, {121, false}, {122, true}, {123, false}}) {
        EXPECT_EQ(dialog->button(box)->isEnabled(), offered) << box;
        EXPECT_EQ(dialog->isChecked(box), offered) << box;
    }
    EXPECT_EQ(modules()[0].size, 8811571u);  // the table's figure without packing.lst
}

TEST_F(InstallDialogTest, NothingToInstallEndsWith1) {
    // Must exist before open(), because the message appears while the dialog is being set up,
    // without any click on Install.
    MessageRecorder recorder;
    fs::create_directories(dir.file("empty"));
    useMedia(dir.file("empty"));
    auto dialog = open();
    EXPECT_TRUE(dialog->nothingToInstall());
    EXPECT_EQ(dialog->exitCode(), 1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_THAT(recorder.last().text,
                HasSubstr("Nothing was found to install. This probably shouldn't be the case."));
    EXPECT_EQ(recorder.last().style, Exclamation);
}

TEST_F(InstallDialogTest, BoxesRefreshTheFiguresThroughThePostedMessageTypingDoesNot) {
    auto dialog = open();
    const std::string all = dialog->controlText(id::Needed);
    // All four boxes start checked, so one click on each leaves none: nothing is needed and
    // Install is disabled. Checking a single box again is enough to enable it.
    for (int box = 120; box <= 123; ++box) {
        click(*dialog, box);
    }
    EXPECT_FALSE(dialog->button(id::Install)->isEnabled());
    EXPECT_EQ(dialog->controlText(id::Needed), "0 bytes");
    click(*dialog, 121);
    EXPECT_TRUE(dialog->button(id::Install)->isEnabled());
    const std::string weymouth = readableSize(modules()[1].size) + " (" +
                                 std::to_string(modules()[1].size) + " bytes)";
    EXPECT_EQ(dialog->controlText(id::Needed), weymouth);

    // A blank target has no file system to measure, but setting the text posts no refresh, so the
    // old figure stays. The click on box 122 brings the refresh, which then blanks both figures
    // although modules are still checked.
    dialog->setControlText(id::Target, "   ");
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->controlText(id::Needed), weymouth);
    click(*dialog, 122);
    EXPECT_EQ(dialog->controlText(id::Needed), "");
    EXPECT_EQ(dialog->controlText(id::Available), "");
}

TEST_F(InstallDialogTest, BrowseChoosesTheTargetAndATildeIsTheHomeDirectory) {
    auto dialog = open();
    EXPECT_EQ(dialog->controlText(id::Browse), "&Browse...");
    std::vector<std::string> starts;
    std::string answer = dir.file("chosen");
    InstallDialog::setDirectoryChooser([&](QWidget*, const std::string& start) {
        starts.push_back(start);
        return answer;
    });
    // Clears the chooser on every way out of the test. It is declared after starts and answer and
    // therefore destroyed before them, so the chooser cannot outlive the variables it refers to.
    struct Reset {
        ~Reset() { InstallDialog::setDirectoryChooser(nullptr); }
    } reset;
    dialog->setTarget(dir.file("a/b"));  // not there: the chooser opens at dir
    click(*dialog, id::Browse);
    EXPECT_EQ(dialog->target(), dir.file("chosen"));
    answer = "";  // cancelled: the field stays
    click(*dialog, id::Browse);
    EXPECT_EQ(dialog->target(), dir.file("chosen"));
    // The second start is dir again: "chosen" was only given as an answer and never created, so
    // the chooser falls back to the directory above it.
    EXPECT_EQ(starts, (std::vector<std::string>{dir.path(), dir.path()}));

    // "~" and "~/..." are the home directory, as a shell reads them.
    dialog->setTarget("~");
    // answer is still empty, so this choice counts as cancelled and "~" stays in the field. The
    // free space is then worked out from the tilde itself.
    click(*dialog, id::Browse);
    EXPECT_EQ(starts.back(), xdg.path());
    EXPECT_NE(dialog->controlText(id::Available), "");
    MessageRecorder recorder;
    dialog->setMenuWanted(false);
    // The target becomes "bible" below HOME, which SetUp pointed at xdg.
    install(*dialog, "~/bible");
    EXPECT_EQ(dialog->exitCode(), 0);
    EXPECT_EQ(recorder.last().text, "Installation complete");
    EXPECT_EQ(readAll(xdg.file("bible/kjv.ref")), readAll(Data + "/kjv.ref"));
}

TEST_F(InstallDialogTest, TheIntroductionNamesTheVersionsAddedOnTheMedia) {
    auto plain = open();
    // Without added versions the control is not created at all, so code that uses it must expect
    // null.
    EXPECT_EQ(plain->control(id::AddedVersions), nullptr);
    // Media that carry two added versions beside the base module.
    const std::string media = partialMedia({"vl12base.000"});
    // The stream is a temporary that closes at the end of this statement, so the list is complete
    // before useMedia() reads it. No archives for the two added versions are copied: being listed
    // with a size and a name is enough for the dialog to name them.
    std::ofstream(media + "/packing.lst")
        << "\"Base Module\" 9000000\n\"sparv\" 3112233 Reina Valera 1909\n"
           "\"web\" 4000000 World English Bible\n";
    useMedia(media);
    auto dialog = open();
    EXPECT_EQ(dialog->controlText(id::AddedVersions),
              "Also on these media: Reina Valera 1909,\nWorld English Bible.");
    EXPECT_EQ(dialog->controlText(AddedControlFirst), "Reina Valera 1909");
    // What follows moved down, below the names.
    EXPECT_GT(dialog->control(AddedControlFirst)->y(), dialog->control(id::AddedVersions)->y() +
                                                           dialog->control(id::AddedVersions)->height());
}

TEST(ReadableSize, SizesAreShownAsPeopleReadThem) {
    // Units go by thousands with one decimal, and plain bytes have none. The unit is chosen after
    // rounding: 999949999 gives 999.9 MB, while 999950000 would round to 1000.0 MB and so becomes
    // 1.0 GB.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},          {1, "1 byte"},
        {999, "999 bytes"},      {1000, "1.0 kB"},
        {42600000, "42.6 MB"},   {8811571, "8.8 MB"},
        {999949999, "999.9 MB"}, {999950000, "1.0 GB"},
        {1200000000, "1.2 GB"},  {5000000000000, "5.0 TB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(readableSize(bytes), text) << bytes;
    }
}

TEST_F(InstallDialogTest, InvalidDirectoryNamesAreRefusedWithTheLinuxMessage) {
    // Linux file systems commonly limit one name to 255 bytes, so 256 is the first length refused;
    // the accepted names below include one of exactly 255.
    const std::string tooLongPart = "/opt/" + std::string(256, 'a');
    for (const std::string& target :
         std::vector<std::string>{"/", "relative/dir", "~user/velumi", "/a/../b", "/a/./b", "/a/..",
                                  "/tab\there", tooLongPart}) {
        SCOPED_TRACE(target);
        MessageRecorder recorder;
        auto dialog = open();
        // The blanks around the target are not part of it: the message expected below shows the
        // name without them.
        install(*dialog, "  " + target + "  ");
        // A trailing slash is dropped before the name is shown, which leaves nothing of "/", so
        // that message begins directly with " is not a valid directory name".
        std::string shown = target == "/" ? "" : target;
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.last().text,
                  shown +
                      " is not a valid directory name. Enter the whole path of a directory, "
                      "beginning with /. For example: " +
                      std::string(std::getenv("HOME")) + "/velumi");
        EXPECT_EQ(recorder.last().style, Exclamation);
        EXPECT_EQ(recorder.last().caption, "Versalume 1.2 Installation");
        // A refusal leaves the dialog usable, so the user can correct the path and press Install
        // again.
        EXPECT_TRUE(dialog->button(id::Install)->isEnabled());
    }
    // Whatever the file system can hold: spaces, letters beyond ASCII, long names.
    for (const std::string& target : {std::string("/opt/velumi"), std::string("/home/ann/My Bible"),
                                      std::string("/home/ann/caf\xC3\xA9"), std::string("/a//b"),
                                      "/" + std::string(255, 'a') + "/" + std::string(200, 'b')}) {
        EXPECT_TRUE(validDirectory(target)) << target;
    }
    // The field takes a long path whole.
    auto dialog = open();
    // 301 is the slash and 300 letters. Setting the field does not judge the name, which is too
    // long for one directory; that is left to Install.
    dialog->setTarget("/" + std::string(300, 'a'));
    EXPECT_EQ(dialog->target().size(), 301u);
}

TEST_F(InstallDialogTest, TheInstallersOwnDirectoryIsRefusedPartByPart) {
    const std::string media = realMedia();
    const std::string parent = fs::path(media).parent_path().string();
    const std::string name = fs::path(media).filename().string();
    // A target counts when its parts begin the path of the media. With media in /t/media, the
    // targets /, /t, /t//media and /t/media/ all hold the installer, but /t/med, /t/media-copy and
    // /t/media/inside do not. Comparing characters instead of parts would wrongly catch /t/med.
    for (const std::string& target :
         std::vector<std::string>{media, media + "/", parent, parent + "//" + name, "/"}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(holdsInstaller(target));
    }
    // A link to the media is the media.
    fs::create_directory_symlink(media, dir.file("link"));
    EXPECT_TRUE(holdsInstaller(dir.file("link")));
    // A name that only begins like the media's directory is another directory.
    for (const std::string& target : std::vector<std::string>{media.substr(0, media.size() - 2),
                                                              media + "-copy", media + "/inside"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(holdsInstaller(target));
    }
    MessageRecorder recorder;
    auto dialog = open();
    install(*dialog, media);
    EXPECT_THAT(texts(recorder), ElementsAre("Please select a target directory different "
                                             "than the source installation directory"));
    // The media lie in ".../media"; ".../med" is installed into.
    MessageRecorder second;
    auto again = open();
    again->setMenuWanted(false);
    install(*again, media.substr(0, media.size() - 2));
    EXPECT_EQ(again->exitCode(), 0) << testing::PrintToString(texts(second));
    EXPECT_TRUE(exists(media.substr(0, media.size() - 2) + "/VELUMI.SAF"));
    // This target lies beside the media, outside dir, so the fixture does not remove it. Left
    // behind, its marker would make a later installation there ask whether to overwrite.
    fs::remove_all(media.substr(0, media.size() - 2));
}

TEST_F(InstallDialogTest, TranslationsAloneIntoAnEmptyDirectoryAskFirst) {
    const std::string target = dir.file("target");
    {
        // The list holds the answer the question will get. The inner block ends this dialog and
        // its recorder before the second pass starts with the opposite answer.
        MessageRecorder recorder({mb::IdNo});
        auto dialog = open();
        // Unchecks the base module and leaves the three translations.
        click(*dialog, 120);
        install(*dialog, target);
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_THAT(recorder.last().text,
                    HasSubstr("The installation of optional translations requires that the Base "
                              "Module be installed first."));
        EXPECT_EQ(recorder.last().style, Question);
        EXPECT_FALSE(exists(target));  // a refusal changes nothing on disk
    }
    MessageRecorder recorder({mb::IdYes});
    auto dialog = open();
    dialog->setMenuWanted(false);
    click(*dialog, 120);
    install(*dialog, target);
    EXPECT_EQ(dialog->exitCode(), 0);
    EXPECT_TRUE(exists(target + "/darby.ref"));
    EXPECT_FALSE(exists(target + "/kjv.ref"));
    EXPECT_EQ(recorder.last().text, "Installation complete");
}

TEST_F(InstallDialogTest, FilesOfAnInstallationsNamesAloneMakeNoInstallation) {
    // The user's own files that happen to bear names an earlier release used,
    // in a directory that never held Versalume: no question, and they stay.
    const std::string target = dir.file("target");
    fs::create_directories(target);
    // Neither the marker VELUMI.SAF nor the list velumi.files is put here, so there is nothing
    // that makes this directory an installation.
    dir.write("target/kjv.cnt", "mine");
    dir.write("target/read.me", "mine");
    dir.write("target/softc.dll", "mine");
    MessageRecorder recorder;
    auto dialog = open();
    dialog->setMenuWanted(false);
    install(*dialog, target);
    EXPECT_EQ(dialog->exitCode(), 0);
    EXPECT_THAT(texts(recorder), testing::Not(testing::Contains(HasSubstr("Overwrite?"))));
    EXPECT_EQ(recorder.last().text, "Installation complete");
    for (const char* name : {"kjv.cnt", "read.me", "softc.dll"}) {
        EXPECT_EQ(readAll(target + "/" + name), "mine") << name;
    }
    EXPECT_EQ(readAll(target + "/kjv.ref"), readAll(Data + "/kjv.ref"));
}

TEST_F(InstallDialogTest, BaseModuleOverAnEarlierInstallationAsksAndReplacesWhatItListed) {
    const std::string target = dir.file("target");
    {
        MessageRecorder recorder;
        auto dialog = open();
        dialog->setMenuWanted(false);
        install(*dialog, target);  // every module
        ASSERT_EQ(dialog->exitCode(), 0);
    }
    // Written after the installation, so velumi.files does not name them. That is what keeps them
    // through the replacement below.
    dir.write("target/read.me", "mine");
    dir.write("target/notes.txt", "mine");
    // On Linux, removing a file depends on the rights of its directory, not its own, so a
    // read-only file of the old installation must still go.
    fs::permissions(target + "/darby.ref", fs::perms::owner_read);
    {
        MessageRecorder recorder({mb::IdNo});
        auto dialog = open();
        install(*dialog, target);
        EXPECT_THAT(texts(recorder), ElementsAre("Versalume already exists in directory " + target +
                                                 ". Overwrite?"));
    }
    // The base module alone: the earlier installation's translations go, the
    // user's files stay, and the list names what is there now.
    MessageRecorder recorder({mb::IdYes});
    auto dialog = open();
    dialog->setMenuWanted(false);
    // Starts at 1 to keep the base module, entry 0, checked while the translations are unchecked.
    for (std::size_t m = 1; m < Modules.size(); ++m) {
        click(*dialog, Modules[m].controlId);
    }
    install(*dialog, target);
    EXPECT_EQ(dialog->exitCode(), 0);
    EXPECT_FALSE(exists(target + "/darby.ref"));
    EXPECT_FALSE(exists(target + "/youngs.ref"));
    EXPECT_EQ(readAll(target + "/read.me"), "mine");
    EXPECT_EQ(readAll(target + "/notes.txt"), "mine");
    EXPECT_EQ(readAll(target + "/kjv.ref"), readAll(Data + "/kjv.ref"));
    // The list has one name to a line, and the newlines around kjv.ref require a whole line. A
    // user's file that got into this list would be removed by the next replacement.
    const std::string list = readAll(target + "/velumi.files");
    EXPECT_THAT(list, HasSubstr("\nkjv.ref\n"));
    EXPECT_THAT(list, testing::Not(HasSubstr("darby")));
    EXPECT_THAT(list, testing::Not(HasSubstr("read.me")));
}

TEST_F(InstallDialogTest, NotEnoughSpaceShowsTheMegabytesNeeded) {
    const std::string small = dir.file("small");
    fs::create_directories(small);
    // A file system of 4 MB makes the shortage real, whatever the machine has free. Mounting needs
    // privileges, so the test is skipped without them.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4m") != 0) {
        GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    }
    // Unmounts even when an assertion ends the test early, and before the fixture's TempDir is
    // destroyed, which could not remove a directory that is still a mount point.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{small};
    // Without packing.lst the size is the table's 8811571 bytes. The message puts this as 8.5
    // megabytes, while readableSize() gives 8.8 MB for the same number, so the two texts cannot
    // stand in for each other.
    useMedia(partialMedia({"vl12base.000"}));
    MessageRecorder recorder;
    auto dialog = open();
    install(*dialog, small + "/velumi");
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_THAT(recorder.last().text,
                testing::MatchesRegex("There is not enough space on " + small +
                                      " to install Versalume\\.  8\\.5 megabytes are needed\\.  "
                                      "Only [34]\\.[0-9] megabytes are available"));
    // The space is checked before the target directory is created.
    EXPECT_FALSE(exists(small + "/velumi"));
}

TEST_F(InstallDialogTest, SuccessfulInstallationLeavesMarkerFilesAndMenu) {
    // A path with a space and a letter beyond ASCII, as the file system writes it.
    const std::string target = dir.file("opt/My Bible \xC3\xA9/velumi");
    fs::create_directories(target);
    dir.write("opt/My Bible \xC3\xA9/velumi/VELUMI.SAF", "x");  // an earlier marker alone
    // Fixed so that the permissions of the icons can be compared exactly further down. The mask
    // belongs to the whole process and is put back after that check.
    const mode_t oldMask = ::umask(022);
    MessageRecorder recorder({mb::IdYes});
    auto dialog = open();
    std::vector<int> widths;
    std::vector<std::string> status;
    // Called during the copying. It brings the bar up to date itself before noting its width and
    // the status, so the two lists grow in step and show the course of the installation.
    setProgressHook([&] {
        dialog->updateProgress();
        widths.push_back(dialog->progressBar().width());
        status.push_back(dialog->controlText(id::Status));
    });
    // The slash at the end must not reach the menu entries: the paths expected below have a single
    // slash before "velumi".
    install(*dialog, target + "/");
    EXPECT_EQ(dialog->exitCode(), 0);
    // The marker alone makes an installation, which the user agrees to replace.
    EXPECT_THAT(texts(recorder),
                ElementsAre(HasSubstr("Overwrite?"), "Installation complete"));
    EXPECT_EQ(recorder.last().style, mb::Ok | mb::IconInformation);
    EXPECT_EQ(readAll(target + "/VELUMI.SAF"), "1");
    // Names in the table that the data set lacks are skipped. The count keeps the loop from
    // passing after comparing few files or none.
    int compared = 0;
    for (const ModuleInfo& module : Modules) {
        for (std::string_view fileName : module.files) {
            const std::string name(fileName);
            if (exists(Data + "/" + name)) {
                EXPECT_EQ(readAll(target + "/" + name), readAll(Data + "/" + name)) << name;
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 35);
    EXPECT_EQ(readAll(target + "/velumi"), readAll(Data + "/velumi"));
    // The group must be created and shown before items are added to it. The path stands unquoted
    // in these commands, spaces included, but is quoted in the Exec line of the desktop entry.
    EXPECT_THAT(progmanCommands(),
                ElementsAre("[createGroup(Versalume)]", "[ShowGroup(Versalume,1)]",
                            "[addItem(" + target + "/velumi,\"Versalume\",,0)]",
                            "[addItem(" + target + "/velumi.html,\"Versalume Manual\",,0)]"));
    const std::string entry = xdg.file("data/applications/velumi-versalume.desktop");
    std::string reader = readAll(entry);
    EXPECT_THAT(reader, HasSubstr("Exec=\"" + target + "/velumi\"\n"));
    EXPECT_THAT(reader, HasSubstr("Icon=velumi-book\n"));
    EXPECT_THAT(reader, HasSubstr("GenericName=Bible Reader\n"));
    EXPECT_THAT(reader, HasSubstr("StartupWMClass=velumi\n"));
    EXPECT_THAT(reader, HasSubstr("Categories=Education;Spirituality;\n"));
    const std::string manual = xdg.file("data/applications/velumi-versalume-manual.desktop");
    EXPECT_THAT(readAll(manual), HasSubstr("\nName=Versalume Manual\n"));
    EXPECT_THAT(readAll(manual), HasSubstr("Exec=xdg-open \"" + target + "/velumi.html\"\n"));
    // Needs desktop-file-validate on the path: if the shell cannot find it, the status is not 0
    // and the test fails.
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' '" + manual + "'").c_str()), 0);
    EXPECT_THAT(readAll(xdg.file("data/desktop-directories/velumi-versalume.directory")),
                HasSubstr("Name=Versalume\n"));
    EXPECT_THAT(readAll(xdg.file("config/menus/applications-merged/user-velumi-versalume.menu")),
                HasSubstr("<Filename>velumi-versalume-manual.desktop</Filename>"));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string icon = xdg.file("data/icons/hicolor/" + std::to_string(size) + "x" +
                                          std::to_string(size) + "/apps/velumi-book.png");
        ASSERT_TRUE(exists(icon)) << icon;
        EXPECT_EQ(readAll(icon),
                  readAll(std::string(VELUMI_SOURCE_DIR) + "/desktop/icons/" +
                          std::to_string(size) + "x" + std::to_string(size) + "/velumi-book.png"))
            << size;
        EXPECT_EQ(fs::status(icon).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read)
            << size;
    }
    ::umask(oldMask);

    // The bar lies inside the frame with a margin of 2 pixels on each side, so this is its
    // greatest width.
    const int full = dialog->control(id::ProgressFrame)->contentsRect().width() - 2 - 2;
    ASSERT_FALSE(widths.empty());
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    EXPECT_LE(widths.back(), full);
    // The middle sample must lie strictly between empty and full, which a bar that jumps straight
    // to the end would fail.
    EXPECT_GT(widths[widths.size() / 2], 0);
    EXPECT_LT(widths[widths.size() / 2], full);
    EXPECT_EQ(status.front(), "");  // the program file is copied before any archive
    // rfind with position 0 can match only at the very start, so this tests for the prefix.
    EXPECT_EQ(status[status.size() / 2].rfind("Copying ", 0), 0u);
    // Once everything is copied the bar is full and the status names the last file.
    EXPECT_EQ(dialog->progressBar().width(), full);
    EXPECT_EQ(dialog->controlText(id::Status), "Copying youngs.bnm");
}

TEST(DesktopEntry, ThePathIsQuotedSoThatAnyDirectoryStartsTheProgram) {
    struct Case {
        std::string path;
        std::string exec;  // as the entry's file holds it
    };
    // Two escapings lie on top of each other. Inside the quotes, a quote, dollar, backtick or
    // backslash gets a backslash, and the entry's file then doubles each backslash. So a quote in
    // the path ends up as two backslashes and a quote, and one backslash as four. A percent sign
    // is doubled because Exec uses it for field codes. A manual, ending in .html, is opened
    // through xdg-open.
    const Case cases[] = {
        {"/opt/velumi/velumi", "Exec=\"/opt/velumi/velumi\""},
        {"/home/ann/My Bible \xC3\xA9/velumi", "Exec=\"/home/ann/My Bible \xC3\xA9/velumi\""},
        {"/home/a \"b\" $c `d` \\e 100%/velumi",
         "Exec=\"/home/a \\\\\"b\\\\\" \\\\$c \\\\`d\\\\` \\\\\\\\e 100%%/velumi\""},
        {"/home/ann/My Bible/velumi.html", "Exec=xdg-open \"/home/ann/My Bible/velumi.html\""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string text = desktopEntryText(c.path, "Versalume");
        EXPECT_THAT(text, HasSubstr("\n" + c.exec + "\n")) << c.path;
        const std::string file = dir.write("velumi-versalume.desktop", text);
        EXPECT_EQ(std::system(("desktop-file-validate '" + file + "'").c_str()), 0) << text;
    }
}

TEST_F(InstallDialogTest, WithoutTheMenuProgramTheManualWayIsShown) {
    const std::string target = dir.file("target");
    setDesktopMenuProgram("/nonexistent/xdg-desktop-menu");
    MessageRecorder recorder;
    useMedia(partialMedia({"vl12base.000"}));
    fs::copy(realMedia() + "/velumi", dir.file("partial"));
    // Starts at 1 because partialMedia() has already copied volume 0, and copying it again would
    // throw. The first number without a file ends the archive.
    for (int n = 1; exists(volumePath(realMedia() + "/vl12base.000", n)); ++n) {
        fs::copy(volumePath(realMedia() + "/vl12base.000", n), dir.file("partial"));
    }
    auto dialog = open();
    install(*dialog, target);
    EXPECT_EQ(dialog->exitCode(), 0);
    // A menu that cannot be made does not fail the installation: the exit code stays 0, and the
    // instructions for adding the entry by hand come before the usual closing message.
    EXPECT_THAT(texts(recorder),
                ElementsAre("Installation Complete. You may now add " + target +
                                "/velumi to your desktop's applications menu with its menu "
                                "editor. You may also run Versalume immediately from a terminal "
                                "as " +
                                target +
                                "/velumi. For information on menus, consult your desktop's "
                                "documentation.",
                            "Installation complete"));
    EXPECT_FALSE(exists(xdg.file("data/applications/velumi-versalume.desktop")));
}

TEST_F(InstallDialogTest, MissingProgramFileEndsWith255WithoutMarker) {
    const std::string target = dir.file("target");
    // The later volumes are missing as well, but the message is about velumi: the program file is
    // copied before any archive is read.
    useMedia(partialMedia({"vl12base.000"}));
    MessageRecorder recorder;
    auto dialog = open();
    install(*dialog, target);
    EXPECT_EQ(dialog->exitCode(), 255);
    EXPECT_THAT(texts(recorder), ElementsAre(HasSubstr("velumi was not found on the installation "
                                                       "diskette")));
    EXPECT_EQ(recorder.last().style, mb::Ok | mb::IconStop);
    EXPECT_FALSE(exists(target + "/VELUMI.SAF"));
}

// Every entry of a directory with its bytes (links by their targets), for
// comparing a target before and after a run.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    if (!fs::exists(dir)) {
        return files;
    }
    for (const auto& item : fs::directory_iterator(dir)) {
        const std::string name = item.path().filename().string();
        // Links are tested first, so that one pointing nowhere is recorded by its target instead
        // of being read. The map sorts the names, since a directory is listed in no particular
        // order.
        files[name] = item.is_symlink() ? "-> " + fs::read_symlink(item.path()).string()
                                        : readAll(item.path().string());
    }
    return files;
}

// A copy of the real media, for a test to damage.
std::string copyOfMedia(const TempDir& dir) {
    const std::string media = dir.file("copy");
    // Without the recursive option this copies the files directly in the directory and not the
    // contents of subdirectories.
    fs::copy(realMedia(), media);
    return media;
}

TEST_F(InstallDialogTest, AFailedRunLeavesTheEarlierInstallationAsItWas) {
    struct Case {
        const char* what;
        std::vector<int> modules;  // the boxes checked for the second run
        std::function<void(const std::string& media)> damage;
        int code;
        const char* message;
    } cases[] = {
        {"the base module with a volume missing",
         {0},
         [](const std::string& m) { fs::remove(m + "/vl12base.001"); },
         1,
         "seems to be missing"},
        {"a translation that is not an archive, on media without a checksum list",
         {2},
         [](const std::string& m) {
             // The list has to go first, or the changed byte would be reported as damage before
             // anyone looked at the archive itself.
             fs::remove(m + "/SHA256SUMS");
             std::string bytes = readAll(m + "/vl12drby.000");
             bytes[0] = 'X';
             std::ofstream(m + "/vl12drby.000", std::ios::binary) << bytes;
         },
         255,
         "is not an archive"},
        {"500 bytes of a translation's volume zeroed, which the checksum list tells",
         {2},
         [](const std::string& m) {
             std::string bytes = readAll(m + "/vl12drby.001");
             // The length of the volume stays the same, so only its content can give the damage
             // away.
             std::fill(bytes.begin() + 1000, bytes.begin() + 1500, '\0');
             std::ofstream(m + "/vl12drby.001", std::ios::binary) << bytes;
         },
         255,
         "vl12drby.001\" is damaged"},
        {"the base module with the checksum list cut",
         {0},
         [](const std::string& m) { fs::resize_file(m + "/SHA256SUMS", 70); },
         255,
         "SHA256SUMS\" is damaged"},
        {"every module, the last one's first volume empty",
         {0, 1, 2, 3},
         [](const std::string& m) { fs::resize_file(m + "/vl12yngs.000", 0); },
         255,
         "is damaged"},
    };
    const std::string target = dir.file("target");
    {
        MessageRecorder recorder;
        auto dialog = open();
        dialog->setMenuWanted(false);
        install(*dialog, target);
        ASSERT_EQ(dialog->exitCode(), 0);
    }
    const auto before = snapshot(target);
    ASSERT_EQ(before.at("VELUMI.SAF"), "1");
    ASSERT_TRUE(before.count("youngs.ref"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir media;
        const std::string copy = copyOfMedia(media);
        // Damage comes before useMedia(), so the search for modules sees the media as the
        // installation will find them.
        c.damage(copy);
        useMedia(copy);
        MessageRecorder recorder({mb::IdYes});
        auto dialog = open();
        dialog->setMenuWanted(false);
        for (std::size_t m = 0; m < Modules.size(); ++m) {
            bool wanted = std::find(c.modules.begin(), c.modules.end(), static_cast<int>(m)) !=
                          c.modules.end();
            // A click toggles, so only a box in the wrong state is clicked.
            if (dialog->isChecked(Modules[m].controlId) != wanted) {
                click(*dialog, Modules[m].controlId);
            }
        }
        install(*dialog, target);
        EXPECT_EQ(dialog->exitCode(), c.code);
        EXPECT_THAT(recorder.last().text, HasSubstr(c.message));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print the full contents of the files
        // on a failure.
        EXPECT_TRUE(snapshot(target) == before) << "the target changed";
    }
}

TEST_F(InstallDialogTest, AFailedFirstRunLeavesNothingBehind) {
    TempDir media;
    const std::string copy = copyOfMedia(media);
    fs::remove(copy + "/vl12base.002");
    useMedia(copy);
    // Two levels that do not exist yet, so the cleanup has to remove the parent it made as well as
    // the target.
    const std::string target = dir.file("new/velumi");
    MessageRecorder recorder;
    auto dialog = open();
    install(*dialog, target);
    EXPECT_EQ(dialog->exitCode(), 1);
    EXPECT_FALSE(exists(dir.file("new")));  // not even the directories it made
}

TEST_F(InstallDialogTest, ATargetThatIsOrLiesUnderAFileSaysSo) {
    dir.write("afile", "mine");
    for (const std::string& target : {dir.file("afile"), dir.file("afile/velumi")}) {
        SCOPED_TRACE(target);
        MessageRecorder recorder;
        auto dialog = open();
        install(*dialog, target);
        EXPECT_EQ(dialog->exitCode(), 0);  // the dialog stays open for another try
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.last().style, Exclamation);
        // For a target below the file, the message also names the file that stands in the way,
        // which the user could not tell from the target alone.
        EXPECT_EQ(recorder.last().text,
                  target == dir.file("afile")
                      ? target + " is a file, not a directory. Please select another directory"
                      : target + " cannot be made a directory, because " + dir.file("afile") +
                            " is a file. Please select another directory");
        EXPECT_EQ(readAll(dir.file("afile")), "mine");
    }
}

}  // namespace
