// The user topics when something is in the way: a lock held by another
// program, a locked index, a full disk, a name whose look-up lands on another
// key, a damaged node, and files of the user beside the topics.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdlib>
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
    topics_.close();
    const std::string record = readFile(path(".UTL"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path(".UTX").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    UserTopics busy;
    EXPECT_FALSE(busy.open("velumi.unx"));
    EXPECT_FALSE(busy.isOpen());
    EXPECT_THAT(busy.lastError(), HasSubstr("index " + path(".UTX") + " is in use"));
    EXPECT_FALSE(busy.create("velumi.unx"));  // what the store tries next
    EXPECT_EQ(readFile(path(".UTL")), record);

    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_TRUE(busy.open("velumi.unx")) << busy.lastError();
    RefList refs;
    EXPECT_TRUE(busy.getVerses("Grace", refs));
    EXPECT_EQ(refs.size(), 2u);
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
    // What a change of Grace's first link and of the header would leave.
    topics_journal::Journal journal;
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

}  // namespace
