// The user topics as their callers see them: the record file's bytes after
// each operation, the topic and verse operations as the topic commands use
// them, and how names become keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "common/keyed_file.h"
#include "common/program_path.h"
#include "store/user_topics.h"
#include "store/utl_format.h"
#include "tests/store/user_topics_fixture.h"

namespace {

using namespace topicstest;

TEST_F(UserTopicsTest, FreshFileIsAnEighteenByteHeaderAndListsNoTopics) {
    const unsigned char expected[] = {0x39, 0x30, 0x6E, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00};
    // The length is passed because the array holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(readFile(utl()), std::string(reinterpret_cast<const char*>(expected), 18));
    // The list starts with an entry to show that listTopics empties it and does not append to it.
    StringList names{"stale"};
    EXPECT_TRUE(topics_.listTopics(names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(topics_.readOnly());
}

TEST_F(UserTopicsTest, FirstTopicLiesAtDataStartAndVersesAppendAsSevenByteNodes) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    // A topic record is two four-byte links, so the first one takes the file from 1024 to 1032;
    // both links stay 0 until a verse is added.
    EXPECT_EQ(fileSize(utl()), 1032);
    EXPECT_EQ(header().endOffset, 1032);
    EXPECT_EQ(int32At(1024), 0);
    EXPECT_EQ(int32At(1028), 0);

    ASSERT_TRUE(topics_.addVerse("grace", ref(43, 3, 16)));
    ASSERT_TRUE(topics_.addVerse("grace", ref(1, 1, 1)));
    // Two nodes of seven bytes each, a four-byte link and three bytes of reference: 1032 + 2 * 7 =
    // 1046.
    EXPECT_EQ(fileSize(utl()), 1046);
    EXPECT_EQ(header().endOffset, 1046);
    std::string bytes = readFile(utl());
    // Topic record: first node 1032, last node 1039.
    EXPECT_EQ(int32At(1024), 1032);
    EXPECT_EQ(int32At(1028), 1039);
    // Node 1032 links to 1039 and holds John (42 counted from 0) 3:16.
    EXPECT_EQ(int32At(1032), 1039);
    EXPECT_EQ(bytes.substr(1036, 3), std::string("\x2A\x03\x10", 3));
    // A link of 0 ends the chain.
    EXPECT_EQ(int32At(1039), 0);
    // Genesis is stored as book 0, so the length 3 is needed to keep the leading zero byte in the
    // expected string.
    EXPECT_EQ(bytes.substr(1043, 3), std::string("\x00\x01\x01", 3));
}

TEST_F(UserTopicsTest, GetVersesSortsAndCountsBooksFromOne) {
    ASSERT_TRUE(topics_.addTopic("Faith"));
    // Added out of order on purpose: the file keeps the order of adding, and getVerses sorts by
    // book, then chapter, then verse.
    for (Reference r : {ref(66, 1, 1), ref(1, 2, 3), ref(43, 3, 16), ref(1, 1, 31)}) {
        ASSERT_TRUE(topics_.addVerse("Faith", r));
    }
    EXPECT_EQ(verses("faith"),
              (RefList{ref(1, 1, 31), ref(1, 2, 3), ref(43, 3, 16), ref(66, 1, 1)}));
}

TEST_F(UserTopicsTest, MissingTopicHasNoVerses) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    // A shorter and a longer name than Grace show that the whole name must match, and blank names
    // find nothing.
    for (const char* name : {"Hope", "Gra", "Graces", "", "   "}) {
        // Starts filled, since a failed lookup must still empty the caller's list.
        RefList refs{ref(1, 1, 1)};
        EXPECT_FALSE(topics_.getVerses(name, refs)) << name;
        EXPECT_TRUE(refs.empty()) << name;
        EXPECT_FALSE(topics_.addVerse(name, ref(1, 1, 1))) << name;
    }
    // The refused verses took no node: the file still ends after the one topic record, 1024 + 8.
    EXPECT_EQ(fileSize(utl()), 1032);
}

TEST_F(UserTopicsTest, AddingAnExistingTopicInAnotherCaseAddsNothing) {
    ASSERT_TRUE(topics_.addTopic("Love"));
    // Adding a topic that is already there counts as success, though nothing is written.
    EXPECT_TRUE(topics_.addTopic("love"));
    EXPECT_EQ(fileSize(utl()), 1032);
    EXPECT_EQ(header().endOffset, 1032);
    // A leading blank hides the topic from the lookup (the name as typed is
    // compared), and the index refuses the same key a second time.
    EXPECT_FALSE(topics_.addTopic("  LOVE "));
    // The refused topic must not claim a record: the end would otherwise have moved on to 1040.
    EXPECT_EQ(header().endOffset, 1032);
    StringList names;
    topics_.listTopics(names);
    EXPECT_EQ(names, StringList{"Love"});
}

TEST_F(UserTopicsTest, DeletedNodeIsReusedBeforeTheFileGrows) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addTopic("Hope"));
    // The two topic records fill 1024 to 1040, so the nodes follow at 1040 and 1047.
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));  // node 1040
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 2)));  // node 1047
    ASSERT_TRUE(topics_.deleteVerse("Grace", ref(1, 1, 1)));
    EXPECT_EQ(header().freeHead, 1040);
    EXPECT_EQ(int32At(1024), 1047);  // Grace now starts at its second node
    long size = fileSize(utl());

    // The free list belongs to the whole file, so Hope can take the node that Grace gave up.
    ASSERT_TRUE(topics_.addVerse("Hope", ref(19, 23, 1)));
    EXPECT_EQ(fileSize(utl()), size);
    // The only free node was used, which leaves the list empty, marked by 0.
    EXPECT_EQ(header().freeHead, 0);
    EXPECT_EQ(int32At(1032), 1040);  // Hope's first node is the reused one
    EXPECT_EQ(verses("Hope"), RefList{ref(19, 23, 1)});
    EXPECT_EQ(verses("Grace"), RefList{ref(1, 1, 2)});
}

TEST_F(UserTopicsTest, DeletingVersesKeepsFirstAndLastLinksRight) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));  // 1032
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 2)));  // 1039
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 3)));  // 1046

    // The chain is 1032, 1039, 1046. Removing its end must both move the topic's last link back
    // and clear the link of node 1039, or the chain would run on into a freed node.
    ASSERT_TRUE(topics_.deleteVerse("Grace", ref(1, 1, 3)));
    EXPECT_EQ(int32At(1028), 1039);  // last is the node before
    EXPECT_EQ(int32At(1039), 0);
    ASSERT_TRUE(topics_.addVerse("Grace", ref(2, 1, 1)));  // reuses 1046 at the end
    EXPECT_EQ(verses("Grace"), (RefList{ref(1, 1, 1), ref(1, 1, 2), ref(2, 1, 1)}));
    EXPECT_EQ(int32At(1028), 1046);

    // This order takes a node from the middle (1039), then the first (1032), then the only one
    // left (1046), so each way of unlinking is met.
    for (Reference r : {ref(1, 1, 2), ref(1, 1, 1), ref(2, 1, 1)}) {
        ASSERT_TRUE(topics_.deleteVerse("Grace", r));
    }
    EXPECT_EQ(int32At(1024), 0);
    EXPECT_EQ(int32At(1028), 0);
    EXPECT_TRUE(verses("Grace").empty());
    // An add to an emptied topic has to set the first link again, not only extend from the last
    // one.
    ASSERT_TRUE(topics_.addVerse("Grace", ref(5, 5, 5)));
    EXPECT_EQ(verses("Grace"), RefList{ref(5, 5, 5)});
}

TEST_F(UserTopicsTest, DeletingAVerseTheTopicLacksChangesNothing) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
    std::string before = readFile(utl());
    // A verse that is not there is no error: the call returns true, and the bytes must stay the
    // same. The two tries differ from the stored verse in the verse number and in the book.
    EXPECT_TRUE(topics_.deleteVerse("Grace", ref(1, 1, 2)));
    EXPECT_TRUE(topics_.deleteVerse("Grace", ref(2, 1, 1)));
    EXPECT_EQ(readFile(utl()), before);
}

TEST_F(UserTopicsTest, DeletingATopicRemovesItAndFreesItsVerses) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addTopic("Hope"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 2)));
    ASSERT_TRUE(topics_.deleteTopic("GRACE"));
    StringList names;
    topics_.listTopics(names);
    EXPECT_EQ(names, StringList{"Hope"});
    RefList gone;
    EXPECT_FALSE(topics_.getVerses("Grace", gone));
    // Unlike deleteVerse with a verse that is not there, deleting a missing topic fails.
    EXPECT_FALSE(topics_.deleteTopic("Grace"));
    // Both nodes went to the free list and serve the next verses.
    long size = fileSize(utl());
    // Grace's nodes lay at 1040 and 1047. Two adds without growth show that the whole chain was
    // freed, not just its first node.
    ASSERT_TRUE(topics_.addVerse("Hope", ref(3, 3, 3)));
    ASSERT_TRUE(topics_.addVerse("Hope", ref(4, 4, 4)));
    EXPECT_EQ(fileSize(utl()), size);
    EXPECT_EQ(verses("Hope"), (RefList{ref(3, 3, 3), ref(4, 4, 4)}));
}

TEST_F(UserTopicsTest, RenamingKeepsTheVersesUnderTheNewNameOnly) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
    // The old name is matched in any case, and the new one is stored in its normalized form, as
    // the list below shows.
    ASSERT_TRUE(topics_.renameTopic("grace", "mercy of god"));
    EXPECT_EQ(verses("Mercy of God"), RefList{ref(1, 1, 1)});
    RefList refs;
    EXPECT_FALSE(topics_.getVerses("Grace", refs));
    StringList names;
    topics_.listTopics(names);
    EXPECT_EQ(names, StringList{"Mercy of God"});
    EXPECT_FALSE(topics_.renameTopic("Grace", "Anything"));
}

TEST_F(UserTopicsTest, RenamingOntoATakenNameKeepsTheTopic) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addTopic("Hope"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
    // The taken name is recognised in another case too. The refusal must come without losing the
    // old key, or Grace's verses could no longer be reached.
    EXPECT_FALSE(topics_.renameTopic("Grace", "hope"));
    EXPECT_EQ(verses("Grace"), RefList{ref(1, 1, 1)});
    StringList names;
    topics_.listTopics(names);
    EXPECT_EQ(names, (StringList{"Grace", "Hope"}));
}

TEST_F(UserTopicsTest, TopicsListInKeyOrderAndSurviveReopening) {
    for (const char* name : {"zeal", "Abba", "the lord's day", "human"}) {
        ASSERT_TRUE(topics_.addTopic(name));
    }
    ASSERT_TRUE(topics_.addVerse("human", ref(1, 2, 7)));
    // Closed first, so that the second store reads what was saved and not what the first one
    // holds.
    topics_.close();
    UserTopics again;
    ASSERT_TRUE(again.open("velumi.unx"));
    StringList names;
    ASSERT_TRUE(again.listTopics(names));
    EXPECT_EQ(names, (StringList{"Abba", "HuMan", "The Lord's day", "Zeal"}));
    RefList refs;
    EXPECT_TRUE(again.getVerses("Human", refs));
    EXPECT_EQ(refs, RefList{ref(1, 2, 7)});
    // Four topic records of eight bytes and one verse node of seven: 1024 + 32 + 7 = 1063.
    EXPECT_EQ(header().endOffset, 1024 + 4 * 8 + 7);
}

TEST_F(UserTopicsTest, OpenRefusesAMissingOrForeignRecordFile) {
    topics_.close();
    UserTopics other;
    EXPECT_FALSE(other.open("missing.unx"));
    EXPECT_FALSE(other.isOpen());
    std::string bytes = readFile(utl());
    // Changes only the first byte, from 0x39 to 0x3A, so the file keeps its name and size and can
    // be refused only for its content.
    bytes[0] = 0x3A;
    storetest::writeFile(utl(), bytes);
    EXPECT_FALSE(other.open("velumi.unx"));
    EXPECT_FALSE(other.isOpen());
    StringList names;
    // After a failed open the store stays closed, and its operations report failure.
    EXPECT_FALSE(other.listTopics(names));
}

// Needs no fixture, as normalizeName is static and works on the text alone. It trims spaces at
// both ends, lowers the rest, raises the first character, and then raises certain words such as
// God, Man and Lord.
TEST(UserTopicsNames, NormalizeName) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A word is raised only if a boundary follows it; what stands before it does not matter. So
    // "human" becomes "HuMan", since "man" ends the name, while in "a man\xE9" the letter after it
    // prevents this. In "godly god" the first "god" is followed by "l" and fails, and the second
    // is not tried. In "\tgrace" the first character is the tab, so the "g" stays small.
    const Case cases[] = {
        {"  the holy spirit ", "The Holy Spirit"},
        {"godly", "Godly"},
        {"LOVE OF GOD", "Love of God"},
        {"human", "HuMan"},
        {"the lord's day", "The Lord's day"},
        {"son of man", "Son of Man"},
        {"god is god", "God is god"},        // only the first occurrence counts
        {"godly god", "Godly god"},          // ... even when it fails the test
        {"jesus\tchrist", "Jesus\tChrist"},  // a tab is a boundary and stays
        {"a man\xE9", "A man\xE9"},          // Latin-1 letters are no boundary
        {"\tgrace", "\tgrace"},              // only spaces are trimmed
        {"epistles of paul", "Epistles of paul"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserTopics::normalizeName(c.in), c.out) << '"' << c.in << '"';
    }
}

}  // namespace
