// Every program of the system answers --help and --version in the usual form:
// on standard output, nothing on standard error, exit status 0, without a
// display and without touching any data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Answer {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Answer ask(const std::string& program, const std::string& option) {
    TempDir dir;
    // No display at all: the answer must come before any window is made.
    const std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                "QT_QPA_PLATFORM=xcb HOME='" + dir.path() + "' '" + program + "' " +
                                option + " >out 2>err </dev/null";
    const int status = std::system(command.c_str());
    Answer answer;
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    answer.out = readAll(dir.file("out"));
    answer.err = readAll(dir.file("err"));
    return answer;
}

TEST(ProgramOptions, EveryProgramAnswersHelpAndVersionOnStandardOutput) {
    const std::string bin = std::string(VELUMI_BINARY_DIR) + "/bin/";
    std::vector<std::string> programs{"velumi-cli", "velumi-mkdata", "velumi-pack"};
#ifdef VELUMI_WITH_GUI
    programs.insert(programs.end(), {"velumi", "installer"});
#endif
    for (const std::string& name : programs) {
        SCOPED_TRACE(name);
        Answer help = ask(bin + name, "--help");
        EXPECT_EQ(help.status, 0);
        EXPECT_THAT(help.out, StartsWith("usage: " + name));
        EXPECT_THAT(help.out, HasSubstr("--version"));
        EXPECT_EQ(help.err, "");
        Answer version = ask(bin + name, "--version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, name + " (Versalume) " VELUMI_PROJECT_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
}

}  // namespace
