// The user topics when something is in the way: a lock held by another
// program, a locked index, a full disk, a name whose look-up lands on another
// key, a damaged node, and files of the user beside the topics.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "common/keyed_file.h"
#include "store/user_topics.h"
#include "store/user_topics_io.h"
#include "store/user_topics_journal.h"
#include "tests/store/store_fixture.h"

namespace {

using storetest::fileSize;
using storetest::readFile;
using storetest::ref;
using storetest::writeFile;
using ::testing::HasSubstr;
using ::testing::Not;

class UserTopicsFaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("VELUMI", dir_.path().c_str(), 1);
        kfInit();
        ASSERT_TRUE(topics_.create("velumi.unx"));
        ASSERT_TRUE(topics_.open("velumi.unx"));
        ASSERT_TRUE(topics_.addTopic("Grace"));
        ASSERT_TRUE(topics_.addVerse("Grace", ref(43, 3, 16)));
        ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
    }
    void TearDown() override {
        UserTopics::setLockWait(5000);
        topics_.close();
        unsetenv("VELUMI");
    }
    std::string path(const char* extension) const { return dir_.path() + "/velumi" + extension; }
    RefList verses(const std::string& name) {
        RefList refs;
        topics_.getVerses(name, refs);
        return refs;
    }

    TempDir dir_;
    UserTopics topics_;
};

TEST_F(UserTopicsFaultsTest, ALockHeldByAnotherProgramChangesNothingAndSaysSo) {
    UserTopics::setLockWait(100);
    topics_io::File other;
    ASSERT_TRUE(other.open(path(".UTL"), O_RDWR));
    ASSERT_EQ(other.lock(true, 0), 0);
    const std::string record = readFile(path(".UTL"));

    EXPECT_FALSE(topics_.addVerse("Grace", ref(2, 2, 2)));
    EXPECT_THAT(topics_.lastError(), HasSubstr("in use by another program"));
    EXPECT_THAT(topics_.lastError(), HasSubstr(dir_.path()));
    EXPECT_FALSE(topics_.addTopic("Hope"));
    RefList refs;
    EXPECT_FALSE(topics_.getVerses("Grace", refs));  // a reader waits for the writer too
    EXPECT_THAT(topics_.lastError(), HasSubstr("in use by another program"));
    EXPECT_EQ(readFile(path(".UTL")), record);

    // A program that only reads shares the lock with readers.
    other.unlock();
    ASSERT_EQ(other.lock(false, 0), 0);
    EXPECT_EQ(verses("Grace"), (RefList{ref(1, 1, 1), ref(43, 3, 16)}));
    EXPECT_FALSE(topics_.deleteVerse("Grace", ref(1, 1, 1)));
    other.unlock();
    EXPECT_TRUE(topics_.addVerse("Grace", ref(2, 2, 2)));
    EXPECT_EQ(topics_.lastError(), "");
}

TEST_F(UserTopicsFaultsTest, AnIndexLockedByAnotherProgramIsNotOpenedAndNotReplaced) {
    UserTopics::setLockWait(100);
    topics_.close();
    const std::string record = readFile(path(".UTL"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path(".UTX").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    UserTopics busy;
    EXPECT_FALSE(busy.open("velumi.unx"));
    EXPECT_FALSE(busy.isOpen());
    EXPECT_THAT(busy.lastError(), HasSubstr("index " + path(".UTX") + " is in use"));
    EXPECT_EQ(busy.status().code(), StatusCode::Busy);
    EXPECT_TRUE(busy.inUse());
    EXPECT_TRUE(busy.create("velumi.unx"));  // what the store tries next: the pair is there
    EXPECT_EQ(readFile(path(".UTL")), record);

    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_TRUE(busy.open("velumi.unx")) << busy.lastError();
    RefList refs;
    EXPECT_TRUE(busy.getVerses("Grace", refs));
    EXPECT_EQ(refs.size(), 2u);
}

// Whether the files are in use is decided by the code of the failure, never by
// its words: a damaged index in a directory whose name holds "busy", "locked"
// or "full" is damaged, as anywhere else, and says so.
TEST(UserTopicsDamagedIndex, IsDamagedWhateverWordsItsDirectorysNameHolds) {
    for (const char* name : {"plain", "busy", "database is locked", "disk full"}) {
        SCOPED_TRACE(name);
        TempDir top;
        const std::string dir = top.path() + "/" + name;
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        setenv("VELUMI", dir.c_str(), 1);
        {
            UserTopics made;
            ASSERT_TRUE(made.create("velumi.unx"));
        }
        writeFile(dir + "/velumi.UTX", std::string(4096, 'x'));
        UserTopics topics;
        EXPECT_FALSE(topics.open("velumi.unx"));
        EXPECT_FALSE(topics.isOpen());
        EXPECT_EQ(topics.status().code(), StatusCode::Damaged);
        EXPECT_FALSE(topics.inUse());
        EXPECT_THAT(topics.lastError(), HasSubstr("index " + dir + "/velumi.UTX is damaged"));
        EXPECT_THAT(topics.lastError(), Not(HasSubstr("in use")));
        unsetenv("VELUMI");
    }
}

// A message names its paths whole, however long they are.
TEST(UserTopicsMessages, ALongPathIsNamedWhole) {
    TempDir top;
    std::string dir = top.path();
    while (dir.size() < 2000) {
        dir += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0) << dir.size();
    }
    setenv("VELUMI", dir.c_str(), 1);
    writeFile(dir + "/velumi.UTX", "an index whose record file is gone");
    UserTopics topics;
    EXPECT_FALSE(topics.open("velumi.unx"));
    EXPECT_EQ(topics.status().code(), StatusCode::Missing);
    EXPECT_EQ(topics.lastError(), "The user topics file " + dir +
                                      "/velumi.UTL is missing. The user topics are not "
                                      "available; their files are left as they are in " +
                                      dir + ".");
    unsetenv("VELUMI");
}

// A full disk, as the limit on the size of a file that this process writes.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, SIG_DFL);
    }

  private:
    struct rlimit old_ = {};
};

TEST_F(UserTopicsFaultsTest, AFullDiskEndsTheChangeWithAMessageAndLosesNothing) {
    const std::string record = readFile(path(".UTL"));
    struct Case {
        const char* what;
        rlim_t limit;
    };
    // The journal is written first, then the record file grows.
    const Case cases[] = {{"no room for the journal", 16},
                          {"no room to append a record", static_cast<rlim_t>(record.size())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            FileSizeLimit full(c.limit);
            EXPECT_FALSE(topics_.addVerse("Grace", ref(2, 2, 2)));
            EXPECT_THAT(topics_.lastError(), HasSubstr("There is not enough space"));
            EXPECT_FALSE(topics_.addTopic("Hope"));
            EXPECT_THAT(topics_.lastError(), HasSubstr("There is not enough space"));
            EXPECT_FALSE(topics_.addTopicAndVerse("Peace", ref(3, 3, 3)));
        }
        EXPECT_EQ(readFile(path(".UTL")), record);
        EXPECT_EQ(fileSize(path(".UTJ")), -1);
        StringList names;
        ASSERT_TRUE(topics_.listTopics(names));
        EXPECT_EQ(names, StringList{"Grace"});
        EXPECT_EQ(verses("Grace"), (RefList{ref(1, 1, 1), ref(43, 3, 16)}));
    }
    // With space again the changes go through.
    EXPECT_TRUE(topics_.addVerse("Grace", ref(2, 2, 2)));
    EXPECT_TRUE(topics_.addTopic("Hope"));
    UserTopics again;
    ASSERT_TRUE(again.open("velumi.unx"));
    RefList refs;
    EXPECT_TRUE(again.getVerses("Grace", refs));
    EXPECT_EQ(refs, (RefList{ref(1, 1, 1), ref(2, 2, 2), ref(43, 3, 16)}));
    EXPECT_TRUE(again.getVerses("Hope", refs));
}

TEST_F(UserTopicsFaultsTest, DeletingANameThatLandsOnAnotherKeyChangesNothing) {
    ASSERT_TRUE(topics_.addTopic("The go"));
    ASSERT_TRUE(topics_.addVerse("The go", ref(5, 6, 4)));
    // The look-up of "the god" matches the stored "The go"; its key does not.
    RefList refs;
    ASSERT_TRUE(topics_.getVerses("the god", refs));
    const std::string record = readFile(path(".UTL"));
    EXPECT_FALSE(topics_.deleteTopic("the god"));
    EXPECT_EQ(topics_.lastError(), "") << "decided on the key, not on a failed change";
    EXPECT_EQ(verses("The go"), RefList{ref(5, 6, 4)});
    EXPECT_EQ(readFile(path(".UTL")), record);
    EXPECT_TRUE(topics_.deleteTopic("the go"));
    EXPECT_FALSE(topics_.getVerses("The go", refs));
}

TEST_F(UserTopicsFaultsTest, ANodeNamingNoBookIsLeftOutWithAMessage) {
    // Grace's nodes: 1032 (John 3:16), 1039 (Genesis 1:1); byte 4 is the book.
    std::string bytes = readFile(path(".UTL"));
    bytes[1032 + 4] = static_cast<char>(200);
    writeFile(path(".UTL"), bytes);
    EXPECT_EQ(verses("Grace"), RefList{ref(1, 1, 1)});
    EXPECT_THAT(topics_.lastError(), HasSubstr(path(".UTL") + " is damaged"));
    bytes[1032 + 4] = static_cast<char>(255);  // would count as book 0 from 1
    writeFile(path(".UTL"), bytes);
    EXPECT_EQ(verses("Grace"), RefList{ref(1, 1, 1)});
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
    for (const char* name : {"deleteme.dat", "deleteme.del", "temp.dat"}) {
        EXPECT_EQ(readFile(dir_.path() + "/" + name), std::string("mine: ") + name);
    }
}

TEST_F(UserTopicsFaultsTest, AJournalLeftByAChangeCutOffIsUndoneAtOpen) {
    topics_.close();
    const std::string record = readFile(path(".UTL"));
    // What a change of Grace's first link and of the header would leave, as
    // an earlier program wrote it (old bytes only).
    topics_journal::Journal journal;
    journal.version = 1;
    journal.recordSize = static_cast<std::int64_t>(record.size());
    journal.regions.push_back({1024, record.substr(1024, 8)});
    journal.regions.push_back({0, record.substr(0, 18)});
    journal.keys.push_back({"Hope", false, 0});
    writeFile(path(".UTJ"), topics_journal::encode(journal));
    std::string changed = record;
    changed[1024] = 0x7F;
    changed[14] = 0x30;
    writeFile(path(".UTL"), changed + std::string(7, '\0'));
    KfHandle h = KfClosed;
    ASSERT_EQ(kfOpen(h, path(".UTX"), KfReadWrite), 0);
    ASSERT_EQ(kfInsert(h, "Hope", 1032), 0);
    kfClose(h);

    ASSERT_TRUE(topics_.open("velumi.unx")) << topics_.lastError();
    EXPECT_EQ(readFile(path(".UTL")), record);
    EXPECT_EQ(fileSize(path(".UTJ")), -1);
    StringList names;
    topics_.listTopics(names);
    EXPECT_EQ(names, StringList{"Grace"});

    // A journal cut off while it was written is only removed.
    topics_.close();
    writeFile(path(".UTJ"), topics_journal::encode(journal).substr(0, 30));
    ASSERT_TRUE(topics_.open("velumi.unx"));
    EXPECT_EQ(readFile(path(".UTL")), record);
    EXPECT_EQ(fileSize(path(".UTJ")), -1);
}

// ---- files that are not what their names say ----

TEST_F(UserTopicsFaultsTest, AJournalPlantedAsALinkIsNeverWrittenThrough) {
    TempDir elsewhere;
    const std::string victim = elsewhere.write("notes.txt", "the user's own notes");
    const std::string absent = elsewhere.file("made-by-nobody");
    struct Case {
        const char* what;
        std::string target;
        bool hard;
        int verse;
    };
    // A hard link is a regular file of this user's too: only its second name
    // tells it from a journal kept between changes.
    const Case cases[] = {{"a link to a file", victim, false, 2},
                          {"a link to no file", absent, false, 3},
                          {"a hard link to a file", victim, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path(".UTJ").c_str());  // whatever was there, replaced by the link
        ASSERT_EQ(c.hard ? ::link(c.target.c_str(), path(".UTJ").c_str())
                         : ::symlink(c.target.c_str(), path(".UTJ").c_str()),
                  0);
        EXPECT_TRUE(topics_.addVerse("Grace", ref(2, 2, c.verse))) << topics_.lastError();
        EXPECT_EQ(readFile(victim), "the user's own notes");
        EXPECT_EQ(fileSize(absent), -1);
        struct stat st = {};
        EXPECT_TRUE(::lstat(path(".UTJ").c_str(), &st) != 0 || S_ISREG(st.st_mode))
            << "the link is gone";
        EXPECT_FALSE(storetest::journalHoldsChange(path(".UTJ")));
        topics_.close();
        EXPECT_NE(::lstat(path(".UTJ").c_str(), &st), 0) << "no journal is left";
        ASSERT_TRUE(topics_.open("velumi.unx"));
    }
    EXPECT_EQ(verses("Grace").size(), 5u);

    // A link planted after the store was opened, found at the next open.
    topics_.close();
    ASSERT_EQ(::symlink(victim.c_str(), path(".UTJ").c_str()), 0);
    ASSERT_TRUE(topics_.open("velumi.unx")) << topics_.lastError();
    EXPECT_TRUE(topics_.deleteVerse("Grace", ref(2, 2, 2)));
    EXPECT_EQ(readFile(victim), "the user's own notes");
}

// A journal is undone only onto the record file whose change it records:
// one copied from another pair of files leaves this pair as it is.
TEST_F(UserTopicsFaultsTest, AJournalFromAnotherPairIsNotUndoneHere) {
    topics_.close();
    // Another pair whose change was cut off just after its journal was synced.
    TempDir other;
    setenv("VELUMI", other.path().c_str(), 1);
    {
        UserTopics a;
        ASSERT_TRUE(a.create("velumi.unx"));
        ASSERT_TRUE(a.open("velumi.unx"));
        ASSERT_TRUE(a.addTopic("Alpha"));
    }
    pid_t child = ::fork();
    if (child == 0) {
        UserTopics a;
        if (!a.open("velumi.unx")) {
            ::_exit(2);
        }
        // The journal is made, its directory synced, the journal written and
        // synced; the next point writes the record file.
        static int points = 0;
        topics_io::setFaultHook([] {
            if (++points == 5) {
                ::kill(::getpid(), SIGKILL);
            }
        });
        a.addVerse("Alpha", ref(1, 1, 1));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string journal = readFile(other.file("velumi.UTJ"));
    ASSERT_FALSE(journal.empty());
    setenv("VELUMI", dir_.path().c_str(), 1);

    // This pair holds more than the other: an undo would cut it short.
    ASSERT_TRUE(topics_.open("velumi.unx"));
    ASSERT_TRUE(topics_.addTopic("Hope"));
    ASSERT_TRUE(topics_.addVerse("Hope", ref(19, 23, 1)));
    topics_.close();
    const std::string record = readFile(path(".UTL"));
    const std::string index = readFile(path(".UTX"));
    writeFile(path(".UTJ"), journal);

    EXPECT_FALSE(topics_.open("velumi.unx"));
    EXPECT_THAT(topics_.lastError(),
                HasSubstr(path(".UTJ") + " does not belong to " + path(".UTL")));
    EXPECT_EQ(readFile(path(".UTL")), record);
    EXPECT_EQ(readFile(path(".UTX")), index);
    EXPECT_EQ(readFile(path(".UTJ")), journal) << "left for the user to look at";

    // The same journal where it belongs is undone.
    setenv("VELUMI", other.path().c_str(), 1);
    UserTopics a;
    ASSERT_TRUE(a.open("velumi.unx")) << a.lastError();
    RefList refs;
    EXPECT_TRUE(a.getVerses("Alpha", refs));
    EXPECT_TRUE(refs.empty());
    a.close();
    setenv("VELUMI", dir_.path().c_str(), 1);
}

// Two programs that both looked and found the verse missing, then both add
// it: the second add finds it inside its own locked change.
TEST_F(UserTopicsFaultsTest, TheSameVerseAddedTwiceAtOnceIsStoredOnce) {
    UserTopics other;
    ASSERT_TRUE(other.open("velumi.unx"));
    RefList seen;
    ASSERT_TRUE(topics_.getVerses("Grace", seen));
    ASSERT_TRUE(other.getVerses("Grace", seen));
    ASSERT_EQ(std::count(seen.begin(), seen.end(), ref(2, 2, 2)), 0);

    EXPECT_TRUE(topics_.addVerse("Grace", ref(2, 2, 2)));
    EXPECT_FALSE(topics_.verseWasHeld());
    const std::string record = readFile(path(".UTL"));
    EXPECT_FALSE(other.addVerse("Grace", ref(2, 2, 2)));
    EXPECT_TRUE(other.verseWasHeld());
    EXPECT_EQ(other.lastError(), "");
    EXPECT_FALSE(other.addTopicAndVerse("Grace", ref(2, 2, 2)));
    EXPECT_TRUE(other.verseWasHeld());
    EXPECT_EQ(readFile(path(".UTL")), record);
    EXPECT_EQ(verses("Grace"), (RefList{ref(1, 1, 1), ref(2, 2, 2), ref(43, 3, 16)}));

    // And as processes, many at once.
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            UserTopics t;
            ::_exit(t.open("velumi.unx") && t.addVerse("Grace", ref(5, 5, 5)) ? 0 : 1);
        }
        children.push_back(pid);
    }
    int added = 0;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        added += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(verses("Grace"), (RefList{ref(1, 1, 1), ref(2, 2, 2), ref(5, 5, 5), ref(43, 3, 16)}));
}

// What a killed run leaves: its scratch files, removed by the next run that
// can tell they are stale (their process is gone and they are old); the
// user's files of similar names, and a live program's scratch files, stay.
TEST_F(UserTopicsFaultsTest, ScratchFilesOfKilledRunsAreRemovedAndNothingElse) {
    topics_.close();
    pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(::getppid());
    const std::string header = readFile(path(".UTL")).substr(0, 18);
    struct File {
        std::string name;
        std::string bytes;
        bool old;
        bool stale;
    };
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
    ASSERT_TRUE(topics_.open("velumi.unx"));
    for (const File& f : files) {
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
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 12; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[1]);
            char go = 0;
            (void)::read(ready[0], &go, 1);  // all start at once
            UserTopics t;
            bool opened = t.open("velumi.unx") || (!UserTopics::topicsDirReadOnly() &&
                                                   t.create("velumi.unx") && t.open("velumi.unx"));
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
    EXPECT_EQ(entries, 2);
    setenv("VELUMI", dir_.path().c_str(), 1);
}

}  // namespace
