// mytopic: the user's topics, with the checks and messages of the topic dialogs.
// Each command is its own process, so every change must reach the files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the mytopic commands through separate program runs on one topics directory, so whatever a
// later run shows must have been saved by an earlier one. Most tests change topics or verses, then
// read them back with list or show and compare the exact text. Refusals are checked with their
// whole message, and usually followed by a reading that proves nothing changed. The later tests
// damage, remove or lock the files directly, or start many programs at once, to check what the
// user is told and that the data survives.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end of
// the statement, before the next program run opens the file.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class MyTopicTest : public CliTest {
  protected:
    // Both insertions go to the front, so the order matters: "mytopic" first, then "--yes" ahead
    // of it, giving for example --yes mytopic delete mercy. The arguments are taken by value
    // because they are changed here.
    CliRun topic(std::vector<std::string> args, bool yes = false) {
        args.insert(args.begin(), "mytopic");
        if (yes) {
            args.insert(args.begin(), "--yes");
        }
        return run(args);
    }
    // Compares the whole of standard error, so an extra line fails as well as a wrong one. It
    // expects status 1; references that cannot be read end with 2 and need their own checks. The
    // list must not be empty, as its first word labels a failure.
    void expectRefused(const std::vector<std::string>& args, const std::string& message) {
        CliRun r = topic(args);
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
        EXPECT_EQ(r.err, message + "\n") << args[0];
    }
};

TEST_F(MyTopicTest, TopicsAreMadeListedRenamedAndDeleted) {
    EXPECT_EQ(topic({"list"}).status, 1) << "no topics at first";
    // The outer spaces are dropped and each word gets its capital, as the listing below shows.
    EXPECT_EQ(topic({"add", "  the holy spirit "}).status, 0);
    EXPECT_EQ(topic({"add", "Grace"}).status, 0);
    // Names are listed alphabetically, not in the order added: Grace came second but stands first.
    EXPECT_EQ(topic({"list"}).out, "Grace\nThe Holy Spirit\n");
    EXPECT_TRUE(std::filesystem::exists(topics_.file("velumi.UTL")));

    // Names are compared without regard to letter case, while the message repeats the name as it
    // was typed.
    expectRefused({"add", "grace"}, "grace already is in the user topics file");
    expectRefused({"rename", "Grace", "THE HOLY SPIRIT"},
                  "THE HOLY SPIRIT already is in the user topics file");
    // Changing just the letter case of a topic is refused too, since the new name matches the
    // topic itself.
    expectRefused({"rename", "Grace", "grace"}, "grace already is in the user topics file");

    EXPECT_EQ(topic({"rename", "grace", "Mercy"}).status, 0);
    EXPECT_EQ(topic({"list"}).out, "Mercy\nThe Holy Spirit\n");

    // Without --yes the question is answered No: it is still printed, the status is 1 and the
    // topic stays.
    CliRun no = topic({"delete", "Mercy"});
    EXPECT_EQ(no.status, 1);
    EXPECT_EQ(no.err, "Are you sure you want to delete Mercy? [No]\n");
    EXPECT_THAT(topic({"list"}).lines(), Contains("Mercy"));
    EXPECT_EQ(topic({"delete", "mercy"}, true).status, 0);
    EXPECT_EQ(topic({"list"}).out, "The Holy Spirit\n");
}

TEST_F(MyTopicTest, VersesAreAddedShownMergedIntoTopicSearchAndDeleted) {
    CliRun ask = topic({"addverse", "Light", "John 1:5"});
    EXPECT_EQ(ask.status, 1);
    EXPECT_EQ(ask.err, "Add Light to the user topics file? [No]\n");
    // An unconfirmed addverse must leave no empty topic behind, so there is still nothing to list.
    EXPECT_EQ(topic({"list"}).status, 1);

    CliRun added = topic({"addverse", "Light", "John 1:5"}, true);
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(added.err, "Add Light to the user topics file? [Yes]\nJohn 1:5 added.\n");
    // The topic exists now, so no question is printed even without --yes. The message gives the
    // full book name, not the text typed.
    EXPECT_EQ(topic({"addverse", "light", "gen 1:3"}).err, "Genesis 1:3 added.\n");
    expectRefused({"addverse", "Light", "John 1:5"}, "John 1:5 already associated with Light");
    // Verses are shown in Bible order, so Genesis comes before John although John was added first.
    EXPECT_EQ(topic({"show", "LIGHT"}).out, "Genesis 1:3\nJohn 1:5\n");

    // The topic search merges the user's verses into the shipped topic index.
    CliRun search = run({"topic", "light"});
    EXPECT_EQ(search.status, 0) << search.err;
    EXPECT_THAT(search.lines(), Contains("Genesis 1:3"));
    EXPECT_THAT(search.lines(), Contains("John 1:5"));
    EXPECT_THAT(run({"topics"}).lines(), Contains("Light"));

    // Deleting a verse asks nothing, unlike deleting a topic, so it succeeds without --yes.
    CliRun deleted = topic({"delverse", "Light", "Genesis 1:3"});
    EXPECT_EQ(deleted.status, 0);
    EXPECT_EQ(deleted.err, "Genesis 1:3 deleted.\n");
    expectRefused({"delverse", "Light", "Genesis 1:3"}, "Genesis 1:3 is not associated with Light");
    EXPECT_EQ(topic({"show", "Light"}).out, "John 1:5\n");
    EXPECT_EQ(topic({"delverse", "Light", "John 1:5"}).status, 0);
    CliRun empty = topic({"show", "Light"});
    // A topic whose last verse is gone shows nothing and ends with status 1.
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "");
}

TEST_F(MyTopicTest, RefusesWithTheDialogsMessages) {
    ASSERT_EQ(topic({"add", "Faith"}).status, 0);
    // One character over the limit of 30; a name of exactly 30 is tested as accepted further down.
    const std::string tooLong(31, 'x');
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"add", "   "}, "Topic Name not specified"},
        {{"add", tooLong}, tooLong + " is longer than 30 characters, the most a topic name holds"},
        {{"rename", "", "New"}, "Old Name not specified"},
        {{"rename", "Faith", " "}, "New Name not specified"},
        {{"rename", "Nosuch", "New"}, "Nosuch is not in the user topics file"},
        {{"delete", ""}, "Topic Name not specified"},
        {{"delete", "Nosuch"}, "Nosuch is not in the user topics file"},
        {{"show", "Nosuch"}, "Nosuch is not in the user topics file"},
        {{"addverse", "", "John 3:16"}, "Topic not specified"},
        {{"addverse", "Faith", "John"}, "Chapter not specified"},
        {{"addverse", "Faith", "John 3"}, "Verse not specified"},
        {{"addverse", "Faith", "Genesis 51:1"},
         "Genesis 51:1 is not a valid reference: Genesis has 50 chapters"},
        {{"addverse", "Faith", "John 3:37"},
         "John 3:37 is not a valid reference: John 3 has 36 verses"},
        {{"delverse", "", "John 3:16"}, "Topic not specified"},
        {{"delverse", "Faith", ""}, "Verse not specified"},
        {{"delverse", "Faith", "John 3"}, "John 3 is not a valid reference"},
        {{"delverse", "Nosuch", "John 3:16"}, "Nosuch is not in the user topics file"},
    };
    for (const Case& c : cases) {
        expectRefused(c.args, c.message);
    }
    // After every refusal the store must hold just the topic made at the start, still without
    // verses.
    EXPECT_EQ(topic({"list"}).out, "Faith\n");
    EXPECT_EQ(topic({"show", "Faith"}).out, "");
}

TEST_F(MyTopicTest, AReferenceThatCannotBeReadIsRefusedAsReadRefusesIt) {
    ASSERT_EQ(topic({"add", "Faith"}).status, 0);
    for (const char* written : {"Foo 1:1", "John 3:272", "John 3:18-16", "3:16"}) {
        // The message of read is the expected one here, so the two commands are held to the same
        // wording without repeating it in the test.
        const CliRun read = run({"read", written});
        // Stops the test if read accepts the text, because there would then be no refusal to
        // compare with.
        ASSERT_EQ(read.status, 2) << written;
        for (const char* sub : {"addverse", "delverse"}) {
            const CliRun r = topic({sub, "Faith", written});
            EXPECT_EQ(r.status, 2) << sub << " " << written;
            EXPECT_EQ(r.err, read.err) << sub << " " << written;
        }
    }
    EXPECT_EQ(topic({"show", "Faith"}).out, "");
}

// The counts build on each other: two verses of Ephesians and two of Galatians, then one more of
// Galatians, make the five expected at the end.
TEST_F(MyTopicTest, ARangeOrListAddsEveryVerseInOneChange) {
    ASSERT_EQ(topic({"add", "Fruit"}).status, 0);
    CliRun range = topic({"addverse", "Fruit", "Eph 2:11-12"});
    EXPECT_EQ(range.status, 0) << range.err;
    EXPECT_EQ(range.err, "2 verses of Ephesians 2:11 to Ephesians 2:12 added.\n");
    CliRun list = topic({"addverse", "Fruit", "Gal 5:22,23"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Galatians was added later but precedes Ephesians in the Bible, so it is shown first.
    EXPECT_EQ(topic({"show", "Fruit"}).out,
              "Galatians 5:22\nGalatians 5:23\nEphesians 2:11\nEphesians 2:12\n");

    // Verses held already are passed over; when all are, nothing changes.
    CliRun more = topic({"addverse", "Fruit", "Gal 5:21-23"});
    EXPECT_EQ(more.status, 0) << more.err;
    // Galatians 5:21-23 names three verses; 22 and 23 are held already, so one is added and two
    // are counted as associated.
    EXPECT_EQ(more.err,
              "1 verse of Galatians 5:21 to Galatians 5:23 added. 2 already associated with "
              "Fruit.\n");
    expectRefused({"addverse", "Fruit", "Gal 5:22-23"},
                  "Galatians 5:22 to Galatians 5:23 already associated with Fruit");
    // A new topic is asked for once, and made with all its verses.
    EXPECT_EQ(topic({"addverse", "Love", "1 Cor 13:4-7"}).status, 1) << "answered No";
    // The unanswered question must not leave a topic named Love, with or without some of its
    // verses.
    EXPECT_EQ(topic({"show", "Love"}).status, 1);
    CliRun made = topic({"addverse", "Love", "1 Cor 13:4-7"}, true);
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(topic({"show", "Love"}).lines().size(), 4u);
    // A verse past the chapter's end refuses the whole range.
    CliRun past = topic({"addverse", "Fruit", "Gal 5:25-27"});
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err, "Gal 5:25-27 is not a valid reference: Galatians 5 has 26 verses\n");
    // Verses 25 and 26 do exist, yet neither may be stored when 27 does not, so the count stays at
    // five.
    EXPECT_EQ(topic({"show", "Fruit"}).lines().size(), 5u);
}

TEST_F(MyTopicTest, VersesAreNamedAsPeopleWriteThem) {
    ASSERT_EQ(topic({"add", "Faith"}).status, 0);
    for (const char* written : {"Jn 3:16", "jude 3", "Heb.11.1"}) {
        CliRun added = topic({"addverse", "Faith", written});
        EXPECT_EQ(added.status, 0) << written << added.err;
    }
    // Short names, small letters and dots all end as the same full form, and a number alone after
    // Jude is taken as a verse of its one chapter.
    EXPECT_EQ(topic({"show", "Faith"}).out, "John 3:16\nHebrews 11:1\nJude 1:3\n");
    // The verse was added as "Jn" and is deleted as "jhn", so it is matched by the place it names,
    // not by its spelling.
    CliRun deleted = topic({"delverse", "Faith", "jhn 3:16"});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(topic({"show", "Faith"}).out, "Hebrews 11:1\nJude 1:3\n");
}

TEST_F(MyTopicTest, ThirtyCharacterNamesAreKeptWhole) {
    const std::string name = "Abcdefghij abcdefghij abcdefgh";
    // Guards the test itself: 10 + 1 + 10 + 1 + 8 characters make 30, and a shorter name would not
    // reach the limit.
    ASSERT_EQ(name.size(), 30u);
    EXPECT_EQ(topic({"add", name}).status, 0);
    EXPECT_EQ(topic({"list"}).out, name + "\n");
    EXPECT_EQ(topic({"addverse", name, "Ruth 1:16"}).status, 0);
    EXPECT_EQ(topic({"show", name}).out, "Ruth 1:16\n");
}

TEST_F(MyTopicTest, AChangeTheStoreRefusesEndsWithItsReasonNeverAdded) {
    // The topic must be made first, so that the record file exists and has the bytes that are
    // overwritten below.
    ASSERT_EQ(topic({"add", "Light"}).status, 0);
    // The free list's head points past the end of the record file: the change
    // is refused before anything is written, and the message says where.
    std::string utl = topics_.file("velumi.UTL");
    std::string bytes = readBytes(utl);
    // Both bytes get the same value, so the 16-bit number reads as 0x7F7F, or 32639, in either
    // byte order. That is far beyond the file's end at 1032.
    bytes[10] = '\x7F';
    bytes[11] = '\x7F';
    writeBytes(utl, bytes);
    CliRun r = topic({"addverse", "Light", "John 1:5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "John 1:5 could not be added to Light\nThe user topics file " + utl +
                         " is damaged: the free list's node at 32639 lies beyond the records "
                         "that end at 1032. Nothing was changed.\n");
    // Compares the file byte for byte with the damaged copy, which proves that the refused change
    // wrote nothing.
    EXPECT_EQ(readBytes(utl), bytes);
}

TEST_F(MyTopicTest, TopicsThatCannotBeOpenedIntactSayWhyAndWhere) {
    ASSERT_EQ(topic({"addverse", "Light", "John 1:5"}, true).status, 0);
    // Takes away the index and leaves the records, so the topics are incomplete but not gone.
    std::filesystem::remove(topics_.file("velumi.UTX"));
    CliRun r = topic({"show", "Light"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err,
                HasSubstr("The user topics index " + topics_.file("velumi.UTX") + " is missing"));
    EXPECT_THAT(r.err, HasSubstr("left as they are in " + topics_.path()));
    EXPECT_TRUE(std::filesystem::exists(topics_.file("velumi.UTL")));
    // Even a failed show must not make a new index, since an empty one beside the old records
    // would hide the user's topics.
    EXPECT_FALSE(std::filesystem::exists(topics_.file("velumi.UTX")));
}

TEST_F(MyTopicTest, AMissingTopicsDirectoryIsMadeAndAnUnusableOneIsNamed) {
    // Three levels are absent, so the program has to make the parents as well as the last
    // directory.
    std::filesystem::path missing = topics_.file("no/such/dir");
    EXPECT_EQ(runCli({"mytopic", "add", "Grace"}, missing).status, 0);
    EXPECT_EQ(runCli({"mytopic", "list"}, missing).out, "Grace\n");
    EXPECT_TRUE(std::filesystem::exists(missing / "velumi.UTL"));

    // A regular file stands where a parent directory is needed, so the path cannot be made
    // whatever rights the user has.
    writeBytes(topics_.file("plain"), "x");
    std::filesystem::path unusable = topics_.file("plain/dir");
    // Tries a change and a plain reading, as both need the files and must give the same
    // explanation.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"mytopic", "add", "Grace"}, {"mytopic", "list"}}) {
        CliRun r = runCli(args, unusable);
        EXPECT_EQ(r.status, 1) << args[1];
        EXPECT_THAT(r.err,
                    HasSubstr("The user topics in " + unusable.string() + " are not available"))
            << args[1];
    }
    // The rest of the program works without them.
    EXPECT_EQ(runCli({"read", "Ruth 1:16"}, unusable).status, 0);
    EXPECT_THAT(runCli({"topics"}, unusable).lines(), Not(Contains("Grace")));
}

// Twelve programs started together on an empty topics directory: all make
// their change, none fails to open the files, none loses another's topic.
TEST_F(MyTopicTest, TwelveStartedTogetherOnAnEmptyDirectoryAllSucceed) {
    constexpr int Programs = 12;
    // Sized before the threads start, so each writes its own element and the vector never moves;
    // no lock is needed.
    std::vector<CliRun> runs(Programs);
    std::vector<std::thread> starts;
    for (int i = 0; i < Programs; ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs; the rest is shared by reference and outlives the joins.
        starts.emplace_back([&, i] {
            runs[i] = topic({"addverse", "Topic " + std::to_string(i + 1), "John 3:16"}, true);
        });
    }
    for (std::thread& t : starts) {
        // Results may be read just after the joins, and a std::thread destroyed while still
        // joinable would end the test program.
        t.join();
    }
    for (int i = 0; i < Programs; ++i) {
        EXPECT_EQ(runs[i].status, 0) << i << ": " << runs[i].err;
        EXPECT_THAT(runs[i].err, Not(HasSubstr("cannot be opened"))) << i;
    }
    // Every program adds a different topic, so a change overwritten by another shows as a count
    // below twelve even when all reported success.
    EXPECT_EQ(topic({"list"}).lines().size(), static_cast<std::size_t>(Programs));
    EXPECT_EQ(topic({"show", "Topic 7"}).out, "John 3:16\n");
}

// Files held by another program for longer than the wait are in use: the
// message says that and nothing else.
TEST_F(MyTopicTest, TopicsHeldByAnotherProgramAreOnlyInUse) {
    ASSERT_EQ(topic({"add", "Light"}).status, 0);
    // O_CLOEXEC keeps this descriptor from being passed on to the program started below.
    int fd = ::open(topics_.file("velumi.UTL").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Zeroing sets the start and length to 0, which with SEEK_SET locks the whole file, and sets
    // the process id to 0, as an open file description lock requires.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // This lock belongs to the open file, not to the process, and the call returns at once instead
    // of waiting.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"addverse", "Light", "John 1:5"}}) {
        CliRun r = topic(args, true);
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, HasSubstr("in use by another program"));
        EXPECT_THAT(r.err, Not(HasSubstr("cannot be opened")));
        EXPECT_THAT(r.err, Not(HasSubstr("damaged")));
    }
    ::close(fd);
    // Closing the descriptor released the lock, so the same command now succeeds, which also shows
    // that the refusal left the files usable.
    EXPECT_EQ(topic({"addverse", "Light", "John 1:5"}, true).status, 0);
}

}  // namespace
