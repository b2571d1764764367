// The topics directory: where it is and how it is made, the probes' and the
// scratch files beside the pair, and programs that make a new pair at once.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/keyed_file.h"
#include "common/program_path.h"
#include "store/user_topics.h"
#include "store/user_topics_io.h"
#include "store/user_topics_journal.h"
#include "tests/store/user_topics_fixture.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace topicstest;

// Sets or clears environment variables for one scope and puts them back after.
class Environment {
  public:
    // The old value is saved on the first call for a name only, so setting one variable several
    // times, as a loop over cases does, still brings back the value from before the scope. A null
    // value clears the variable.
    void set(const char* name, const char* value) {
        if (saved_.find(name) == saved_.end()) {
            const char* old = std::getenv(name);
            // An empty optional records that the variable was unset, which is kept apart from set
            // but empty: the destructor clears the first and restores the second as an empty
            // string.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // The program path has no saved value here: it goes back to the empty path, whatever it was
    // before the scope.
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
        setProgramPath("");
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserTopicsPlace, VelumiElseBesideTheProgramWhenItHoldsThemElseTheDataDirectory) {
    TempDir root;
    const std::string program = root.file("opt");
    const std::string kept = root.file("kept");
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(kept);
    // An empty velumi.UTL is enough for a directory to count as holding topics; its contents play
    // no part in the choice.
    storetest::writeFile(kept + "/velumi.UTL", "");
    struct Case {
        const char* what;
        const char* velumi;  // nullptr: unset
        std::string programDir;
        const char* xdgDataHome;
        std::string directory;
    };
    // The rows go down the order of choice. In the second, kept holds a velumi.UTL, yet VELUMI
    // wins and loses its trailing slash. In the last, VELUMI is unset, program holds no topics and
    // "data" is not an absolute path, so the directory comes from HOME.
    const Case cases[] = {
        {"VELUMI", "/home/ann/topics", program, "/xdg", "/home/ann/topics"},
        {"VELUMI with a slash", "/home/ann/topics/", kept, "/xdg", "/home/ann/topics"},
        {"installation with topics", nullptr, kept, "/xdg", kept},
        {"empty VELUMI counts as unset", "", kept, "/xdg", kept},
        {"installation without topics", nullptr, program, "/xdg", "/xdg/versalume"},
        {"XDG_DATA_HOME with a slash", nullptr, program, "/xdg/", "/xdg/versalume"},
        {"no XDG_DATA_HOME", nullptr, program, nullptr, "/home/bob/.local/share/versalume"},
        {"relative XDG_DATA_HOME", nullptr, program, "data", "/home/bob/.local/share/versalume"},
    };
    for (const Case& c : cases) {
        Environment env;
        env.set("VELUMI", c.velumi);
        env.set("XDG_DATA_HOME", c.xdgDataHome);
        env.set("HOME", "/home/bob");
        setProgramPath(c.programDir + "/velumi");
        EXPECT_EQ(UserTopics::directory(), c.directory) << c.what;
        // The directory of the module's path is dropped and its extension replaced:
        // /elsewhere/velumi.unx with .UTX becomes velumi.UTX in the chosen directory.
        EXPECT_EQ(UserTopics::makePath("/elsewhere/velumi.unx", ".UTX"),
                  c.directory + "/velumi.UTX")
            << c.what;
    }
}

TEST(UserTopicsPlace, TheDirectoryIsMadeWithItsParentsForTheUserAlone) {
    TempDir root;
    Environment env;
    // The opt directory is never made, so it cannot hold topics; with VELUMI unset in the second
    // round, the choice falls through to XDG_DATA_HOME.
    setProgramPath(root.file("opt/velumi"));
    for (const bool velumi : {true, false}) {
        // The temporary string lives until set returns, and setenv copies it, so no pointer into
        // it is kept.
        env.set("VELUMI", velumi ? root.file("a/b/c").c_str() : nullptr);
        env.set("XDG_DATA_HOME", root.file("data").c_str());
        const std::string dir = velumi ? root.file("a/b/c") : root.file("data/versalume");
        ASSERT_EQ(UserTopics::directory(), dir);
        EXPECT_TRUE(UserTopics::makeDirectory()) << dir;
        // The mask keeps the nine permission bits, and owner_all is 0700: a directory made with
        // the usual 0755 would fail here.
        EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << dir;
        // Making the directory again succeeds and does no harm, so callers need not check for it
        // first.
        EXPECT_TRUE(UserTopics::makeDirectory()) << "made already: " << dir;
        UserTopics topics;
        EXPECT_TRUE(topics.create("velumi.unx")) << dir;
        EXPECT_GE(fileSize(dir + "/velumi.UTL"), 0) << dir;
    }
    // A plain file where the directory should be is no directory.
    storetest::writeFile(root.file("plain"), "x");
    env.set("VELUMI", root.file("plain").c_str());
    EXPECT_FALSE(UserTopics::makeDirectory());
    // Here the plain file is a parent of the wanted directory, so the failure comes while the path
    // is being made and not at its last part.
    env.set("VELUMI", root.file("plain/below").c_str());
    EXPECT_FALSE(UserTopics::makeDirectory());
}

TEST(UserTopicsNames, TopicsDirectoryThatCannotBeWrittenIsReadOnly) {
    TempDir dir;
    setenv("VELUMI", dir.path().c_str(), 1);
    EXPECT_FALSE(UserTopics::topicsDirReadOnly());
    EXPECT_EQ(fileSize(dir.path() + "/temp.dat"), -1);  // the probe cleans up
    // A path that is a plain file stops root as well, which permission bits would not, so the
    // result does not depend on who runs the test.
    std::string notADirectory = dir.path() + "/file";
    storetest::writeFile(notADirectory, "x");
    setenv("VELUMI", notADirectory.c_str(), 1);
    EXPECT_TRUE(UserTopics::topicsDirReadOnly());
    UserTopics topics;
    EXPECT_FALSE(topics.create("velumi.unx"));
    unsetenv("VELUMI");
}

TEST_F(UserTopicsFaultsTest, TheUsersOwnFilesOfTheProbesNamesAreLeftAlone) {
    topics_.close();
    for (const char* name : {"deleteme.dat", "deleteme.del", "temp.dat"}) {
        writeFile(dir_.path() + "/" + name, std::string("mine: ") + name);
    }
    EXPECT_FALSE(UserTopics::topicsDirReadOnly());
    ASSERT_TRUE(topics_.open("velumi.unx"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(2, 2, 2)));
    topics_.close();
    // The bytes are compared, not just the files' presence, so a probe that emptied or remade one
    // of them would be noticed too.
    for (const char* name : {"deleteme.dat", "deleteme.del", "temp.dat"}) {
        EXPECT_EQ(readFile(dir_.path() + "/" + name), std::string("mine: ") + name);
    }
}

// What a killed run leaves: its scratch files, removed by the next run that
// can tell they are stale (their process is gone and they are old); the
// user's files of similar names, and a live program's scratch files, stay.
TEST_F(UserTopicsFaultsTest, ScratchFilesOfKilledRunsAreRemovedAndNothingElse) {
    topics_.close();
    // A child that exits at once gives the number of a process that is gone. It has to be waited
    // for: until then it stays as a zombie and its number still counts as a process.
    pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    // The parent outlives this test, so its number stands for a running program other than this
    // one.
    const std::string live = std::to_string(::getppid());
    const std::string header = readFile(path(".UTL")).substr(0, 18);
    struct File {
        std::string name;
        std::string bytes;
        bool old;
        bool stale;
    };
    // Each file that stays misses a mark of a stale one: its name has something extra or no
    // process number, its bytes are not a probe's, its process is alive, or it is new. The live
    // program's file is an hour old, so its age alone must not condemn it.
    const File files[] = {
        {".velumi-" + dead + ".UTL", header, true, true},
        {".velumi-" + dead + ".UTL-x", header, true, false},
        {".velumi-" + dead + ".UTX", "SQLite format 3", true, true},
        {"deleteme-" + dead + "-0.del", "", true, true},
        {"deleteme-" + dead + "-12.dat", "12345", true, true},
        {"deleteme-" + dead + "-1.dat", "the user's own", true, false},
        {".velumi-" + dead + ".UTL.new", header, true, false},
        {".velumi-" + live + ".UTL", header, true, false},
        {"deleteme-" + dead + "-3.del", "", false, false},
        {"deleteme.dat", "", true, false},
        {".velumi-notes.UTL", "", true, false},
    };
    for (const File& f : files) {
        writeFile(dir_.path() + "/" + f.name, f.bytes);
        if (f.old) {
            struct utimbuf times = {::time(nullptr) - 3600, ::time(nullptr) - 3600};
            ::utime((dir_.path() + "/" + f.name).c_str(), &times);
        }
    }
    // The removal happens inside open; nothing else is called between writing the files and
    // looking for them.
    ASSERT_TRUE(topics_.open("velumi.unx"));
    for (const File& f : files) {
        // A negative size means the file is gone. Comparing that with stale checks both
        // directions: what should go went, and what should stay stayed.
        EXPECT_EQ(fileSize(dir_.path() + "/" + f.name) < 0, f.stale) << f.name;
    }
}

// ---- first use by several programs at once ----

// Twelve programs start together on an empty directory and each makes its
// pair of files the way the store does (open, else create and open), then
// stores a topic: all get the files and no topic is lost.
TEST_F(UserTopicsFaultsTest, TwelveProgramsStartingTogetherShareOneNewPair) {
    topics_.close();
    TempDir empty;
    setenv("VELUMI", empty.path().c_str(), 1);
    // The pipe is a starting gate. Nothing is ever written to it: the children block in read until
    // the last copy of the write end is closed. Each child inherits a copy, so it must close its
    // own, or the read would never end.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 12; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[1]);
            char go = 0;
            [[maybe_unused]] const ssize_t got = ::read(ready[0], &go, 1);  // all start at once
            UserTopics t;
            // create succeeds as well when another child has made the pair first, and it does not
            // open the files, so a second open follows it.
            bool opened = t.open("velumi.unx") || (!UserTopics::topicsDirReadOnly() &&
                                                   t.create("velumi.unx") && t.open("velumi.unx"));
            // The exit status tells the failures apart: 2 for files that could not be opened, 1
            // for a topic that was not stored. Leaving by _exit keeps the child from running the
            // rest of the tests or the parent's exit handlers.
            if (!opened) {
                std::fprintf(stderr, "child %d: %s\n", i, t.lastError().c_str());
                ::_exit(2);
            }
            ::_exit(t.addTopicAndVerse("Topic " + std::to_string(i), ref(1, 1, i + 1)) ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(ready[0]);
    ::close(ready[1]);  // end of file: go
    int ok = 0;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal has no exit status of its own and counts as failed.
        ok += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(ok, 12);
    UserTopics t;
    ASSERT_TRUE(t.open("velumi.unx")) << t.lastError();
    StringList names;
    ASSERT_TRUE(t.listTopics(names));
    EXPECT_EQ(names.size(), 12u);
    t.close();
    // Only the pair is left: no scratch file, no journal.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(empty.path())) {
        ++entries;
        EXPECT_TRUE(e.path().filename() == "velumi.UTL" || e.path().filename() == "velumi.UTX")
            << e.path();
    }
    // Names in a directory are unique and the loop allows two of them, so a count of two means
    // that both files are there.
    EXPECT_EQ(entries, 2);
    setenv("VELUMI", dir_.path().c_str(), 1);
}

// New files of the pair and the journal are for their user alone, whatever
// the umask lets others do.
TEST(UserTopicsFiles, NewFilesAreTheirUsersAlone) {
    TempDir dir;
    setenv("VELUMI", dir.path().c_str(), 1);
    // Under this umask a file made with mode 0666 would end as 0644, so finding 0600 shows that
    // the store asks for the narrow mode itself. The umask belongs to the whole process and is put
    // back below.
    const mode_t old = ::umask(022);
    {
        UserTopics topics;
        ASSERT_TRUE(topics.create("velumi.unx"));
        ASSERT_TRUE(topics.open("velumi.unx"));
        ASSERT_TRUE(topics.addTopic("Grace"));
        // The journal is looked at while topics is still open, after addTopic has made a change
        // for it to hold.
        for (const char* name : {"velumi.UTL", "velumi.UTX", "velumi.UTJ"}) {
            struct stat st = {};
            ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        }
    }
    ::umask(old);
    unsetenv("VELUMI");
}

// Where no new pair can be made, the reason is said for what it is: a file
// where the directory should be, or a directory the user may not write.
TEST(UserTopicsFiles, WhyNoPairCanBeMadeIsSaidForEachCause) {
    TempDir top;
    // The other user must be able to pass through the top directory; otherwise each case would
    // fail there and not at the cause it is about.
    ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
    writeFile(top.file("file"), "not a directory");
    // Mode 0555 lets the directory be entered and read but nothing be made in it.
    ASSERT_EQ(::mkdir(top.file("closed").c_str(), 0555), 0);
    struct Case {
        std::string dir;
        StatusCode code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {top.file("file"), StatusCode::Refused, " is a file, not a directory."},
        {top.file("file/topics"), StatusCode::Refused,
         " cannot be made: a part of its path is a file, not a directory."},
        {top.file("closed"), StatusCode::Denied, " cannot be written: Permission denied."},
        {top.file("closed/topics"), StatusCode::Denied, " cannot be made: Permission denied."},
    };
    // Root is not held back by permission bits, so the Denied cases need a user without
    // privileges. The lambda gathers what went wrong as text, and an empty string means that all
    // cases passed.
    EXPECT_EQ(asUnprivileged([&]() -> std::string {
                  std::string wrong;
                  for (const Case& c : cases) {
                      setenv("VELUMI", c.dir.c_str(), 1);
                      UserTopics::makeDirectory();
                      UserTopics topics;
                      // create runs only after open has failed, so the status and message checked
                      // below are those of create.
                      if (topics.open("velumi.unx") || topics.create("velumi.unx")) {
                          wrong += c.dir + ": made; ";
                          continue;
                      }
                      // The whole message is compared, so wrong words after the path, or anything
                      // added to them, fail the case.
                      const std::string expected = "The user topics directory " + c.dir + c.message;
                      if (topics.status().code() != c.code || topics.lastError() != expected) {
                          wrong += c.dir + ": said \"" + topics.lastError() + "\"; ";
                      }
                  }
                  return wrong;
              }),
              "");
    unsetenv("VELUMI");
}

}  // namespace
