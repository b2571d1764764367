// The journal and recovery: a change cut off is undone at the next open, and
// only a journal that is one, of this pair, is ever acted on.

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

#include "common/keyed_file.h"
#include "common/program_path.h"
#include "store/user_topics.h"
#include "store/user_topics_io.h"
#include "store/user_topics_journal.h"
#include "tests/store/user_topics_fixture.h"

namespace {

using namespace topicstest;

TEST_F(UserTopicsFaultsTest, AJournalLeftByAChangeCutOffIsUndoneAtOpen) {
    topics_.close();
    const std::string record = readFile(path(".UTL"));
    // What a change of Grace's first link and of the header would leave, as
    // an earlier program wrote it (old bytes only).
    topics_journal::Journal journal;
    journal.version = 1;
    journal.recordSize = static_cast<std::int64_t>(record.size());
    journal.regions.push_back({1024, record.substr(1024, 8), {}});
    journal.regions.push_back({0, record.substr(0, 18), {}});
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

}  // namespace
