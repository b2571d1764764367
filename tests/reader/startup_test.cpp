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

}  // namespace
