// Where the program's data and the user's own versions are looked for.

#include "common/data_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/program_path.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sets or unsets environment variables for one test and puts them back after.
class ScopedEnv {
  public:
    // The old value is copied before the change, as the pointer from getenv may not outlast
    // setenv. An unset variable is saved as nullopt, which keeps it apart from one set to nothing.
    // The name is kept as a pointer only, so it must live as long as this object; the callers pass
    // literals.
    void set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // Restores from the last change to the first. When a test sets the same variable twice, the
    // value saved first, the one from before the test, is then the last to be written back.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            it->second ? setenv(it->first, it->second->c_str(), 1) : unsetenv(it->first);
        }
    }

  private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct UserDirCase {
    const char* name;
    // Here nullopt means the variable is unset and "" that it is set but empty; the cases expect
    // the same result from both.
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
};

// A relative path in either variable counts as none: a relative XDG_DATA_HOME falls back to HOME,
// and a relative HOME gives the empty string. Trailing slashes do not end up doubled in the
// result.
TEST(UserDataDir, FollowsXdgDataHomeThenHomeAndIsEmptyWithoutEither) {
    const UserDirCase cases[] = {
        {"xdg absolute", "/x/data", "/home/u", "/x/data/versalume"},
        {"xdg trailing slashes", "/x/data//", "/home/u", "/x/data/versalume"},
        {"xdg relative, home", "data", "/home/u", "/home/u/.local/share/versalume"},
        {"xdg empty, home", "", "/home/u/", "/home/u/.local/share/versalume"},
        {"no xdg, home", std::nullopt, "/home/u", "/home/u/.local/share/versalume"},
        {"home unset", std::nullopt, std::nullopt, ""},
        {"home empty", std::nullopt, "", ""},
        {"home relative", "rel", "home/u", ""},
    };
    for (const UserDirCase& c : cases) {
        // Made inside the loop, so the environment is put back before the next row.
        ScopedEnv env;
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(userDataDir(), c.expected) << c.name;
    }
}

TEST(ProgramDataDir, IsShareVersalumeBesideABinDirectoryElseTheProgramsOwn) {
    TempDir dir;
    fs::create_directories(dir.file("usr/bin"));
    fs::create_directories(dir.file("usr/share/versalume"));
    fs::create_directories(dir.file("opt/bin"));
    fs::create_directories(dir.file("velumi"));
    // The program path is shared by the whole process, so it is saved here and put back at the
    // end, or later tests would look in this test's directories.
    const std::string saved = programPath();
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("usr/bin/velumi"), dir.file("usr/share/versalume")},
        {dir.file("opt/bin/velumi"), dir.file("opt/bin")},  // no share/versalume there
        {dir.file("velumi/velumi"), dir.file("velumi")},    // an installer's installation
    };
    for (const auto& [program, expected] : cases) {
        setProgramPath(program);
        EXPECT_EQ(programDataDir(), expected) << program;
    }
    setProgramPath(saved);
}

// The user's directory is asked first, but only a regular file counts there. So youngs.ref, a
// directory, is passed over, and the program's directory is the answer even though it has no such
// version either.
TEST(VersionDirectory, TheUsersVersionWinsForItsNameOnly) {
    TempDir dir;
    fs::create_directories(dir.file("program"));
    fs::create_directories(dir.file("data/versalume"));
    dir.write("program/kjv.ref", "");
    dir.write("program/darby.ref", "");
    dir.write("data/versalume/kjv.ref", "");
    dir.write("data/versalume/web.ref", "");
    fs::create_directories(dir.file("data/versalume/youngs.ref"));  // not a file
    ScopedEnv env;
    env.set("XDG_DATA_HOME", dir.file("data"));
    const std::string saved = programPath();
    setProgramPath(dir.file("program/velumi"));
    EXPECT_EQ(versionDirectory("kjv"), dir.file("data/versalume"));
    EXPECT_EQ(versionDirectory("web"), dir.file("data/versalume"));
    EXPECT_EQ(versionDirectory("darby"), dir.file("program"));
    EXPECT_EQ(versionDirectory("youngs"), dir.file("program"));
    // HOME has to go as well, since without XDG_DATA_HOME the search would turn to .local/share
    // under the real home directory.
    env.set("HOME", std::nullopt);
    env.set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(versionDirectory("kjv"), dir.file("program"));
    setProgramPath(saved);
}

TEST(MakeUserDirectory, MakesEachMissingLevelForTheUserAloneAndRefusesNoPath) {
    TempDir dir;
    const std::string made = dir.file("a/b/versalume");
    ASSERT_TRUE(makeUserDirectory(made));
    // The levels made on the way must be as private as the last one. The mask 0777 drops the file
    // type bits that st_mode also holds.
    for (const std::string& level : {dir.file("a"), dir.file("a/b"), made}) {
        struct stat st {};
        ASSERT_EQ(::stat(level.c_str(), &st), 0) << level;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
    }
    EXPECT_TRUE(makeUserDirectory(made));  // already there
    EXPECT_FALSE(makeUserDirectory(""));
    EXPECT_FALSE(makeUserDirectory("relative/versalume"));
    // A refused relative path must leave nothing behind in the working directory.
    EXPECT_FALSE(fs::exists("relative"));
    dir.write("file", "");
    // Something that exists but is not a directory is a failure, unlike the directory already
    // there above.
    EXPECT_FALSE(makeUserDirectory(dir.file("file")));
}

}  // namespace
