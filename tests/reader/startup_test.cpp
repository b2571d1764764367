// Start-up: which version opens, and the two ways the program refuses to start,
// seen from outside by running the built program in a directory of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/program_path.h"
#include "reader/reader_app.h"
#include "store/bible.h"
#include "tests/reader/reader_fixture.h"

namespace {

namespace fs = std::filesystem;

// A file that does not exist gives an empty string, not an error, so a run that logged nothing
// fails in the comparison of its messages.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens the application (no window) on dir with the arguments given.
std::string openedVersion(const std::string& dir, std::vector<std::string> args) {
    // The same path is the program path and the first argument, as in a real start, so callers
    // pass only the options.
    setProgramPath(dir + "/velumi");
    args.insert(args.begin(), dir + "/velumi");
    ReaderApp app(std::move(args), nullptr);
    return app.versionName() + "|" + app.getBible().displayName();
}

TEST(ChooseVersion, ProbesTheVersionsInTheirFixedOrder) {
    // youngs is given first and darby opens all the same: the order in which the fixture lists the
    // versions does not decide.
    FixtureDataSet data({smallBible("youngs", "Young's"), smallBible("darby", "Darby's")});
    EXPECT_EQ(openedVersion(data.dir(), {}), "darby|Darby's");
}

TEST(ChooseVersion, TheBibleOptionInAnyLetterCaseNamesTheVersion) {
    // With this same pair and no option kjv opens (see SwitchVersion below), so youngs can only
    // come from the option.
    FixtureDataSet data({smallBible("kjv", "King James"), smallBible("youngs", "Young's")});
    EXPECT_EQ(openedVersion(data.dir(), {"/BIBLE=youngs"}), "youngs|Young's");
    EXPECT_EQ(openedVersion(data.dir(), {"/bible=youngs"}), "youngs|Young's");
}

TEST(ChooseVersion, OfSeveralOptionsTheLastStaysOpen) {
    FixtureDataSet data({smallBible("kjv", "King James"), smallBible("darby", "Darby's"),
                         smallBible("youngs", "Young's")});
    // If the first option won, darby would stay open; /res=low in between must not disturb the
    // choice.
    EXPECT_EQ(openedVersion(data.dir(), {"/bible=darby", "/res=low", "/Bible=youngs"}),
              "youngs|Young's");
}

TEST(SwitchVersion, ReplacesTheOpenVersion) {
    FixtureDataSet data({smallBible("kjv", "King James"), smallBible("youngs", "Young's")});
    setProgramPath(data.dir() + "/velumi");
    // openedVersion would not do here: its application is gone when it returns, and the switch
    // needs one still running.
    ReaderApp app({data.dir() + "/velumi"}, nullptr);
    ASSERT_EQ(app.getBible().displayName(), "King James");
    app.switchVersion("youngs");
    EXPECT_EQ(app.versionName(), "youngs");
    EXPECT_EQ(app.getBible().displayName(), "Young's");
}

TEST(ChooseVersion, AVersionInTheUsersDataDirectoryOpensBesideTheProgramsOwn) {
    FixtureDataSet data({smallBible("kjv", "King James")});
    FixtureDataSet user({smallBible("web", "World English"), smallBible("kjv", "My King James")});
    TempDir xdg;
    fs::create_symlink(user.dir(), xdg.file("versalume"));
    setenv("XDG_DATA_HOME", xdg.path().c_str(), 1);
    EXPECT_EQ(openedVersion(data.dir(), {"/bible=web"}), "web|World English");
    EXPECT_EQ(openedVersion(data.dir(), {}), "kjv|My King James");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(openedVersion(data.dir(), {}), "kjv|King James");
}

// The built program copied into a directory of its own beside links to the
// data files; its messages go to a log instead of the screen.
class ProgramRun : public ::testing::Test {
  protected:
    // Call this before run(), which starts program_. The links lead back into sourceData, so the
    // data set must outlive the run; an empty sourceData installs the program alone.
    void install(const std::string& programName, const std::string& sourceData) {
        program_ = dir_.file(programName);
        fs::copy_file(VELUMI_READER_PROGRAM, program_);
        if (!sourceData.empty()) {
            for (const auto& entry : fs::directory_iterator(sourceData)) {
                fs::create_symlink(entry.path(), dir_.file(entry.path().filename().string()));
            }
        }
    }
    // Runs the program; its exit status (-1 when it did not end by itself).
    int run(const std::string& args = "") {
        // Data, settings and log all go into dir_, so a run neither reads nor changes the user's
        // own. The paths are quoted, but args is not, so the shell splits several options.
        const std::string command =
            "cd '" + dir_.path() + "' && XDG_DATA_HOME='" + dir_.file("data") +
            "' XDG_CONFIG_HOME='" + dir_.file("config") + "' VELUMI_MESSAGE_LOG='" +
            dir_.file("messages.log") + "' QT_QPA_PLATFORM=offscreen timeout 60 '" + program_ +
            "' " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // timeout ends with 124 when it had to stop the program, so 124 counts as not ending by
        // itself.
        return WIFEXITED(status) && WEXITSTATUS(status) != 124 ? WEXITSTATUS(status) : -1;
    }
    std::string messages() { return readFile(dir_.file("messages.log")); }

    TempDir dir_;
    std::string program_;
};

TEST_F(ProgramRun, WithoutTheMarkerItStopsWithItsMessage) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    install("velumi", data.dir());
    EXPECT_EQ(run(), 1);
    // The whole log is compared, so a second message would fail the test too.
    EXPECT_EQ(messages(),
              "Versalume|16|Versalume has not been installed successfully. Please reinstall it "
              "from the original diskettes and try it again\n");
}

TEST_F(ProgramRun, RenamedProgramDoesNotMeetTheOldMarker) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    install("reader", data.dir());
    // The data is in place and the marker bears the usual name; only the program's name differs,
    // and that alone brings the refusal.
    dir_.write("VELUMI.SAF", "x");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(messages().find("has not been installed successfully"), std::string::npos);
}

TEST_F(ProgramRun, WithoutVersionsItStopsWithTheNoBiblesMessage) {
    install("velumi", "");
    // An empty marker in small letters is enough: the run gets past that check and stops at the
    // next one.
    dir_.write("velumi.saf", "");
    EXPECT_EQ(run(), 1);
    const std::string log = messages();
    EXPECT_EQ(log.rfind("Versalume|16|Hmm... no bibles were found to open.", 0), 0u) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one message only";
}

TEST_F(ProgramRun, AVersionNamedOnTheCommandLineThatCannotBeOpenedEndsIt) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    install("velumi", data.dir());
    dir_.write("VELUMI.SAF", "x");
    // kjv is installed and could open, so the exit shows that no other version takes the place of
    // the one named.
    EXPECT_EQ(run("/bible=darby"), 1);
    EXPECT_EQ(messages(),
              "Versalume|4096|Unable to open darby bible. Please remedy this problem and try "
              "again\n");
}

// The options, answered before anything else: the copy below has no marker,
// so a run that went on to start would end with the marker's message (1).
TEST_F(ProgramRun, OptionsAreAnsweredOrRefusedBeforeAnyWindow) {
    install("velumi", "");
    struct Case {
        const char* args;
        int status;
        const char* out;  // the start of standard output
        const char* err;  // the start of standard error
    };
    const Case cases[] = {
        {"-h", 0, "usage: velumi", ""},
        {"--help", 0, "usage: velumi", ""},
        {"-V", 0, "velumi (Versalume) ", ""},
        {"--version", 0, "velumi (Versalume) ", ""},
        {"/bible=kjv --bogus", 2, "", "velumi: unknown option --bogus\nusage: velumi"},
        {"-x", 2, "", "velumi: unknown option -x\nusage: velumi"},
        {"-style", 2, "", "velumi: the option -style needs a value\nusage: velumi"},
        {"-platform offscreen", 1, "", ""},  // Qt's own: taken, then the marker is missed
    };
    for (const Case& c : cases) {
        const std::string command =
            "cd '" + dir_.path() + "' && VELUMI_MESSAGE_LOG='" + dir_.file("messages.log") +
            "' QT_QPA_PLATFORM=offscreen timeout 60 '" + program_ + "' " + c.args + " >out 2>err";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
        EXPECT_EQ(readFile(dir_.file("out")).rfind(c.out, 0), 0u) << c.args;
        EXPECT_EQ(readFile(dir_.file("err")).rfind(c.err, 0), 0u) << c.args;
        EXPECT_EQ(messages().empty(), c.status != 1) << c.args;
        fs::remove(dir_.file("messages.log"));
    }
}

// A system installation: the program in PREFIX/bin, its data, help and marker
// in PREFIX/share/versalume. Naming a version that is not there shows that
// the marker was found and the versions looked for in the data directory.
TEST_F(ProgramRun, InABinDirectoryItReadsTheDataInShareVersalume) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    fs::create_directories(dir_.file("usr/bin"));
    fs::create_directories(dir_.file("usr/share"));
    fs::create_directory_symlink(data.dir(), dir_.file("usr/share/versalume"));
    dir_.write("usr/bin/VELUMI.SAF", "x");  // beside the program it does not count
    install("usr/bin/velumi", "");
    EXPECT_EQ(run("/bible=darby"), 1);
    EXPECT_NE(messages().find("has not been installed successfully"), std::string::npos);
    fs::remove(dir_.file("messages.log"));
    fs::remove(dir_.file("usr/bin/VELUMI.SAF"));
    std::ofstream(data.dir() + "/VELUMI.SAF") << "x";
    EXPECT_EQ(run("/bible=darby"), 1);
    EXPECT_EQ(messages(),
              "Versalume|4096|Unable to open darby bible. Please remedy this problem and try "
              "again\n");
}

// Without a home nothing is kept, and it says so; nothing is made at / or in
// the current directory.
TEST_F(ProgramRun, WithoutAHomeItSaysWhatIsNotKeptAndWritesNothing) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    install("velumi", data.dir());
    dir_.write("VELUMI.SAF", "x");
    fs::create_directory(dir_.file("cwd"));
    const bool rootHadLocal = fs::exists("/.local/share/versalume");
    const bool rootHadConfig = fs::exists("/.config/versalume");
    const std::string command = "cd '" + dir_.file("cwd") + "' && env -i PATH=/usr/bin:/bin " +
                                "VELUMI_MESSAGE_LOG='" + dir_.file("messages.log") +
                                "' QT_QPA_PLATFORM=offscreen timeout 60 '" + program_ +
                                "' /bible=darby >/dev/null 2>'" + dir_.file("err") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readFile(dir_.file("err")).find("velumi: HOME is not set to an absolute path"),
              std::string::npos)
        << readFile(dir_.file("err"));
    EXPECT_TRUE(fs::is_empty(dir_.file("cwd")));
    EXPECT_EQ(fs::exists("/.local/share/versalume"), rootHadLocal);
    EXPECT_EQ(fs::exists("/.config/versalume"), rootHadConfig);
}

}  // namespace
