// The user topics under a process killed at every write and sync of a change,
// and under two processes changing one pair of files at once. After each kill
// the store, reopened, must hold the state before the change or after it, byte
// for byte in the record file and topic for topic in the index.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "common/keyed_file.h"
#include "store/user_topics.h"
#include "store/user_topics_io.h"
#include "tests/store/fault_vfs.h"
#include "tests/store/store_fixture.h"

namespace {

using storetest::readFile;
using storetest::ref;
using storetest::writeFile;

// What a user sees of the store: every topic with its verses.
using Model = std::map<std::string, RefList>;

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. The
// map sorts the topics by name, but the verses keep the order that getVerses gives them.
Model modelOf(UserTopics& topics) {
    Model model;
    StringList names;
    EXPECT_TRUE(topics.listTopics(names)) << topics.lastError();
    for (const std::string& name : names) {
        RefList refs;
        EXPECT_TRUE(topics.getVerses(name, refs)) << name;
        model[name] = refs;
    }
    return model;
}

// Comparing this text makes a failed check print both states readably. Hope with one verse gives
// "Hope:19.23.1; " and an empty topic still shows, as "Love:; ".
std::string describe(const Model& model) {
    std::string text;
    for (const auto& [name, refs] : model) {
        text += name + ":";
        for (Reference r : refs) {
            text += " " + std::to_string(r.book) + "." + std::to_string(r.chapter) + "." +
                    std::to_string(r.verse);
        }
        text += "; ";
    }
    return text;
}

// Set in the forked child alone, so the parent's copy of killAt stays 0 and its own store calls
// run undisturbed.
int faultCount = 0;
int killAt = 0;

// Counts from 1 while killAt is set: with killAt at 3 the process dies at the third call. SIGKILL
// cannot be caught, so no destructor runs and no buffer is flushed.
void killAtTheNthPoint() {
    if (killAt > 0 && ++faultCount == killAt) {
        ::kill(::getpid(), SIGKILL);
    }
}

// Runs body in a child process; its exit status (-signal when killed).
int inChild(const std::function<int()>& body) {
    // The child leaves through _exit, which skips the exit handlers and static destructors it
    // inherited from the test program.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The sign keeps the two endings apart: a SIGKILL gives -9, a normal exit gives 0 to 255.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

class UserTopicsCrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        installFaultVfs();
        topics_io::setFaultHook(killAtTheNthPoint);
        setenv("VELUMI", dir_.path().c_str(), 1);
        kfInit();
    }
    // The hook is a process-wide setting, so it is taken out before other tests run.
    void TearDown() override {
        topics_io::setFaultHook(nullptr);
        unsetenv("VELUMI");
    }

    std::string path(const char* extension) const { return dir_.path() + "/velumi" + extension; }
    // Both files are kept as a pair, because the index is only meaningful with the record file it
    // was written for.
    void save() {
        savedRecord_ = readFile(path(".UTL"));
        savedIndex_ = readFile(path(".UTX"));
    }
    // The journals have to go too: one left by a killed child belongs to the files just replaced
    // and could be applied to the restored ones. Removing a file that is not there does no harm.
    void restore() {
        writeFile(path(".UTL"), savedRecord_);
        writeFile(path(".UTX"), savedIndex_);
        std::remove(path(".UTJ").c_str());
        std::remove((path(".UTX") + "-journal").c_str());
    }
    // Grace holds three verses, Hope one, Love none; one freed node waits.
    void makeStore(bool withFreeNode) {
        UserTopics topics;
        ASSERT_TRUE(topics.create("velumi.unx"));
        ASSERT_TRUE(topics.open("velumi.unx"));
        for (const char* name : {"Grace", "Hope", "Love", "The go"}) {
            ASSERT_TRUE(topics.addTopic(name));
        }
        for (Reference r : {ref(43, 3, 16), ref(1, 1, 1), ref(45, 5, 8)}) {
            ASSERT_TRUE(topics.addVerse("Grace", r));
        }
        ASSERT_TRUE(topics.addVerse("Hope", ref(19, 23, 1)));
        // The second verse exists just to be deleted again, which leaves its node free for a later
        // change while Hope ends up with the same single verse.
        if (withFreeNode) {
            ASSERT_TRUE(topics.addVerse("Hope", ref(2, 2, 2)));
            ASSERT_TRUE(topics.deleteVerse("Hope", ref(2, 2, 2)));
        }
    }

    TempDir dir_;
    std::string savedRecord_;
    std::string savedIndex_;
};

// The member run returns what the store method reports, and withFreeNode selects the starting
// store that the change needs.
struct Change {
    const char* name;
    bool withFreeNode;
    std::function<bool(UserTopics&)> run;
};

// Runs each change once undisturbed to learn its end state, then repeats it from the same starting
// files in child processes killed at point 1, 2, 3 and so on, until a child gets through. The
// parent reopens the store after each child and decides which state it holds.
TEST_F(UserTopicsCrashTest, KillAtEveryWriteAndSyncLeavesTheStateBeforeOrAfter) {
    // Grace was given 43.3.16, 1.1.1 and 45.5.8 in that order, so 1.1.1 is the second of the three
    // added and 45.5.8 the last. The two plain addVerse cases differ in whether a freed node is
    // waiting.
    const Change changes[] = {
        {"addTopic", false, [](UserTopics& t) { return t.addTopic("Mercy"); }},
        {"renameTopic", false, [](UserTopics& t) { return t.renameTopic("Hope", "Faith"); }},
        {"deleteTopic", true, [](UserTopics& t) { return t.deleteTopic("Grace"); }},
        {"addVerse appended", false,
         [](UserTopics& t) { return t.addVerse("Love", ref(1, 2, 3)); }},
        {"addVerse reusing a node", true,
         [](UserTopics& t) { return t.addVerse("Grace", ref(1, 2, 3)); }},
        {"deleteVerse in the middle", false,
         [](UserTopics& t) { return t.deleteVerse("Grace", ref(1, 1, 1)); }},
        {"deleteVerse at the end", true,
         [](UserTopics& t) { return t.deleteVerse("Grace", ref(45, 5, 8)); }},
        {"addTopicAndVerse", false,
         [](UserTopics& t) { return t.addTopicAndVerse("Peace", ref(50, 4, 7)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        std::remove(path(".UTL").c_str());
        std::remove(path(".UTX").c_str());
        makeStore(change.withFreeNode);
        save();

        Model before, after;
        std::string afterRecord;
        {
            // The reference run. Its scope ends before the first fork, so this store is closed by
            // the time restore replaces the files under it.
            UserTopics topics;
            ASSERT_TRUE(topics.open("velumi.unx"));
            before = modelOf(topics);
            ASSERT_TRUE(change.run(topics)) << topics.lastError();
            after = modelOf(topics);
            afterRecord = readFile(path(".UTL"));
        }
        // If both states looked alike, the loop below would count each kill as "before" and prove
        // nothing.
        ASSERT_NE(describe(before), describe(after));

        int points = 0, sawBefore = 0, sawAfter = 0;
        for (int n = 1;; ++n) {
            restore();
            int status = inChild([&] {
                UserTopics topics;
                if (!topics.open("velumi.unx")) {
                    return 2;
                }
                // Counting starts after the open, so the points belong to the change alone;
                // clearing killAt afterwards likewise keeps the store's destructor out of the
                // count.
                faultCount = 0;
                killAt = n;
                bool done = change.run(topics);
                killAt = 0;
                return done ? 0 : 1;
            });
            // The child's exit codes 1 (change refused) and 2 (store not opened) both fail here;
            // only a completed change or the intended kill may go on.
            ASSERT_TRUE(status == 0 || status == -SIGKILL) << "point " << n << ": " << status;

            UserTopics reopened;
            ASSERT_TRUE(reopened.open("velumi.unx"))
                << "point " << n << ": " << reopened.lastError();
            Model now = modelOf(reopened);
            // Read after the reopening, so the bytes include whatever the open did to settle an
            // interrupted change.
            std::string record = readFile(path(".UTL"));
            EXPECT_FALSE(storetest::journalHoldsChange(path(".UTJ"))) << "point " << n;
            // The child finished, so the change has fewer than n points and all of them have been
            // tried. With 12 points, n = 12 is the last kill and n = 13 ends the loop.
            if (status == 0) {
                EXPECT_EQ(describe(now), describe(after)) << "uninterrupted";
                EXPECT_EQ(record, afterRecord);
                break;
            }
            ++points;
            // The topics read back decide which record bytes are expected, so an index from one
            // state beside a record file from the other fails.
            if (describe(now) == describe(before)) {
                ++sawBefore;
                EXPECT_EQ(record, savedRecord_) << "point " << n;
            } else {
                ++sawAfter;
                EXPECT_EQ(describe(now), describe(after)) << "point " << n;
                EXPECT_EQ(record, afterRecord) << "point " << n;
            }
            // The store takes the next change as usual.
            EXPECT_TRUE(reopened.addVerse("Love", ref(66, 22, 21))) << "point " << n;
            // The loop otherwise ends only when a child completes, so this limit stops a change
            // that still gets killed at point 200.
            ASSERT_LT(n, 200) << "the change never ends";
        }
        // The journal, the record file, the index and the journal's removal
        // each give several points; the last ones lie after the change is made.
        EXPECT_GE(points, 8);
        // Both outcomes must occur; otherwise the kills did not reach both sides of the moment at
        // which the change takes effect.
        EXPECT_GT(sawBefore, 0);
        EXPECT_GT(sawAfter, 0);
        std::printf("[   INFO   ] %s: %d kill points, %d before, %d after\n", change.name, points,
                    sawBefore, sawAfter);
    }
}

// ---- two programs at once ----

constexpr int Rounds = 30;

// Each writer adds its own topics and, to one shared topic, its own verses,
// and deletes every third of them again; it writes down each change that
// reported success.
int writer(char id, const std::string& log) {
    UserTopics topics;
    if (!topics.open("velumi.unx")) {
        return 2;
    }
    std::FILE* out = std::fopen(log.c_str(), "w");
    auto note = [&](const std::string& line) { std::fprintf(out, "%s\n", line.c_str()); };
    // Separate books keep the writers' verses in the shared topic distinct, so neither can add or
    // delete a verse of the other.
    std::uint8_t book = id == 'A' ? 1 : 2;
    for (int i = 1; i <= Rounds; ++i) {
        std::string topic = std::string(1, id) + std::to_string(i);
        // The round number serves as the chapter, so Rounds must stay within a byte.
        Reference r{book, static_cast<std::uint8_t>(i), 1};
        if (topics.addTopic(topic)) {
            note("topic " + topic);
        }
        if (topics.addVerse(topic, r)) {
            note("verse " + topic + " " + std::to_string(i));
        }
        if (topics.addVerse("Shared", r)) {
            note("shared + " + std::to_string(i));
        }
        // A deletion is tried in rounds 3, 6, 9 and so on, right after the same verse was added.
        if (i % 3 == 0 && topics.deleteVerse("Shared", r)) {
            note("shared - " + std::to_string(i));
        }
    }
    // Needed before the return: the child ends with _exit, which does not flush stdio buffers, so
    // unwritten log lines would be lost.
    std::fclose(out);
    return 0;
}

TEST_F(UserTopicsCrashTest, TwoWritersAtOnceLoseNoChange) {
    topics_io::setFaultHook(nullptr);
    {
        // The store is closed before the forks, so neither child inherits an open one; each writer
        // opens its own.
        UserTopics topics;
        ASSERT_TRUE(topics.create("velumi.unx"));
        ASSERT_TRUE(topics.open("velumi.unx"));
        ASSERT_TRUE(topics.addTopic("Shared"));
    }
    std::string logA = dir_.path() + "/a.log", logB = dir_.path() + "/b.log";
    pid_t a = ::fork();
    if (a == 0) {
        ::_exit(writer('A', logA));
    }
    pid_t b = ::fork();
    if (b == 0) {
        ::_exit(writer('B', logB));
    }
    int statusA = 0, statusB = 0;
    ::waitpid(a, &statusA, 0);
    ::waitpid(b, &statusB, 0);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first.
    ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);

    Model expected{{"Shared", {}}};
    int reported = 0;
    // The logs can be replayed one after the other, although the writers ran interleaved, because
    // their verses differ by book and the lists are sorted afterwards.
    for (auto [id, log] : {std::pair{'A', logA}, std::pair{'B', logB}}) {
        std::uint8_t book = id == 'A' ? 1 : 2;
        std::string text = readFile(log);
        std::size_t at = 0;
        while (at < text.size()) {
            std::string line = text.substr(at, text.find('\n', at) - at);
            // Steps over the line and its newline: "topic A1" has 8 characters, so the next line
            // starts at 9.
            at += line.size() + 1;
            ++reported;
            // The width 15 in the formats below leaves room for the terminating zero.
            char topic[16] = {};
            int i = 0;
            if (std::sscanf(line.c_str(), "topic %15s", topic) == 1) {
                // The bare lookup creates an empty list, so the topic is expected even if no verse
                // was reported for it.
                expected[topic];
            } else if (std::sscanf(line.c_str(), "verse %15s %d", topic, &i) == 2) {
                expected[topic].push_back(Reference{book, static_cast<std::uint8_t>(i), 1});
            } else if (std::sscanf(line.c_str(), "shared + %d", &i) == 1) {
                expected["Shared"].push_back(Reference{book, static_cast<std::uint8_t>(i), 1});
            } else if (std::sscanf(line.c_str(), "shared - %d", &i) == 1) {
                // A writer notes the addition before the deletion, so the verse is already in the
                // list at this point.
                std::erase(expected["Shared"], Reference{book, static_cast<std::uint8_t>(i), 1});
            }
        }
    }
    for (auto& [name, refs] : expected) {
        // describe keeps the order of the verses, so the replayed lists are put in order before
        // the comparison.
        std::sort(refs.begin(), refs.end());
    }
    // With the lock waited for, every change of both writers gets through.
    EXPECT_EQ(reported, 2 * (3 * Rounds + Rounds / 3));
    UserTopics topics;
    ASSERT_TRUE(topics.open("velumi.unx"));
    EXPECT_EQ(describe(modelOf(topics)), describe(expected));
}

}  // namespace
