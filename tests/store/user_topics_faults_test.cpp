// The user topics when something is in the way: a lock held by another
// program, a locked or damaged index, a full disk, a name whose look-up lands
// on another key, a damaged node, two programs adding one verse at once.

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
#include "tests/store/user_topics_fixture.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace topicstest;
using ::testing::Not;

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

// A path is shown with its control characters and the bytes that are not
// UTF-8 escaped: a directory's name never breaks the message's line.
TEST(UserTopicsMessages, APathIsShownWithControlAndNonUtf8BytesEscaped) {
    TempDir top;
    const std::string dir = top.path() + "/caf\xC3\xA9\nbad\xFF";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    setenv("VELUMI", dir.c_str(), 1);
    {
        UserTopics made;
        ASSERT_TRUE(made.create("velumi.unx"));
    }
    writeFile(dir + "/velumi.UTX", std::string(4096, 'x'));
    UserTopics topics;
    EXPECT_FALSE(topics.open("velumi.unx"));
    const std::string shown = top.path() + "/caf\xC3\xA9\\x0Abad\\xFF";
    EXPECT_THAT(topics.lastError(), HasSubstr("index " + shown + "/velumi.UTX is damaged"));
    EXPECT_THAT(topics.lastError(), HasSubstr("left as they are in " + shown + "."));
    EXPECT_EQ(topics.lastError().find('\n'), std::string::npos) << topics.lastError();
    EXPECT_EQ(topics.lastError().find('\xFF'), std::string::npos) << topics.lastError();
    unsetenv("VELUMI");
}

// A record file that its user cannot write (mode 0400) is opened for reading:
// the topics are listed and shown, and a change says why it is not made.
TEST_F(UserTopicsFaultsTest, ARecordFileThatCannotBeWrittenIsOpenedForReading) {
    topics_.close();
    constexpr uid_t Nobody = 65534;
    for (const std::string& p : {dir_.path(), path(".UTL"), path(".UTX")}) {
        ASSERT_EQ(::chown(p.c_str(), Nobody, Nobody), 0) << p;
    }
    ASSERT_EQ(::chmod(path(".UTL").c_str(), 0400), 0);
    const std::string record = readFile(path(".UTL"));
    EXPECT_EQ(asUnprivileged([&]() -> std::string {
                  UserTopics mine;
                  if (!mine.open("velumi.unx")) {
                      return "not opened: " + mine.lastError();
                  }
                  if (!mine.readOnly()) {
                      return "not read-only";
                  }
                  StringList names;
                  if (!mine.listTopics(names) || names != StringList{"Grace"}) {
                      return "not listed";
                  }
                  RefList refs;
                  if (!mine.getVerses("Grace", refs) || refs.size() != 2) {
                      return "not shown";
                  }
                  if (mine.addTopic("Hope")) {
                      return "changed";
                  }
                  if (mine.status().code() != StatusCode::Denied ||
                      mine.lastError().find("cannot be changed: the file " + path(".UTL") +
                                            " cannot be written") == std::string::npos) {
                      return "said: " + mine.lastError();
                  }
                  return "";
              }),
              "");
    EXPECT_EQ(readFile(path(".UTL")), record);
}

// A record file larger than its 32-bit offsets can address is none the store
// made: it is refused as damaged before it is read, and left as it is.
TEST_F(UserTopicsFaultsTest, ARecordFileBeyondWhatItsOffsetsAddressIsRefusedUnread) {
    topics_.close();
    const std::int64_t huge = std::int64_t{1} << 31;
    ASSERT_EQ(::truncate(path(".UTL").c_str(), huge), 0);  // sparse: no room taken
    UserTopics big;
    EXPECT_FALSE(big.open("velumi.unx"));
    EXPECT_EQ(big.status().code(), StatusCode::Damaged);
    EXPECT_THAT(big.lastError(),
                HasSubstr("holds 2147483648 bytes, more than a user topics file can address"));
    EXPECT_EQ(fileSize(path(".UTL")), huge);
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

}  // namespace
