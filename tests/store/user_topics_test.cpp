// The user topics: the record file's bytes after each operation, the topic
// and verse operations as the topic commands see them, names and paths.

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
#include "tests/store/store_fixture.h"

namespace {

using storetest::fileSize;
using storetest::readFile;
using storetest::ref;
using ::testing::HasSubstr;

// Each test runs on a topics file freshly created and opened in a temporary directory. Operations
// go through topics_, while header(), int32At() and utl() look at the record file itself on disk,
// so a test can hold the stored links and offsets against what the topic calls report. The checks
// read the file while topics_ is still open, so every operation must have put its bytes there
// before it returns. Later tests build on the same layout: a topic record of 8 bytes, and verse
// nodes of 7 bytes linked by file offsets.
class UserTopicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // VELUMI names the directory in which create() and open() look for the bare file name, so
        // it must be set before either of them.
        setenv("VELUMI", dir_.path().c_str(), 1);
        kfInit();
        ASSERT_TRUE(topics_.create("velumi.unx"));
        ASSERT_TRUE(topics_.open("velumi.unx"));
    }
    void TearDown() override {
        // Tests that closed topics_ themselves reach this too, so close() must accept an object
        // that is already closed.
        topics_.close();
        unsetenv("VELUMI");
    }

    std::string utl() const { return dir_.path() + "/velumi.UTL"; }
    // Decodes a fresh copy of the file on each call. The file must hold at least the 18 header
    // bytes, as nothing here checks the length.
    utl::Header header() const {
        std::string bytes = readFile(utl());
        return utl::decodeHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    }
    // Reads the 4-byte number at a file offset. The caller must know that offset + 4 lies within
    // the file: the pointer is not checked.
    std::int32_t int32At(long offset) const {
        std::string bytes = readFile(utl());
        return utl::getInt32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset);
    }
    // Drops the result of getVerses(), so a missing topic and a topic without verses both give an
    // empty list. Tests that must tell them apart call getVerses() directly.
    RefList verses(const std::string& name) {
        RefList refs;
        topics_.getVerses(name, refs);
        return refs;
    }

    // Members are destroyed in reverse order, so topics_ goes before the directory its files lie
    // in. Keep dir_ declared first.
    TempDir dir_;
    UserTopics topics_;
};

TEST_F(UserTopicsTest, FreshFileIsAnEighteenByteHeaderAndListsNoTopics) {
    const unsigned char expected[] = {0x39, 0x30, 0x6E, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00};
    EXPECT_EQ(readFile(utl()), std::string(reinterpret_cast<const char*>(expected), 18));
    // The list starts with an entry to prove that listTopics() clears it rather than appending to
    // it.
    StringList names{"stale"};
    EXPECT_TRUE(topics_.listTopics(names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(topics_.readOnly());
}

TEST_F(UserTopicsTest, FirstTopicLiesAtDataStartAndVersesAppendAsSevenByteNodes) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    // The header takes 18 bytes but records start at 1024, so the first topic makes the file jump
    // from 18 to 1024 + 8 = 1032 bytes. Both links of the new record are 0, which means no verses.
    EXPECT_EQ(fileSize(utl()), 1032);
    EXPECT_EQ(header().endOffset, 1032);
    EXPECT_EQ(int32At(1024), 0);
    EXPECT_EQ(int32At(1028), 0);

    ASSERT_TRUE(topics_.addVerse("grace", ref(43, 3, 16)));
    ASSERT_TRUE(topics_.addVerse("grace", ref(1, 1, 1)));
    // Two nodes of 7 bytes follow the record: 1032 + 2 * 7 = 1046. The lower-case name finds the
    // topic added as "Grace".
    EXPECT_EQ(fileSize(utl()), 1046);
    EXPECT_EQ(header().endOffset, 1046);
    std::string bytes = readFile(utl());
    // Topic record: first node 1032, last node 1039.
    EXPECT_EQ(int32At(1024), 1032);
    // The topic record keeps its last node in the second number, at record + 4. It must move with
    // each verse appended.
    EXPECT_EQ(int32At(1028), 1039);
    // Node 1032 links to 1039 and holds John (42 counted from 0) 3:16.
    EXPECT_EQ(int32At(1032), 1039);
    // A node is the 4-byte link to the next node, then one byte each for book, chapter and verse.
    // The bytes for node 1032 thus start at 1036.
    EXPECT_EQ(bytes.substr(1036, 3), std::string("\x2A\x03\x10", 3));
    // A link of 0 ends the chain.
    EXPECT_EQ(int32At(1039), 0);
    // The explicit length 3 matters: Genesis is stored as book 0, and a string built without a
    // length would stop at that zero byte.
    EXPECT_EQ(bytes.substr(1043, 3), std::string("\x00\x01\x01", 3));
}

TEST_F(UserTopicsTest, GetVersesSortsAndCountsBooksFromOne) {
    ASSERT_TRUE(topics_.addTopic("Faith"));
    // Verses go in out of order and the chain keeps the order of adding, so the sorting happens on
    // reading: by book, then chapter, then verse. That puts 1:1:31 before 1:2:3 although its verse
    // number is higher.
    for (Reference r : {ref(66, 1, 1), ref(1, 2, 3), ref(43, 3, 16), ref(1, 1, 31)}) {
        ASSERT_TRUE(topics_.addVerse("Faith", r));
    }
    EXPECT_EQ(verses("faith"),
              (RefList{ref(1, 1, 31), ref(1, 2, 3), ref(43, 3, 16), ref(66, 1, 1)}));
}

TEST_F(UserTopicsTest, MissingTopicHasNoVerses) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    // The names cover an absent topic, a shorter and a longer name than the stored one, an empty
    // name and one of blanks. A lookup must match the whole name, not a prefix.
    for (const char* name : {"Hope", "Gra", "Graces", "", "   "}) {
        // The list starts filled, so the test also shows that a failed lookup empties it and
        // leaves no verses of an earlier topic behind.
        RefList refs{ref(1, 1, 1)};
        EXPECT_FALSE(topics_.getVerses(name, refs)) << name;
        EXPECT_TRUE(refs.empty()) << name;
        EXPECT_FALSE(topics_.addVerse(name, ref(1, 1, 1))) << name;
    }
    EXPECT_EQ(fileSize(utl()), 1032);
}

TEST_F(UserTopicsTest, AddingAnExistingTopicInAnotherCaseAddsNothing) {
    ASSERT_TRUE(topics_.addTopic("Love"));
    // Adding a topic that exists counts as success, and the spelling of the first call stays.
    EXPECT_TRUE(topics_.addTopic("love"));
    EXPECT_EQ(fileSize(utl()), 1032);
    EXPECT_EQ(header().endOffset, 1032);
    // A leading blank hides the topic from the lookup (the name as typed is
    // compared), and the index refuses the same key a second time.
    EXPECT_FALSE(topics_.addTopic("  LOVE "));
    // The refused topic must not move the append point either, or each refusal would leave 8
    // unused bytes in the file.
    EXPECT_EQ(header().endOffset, 1032);
    StringList names;
    topics_.listTopics(names);
    EXPECT_EQ(names, StringList{"Love"});
}

TEST_F(UserTopicsTest, DeletedNodeIsReusedBeforeTheFileGrows) {
    // The two topic records take 1024 and 1032, so the first verse node lies at 1040 and the
    // second at 1047.
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addTopic("Hope"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));  // node 1040
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 2)));  // node 1047
    ASSERT_TRUE(topics_.deleteVerse("Grace", ref(1, 1, 1)));
    // The freed node becomes the head of the free list, and the next verse takes it even when it
    // belongs to another topic.
    EXPECT_EQ(header().freeHead, 1040);
    EXPECT_EQ(int32At(1024), 1047);  // Grace now starts at its second node
    long size = fileSize(utl());

    ASSERT_TRUE(topics_.addVerse("Hope", ref(19, 23, 1)));
    EXPECT_EQ(fileSize(utl()), size);
    // The list held one node, so taking it leaves the head at 0, the value for an empty list.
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

    // Removing the last node touches two places: the record's last link steps back from 1046 to
    // 1039, and the link inside 1039 becomes 0. With either left as it was, the next append would
    // hang on a freed node.
    ASSERT_TRUE(topics_.deleteVerse("Grace", ref(1, 1, 3)));
    EXPECT_EQ(int32At(1028), 1039);  // last is the node before
    EXPECT_EQ(int32At(1039), 0);
    ASSERT_TRUE(topics_.addVerse("Grace", ref(2, 1, 1)));  // reuses 1046 at the end
    EXPECT_EQ(verses("Grace"), (RefList{ref(1, 1, 1), ref(1, 1, 2), ref(2, 1, 1)}));
    EXPECT_EQ(int32At(1028), 1046);

    // From the chain 1032, 1039, 1046 this removes the middle node, then the first, then the one
    // that is left, so each way of unlinking is used once.
    for (Reference r : {ref(1, 1, 2), ref(1, 1, 1), ref(2, 1, 1)}) {
        ASSERT_TRUE(topics_.deleteVerse("Grace", r));
    }
    EXPECT_EQ(int32At(1024), 0);
    EXPECT_EQ(int32At(1028), 0);
    EXPECT_TRUE(verses("Grace").empty());
    // With both links back at 0 the topic must take a verse as a new one does, setting first and
    // last together.
    ASSERT_TRUE(topics_.addVerse("Grace", ref(5, 5, 5)));
    EXPECT_EQ(verses("Grace"), RefList{ref(5, 5, 5)});
}

TEST_F(UserTopicsTest, DeletingAVerseTheTopicLacksChangesNothing) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
    std::string before = readFile(utl());
    // Deleting a verse that is not there reports success, since the topic ends up without it. The
    // byte comparison shows that neither the chain nor the free list moved.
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
    // After deletion the topic is missing, not empty: getVerses() fails, and so does a second
    // deleteTopic().
    EXPECT_FALSE(topics_.getVerses("Grace", gone));
    EXPECT_FALSE(topics_.deleteTopic("Grace"));
    // Both nodes went to the free list and serve the next verses.
    long size = fileSize(utl());
    ASSERT_TRUE(topics_.addVerse("Hope", ref(3, 3, 3)));
    ASSERT_TRUE(topics_.addVerse("Hope", ref(4, 4, 4)));
    EXPECT_EQ(fileSize(utl()), size);
    EXPECT_EQ(verses("Hope"), (RefList{ref(3, 3, 3), ref(4, 4, 4)}));
}

TEST_F(UserTopicsTest, RenamingKeepsTheVersesUnderTheNewNameOnly) {
    ASSERT_TRUE(topics_.addTopic("Grace"));
    ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
    // The old name is found in any case, and the new one is normalized before it is stored, so
    // "mercy of god" is listed as "Mercy of God".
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
    // The taken name is recognised in another case too. A rename that removed the old index entry
    // before finding the new key taken would lose Grace and its verses.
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
    topics_.close();
    UserTopics again;
    ASSERT_TRUE(again.open("velumi.unx"));
    StringList names;
    ASSERT_TRUE(again.listTopics(names));
    // The order is that of the index keys, not of adding. "human" is listed as "HuMan" because of
    // the name rules tested in NormalizeName.
    EXPECT_EQ(names, (StringList{"Abba", "HuMan", "The Lord's day", "Zeal"}));
    RefList refs;
    EXPECT_TRUE(again.getVerses("Human", refs));
    EXPECT_EQ(refs, RefList{ref(1, 2, 7)});
    // Four topic records of 8 bytes and one verse node of 7 end at 1063.
    EXPECT_EQ(header().endOffset, 1024 + 4 * 8 + 7);
}

TEST_F(UserTopicsTest, OpenRefusesAMissingOrForeignRecordFile) {
    topics_.close();
    UserTopics other;
    EXPECT_FALSE(other.open("missing.unx"));
    EXPECT_FALSE(other.isOpen());
    std::string bytes = readFile(utl());
    // One changed byte at the start is enough for open() to take the file as foreign. The object
    // must then stay closed, so that later calls such as listTopics() fail too.
    bytes[0] = 0x3A;
    storetest::writeFile(utl(), bytes);
    EXPECT_FALSE(other.open("velumi.unx"));
    EXPECT_FALSE(other.isOpen());
    StringList names;
    EXPECT_FALSE(other.listTopics(names));
}

// ---- damaged record files: every walk stays in the file and ends ----

class DamagedRecordFileTest : public UserTopicsTest {
  protected:
    // Grace holds two verses: record 1024, nodes 1032 -> 1039.
    void SetUp() override {
        // The base SetUp() must run first, as it creates and opens the file. topics_ is closed at
        // the end so that the tests can rewrite the files on disk and open them anew.
        UserTopicsTest::SetUp();
        ASSERT_TRUE(topics_.addTopic("Grace"));
        ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
        ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 2)));
        topics_.close();
    }
    // Replaces one 4-byte number and writes the whole file back. Use it only while no UserTopics
    // has the file open, and with an offset at least 4 bytes before the end.
    void patch(long offset, std::int32_t value) {
        std::string bytes = readFile(utl());
        utl::putInt32(reinterpret_cast<std::uint8_t*>(bytes.data()) + offset, value);
        storetest::writeFile(utl(), bytes);
    }
};

// A change checks the whole structure it relies on before it writes: a
// damaged offset that still lies inside the file would otherwise let it
// overwrite live records. The change is refused and says where; nothing is
// written; what can be read is still read.
TEST_F(DamagedRecordFileTest, ChangesAreRefusedOnDamagedOffsetsAndNothingIsWritten) {
    struct Case {
        const char* what;
        long offset;         // patched in the record file (0: none)
        std::int32_t value;  // or Hope's index value when offset is 0
        bool versesRead;     // getVerses of Grace
        const char* where;   // in the refusal
    };
    // The intact file is 1046 bytes long: Grace's record at 1024 with first link 1032 and last
    // link 1039, then the two nodes. Offset 10 holds the free list's head and 14 the append point.
    // "chain loops" makes node 1039 link back to 1032, so a walk would never meet a 0. Verses are
    // still read when the damage lies outside the chain itself, as in the last link, the free
    // list, the append point or another topic's entry.
    const Case cases[] = {
        {"chain loops", 1039, 1032, false, "a verse of Grace at 1032 lies inside another record"},
        {"chain leaves the file", 1032, 999999, false, "a verse of Grace at 999999 lies beyond"},
        {"chain starts in the header", 1024, 6, false, "a verse of Grace at 6 lies in the header"},
        {"last node past the end", 1028, 999999, true, "the last verse of Grace is recorded at"},
        {"last node is the first", 1028, 1032, true, "the last verse of Grace is recorded at 1032"},
        {"free list past the end", 10, 999999, true, "the free list's node at 999999 lies beyond"},
        {"free list in the header", 10, 4, true, "the free list's node at 4 lies in the header"},
        {"free list at a verse in use", 10, 1039, true,
         "the free list's node at 1039 lies inside another"},
        {"append point past the end", 14, 999999, true, "its end offset 999999 lies outside"},
        {"append point in the header", 14, 100, true, "its end offset 100 lies outside"},
        {"append point negative", 14, -5, true, "its end offset -5 lies outside"},
        {"append point inside the records", 14, 1032, true,
         "a verse of Grace at 1032 lies beyond the records that end at 1032"},
        {"index value inside a node", 0, 1035, true,
         "the index entry of Hope points at 1035, inside"},
        {"index value on Grace's record", 0, 1024, true, "the index entry of "},
        {"index value in the header", 0, 8, true,
         "the index entry of Hope points at 8, in the header"},
    };
    const std::string intact = readFile(utl());
    const std::string intactIndex = readFile(dir_.path() + "/velumi.UTX");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are put back for each case, so that damage from one case cannot cause the
        // refusal expected in the next.
        storetest::writeFile(utl(), intact);
        storetest::writeFile(dir_.path() + "/velumi.UTX", intactIndex);
        if (c.offset != 0) {
            patch(c.offset, c.value);
        } else {
            KfHandle h = KfClosed;
            ASSERT_EQ(kfOpen(h, dir_.path() + "/velumi.UTX", KfReadWrite), 0);
            // Writes the entry for Hope straight into the index, because addTopic() would also
            // create a proper record for it.
            ASSERT_EQ(kfInsert(h, "Hope", static_cast<std::uint32_t>(c.value)), 0);
            kfClose(h);
        }
        const std::string before = readFile(utl());
        const std::string indexBefore = readFile(dir_.path() + "/velumi.UTX");
        UserTopics damaged;
        // Opening still succeeds: this damage shows when the structure is walked, not when the
        // file is opened.
        ASSERT_TRUE(damaged.open("velumi.unx"));
        RefList refs;
        EXPECT_EQ(damaged.getVerses("Grace", refs), c.versesRead);
        EXPECT_EQ(refs.empty(), !c.versesRead);
        // Every kind of change is tried on one object, so a refusal must also leave it fit for the
        // next call. Deleting the absent 9:9:9 succeeds on an intact file but is refused here, as
        // the check comes before the search.
        const std::function<bool()> changes[] = {
            [&] { return damaged.addVerse("Grace", ref(2, 2, 2)); },
            [&] { return damaged.deleteVerse("Grace", ref(1, 1, 1)); },
            [&] { return damaged.deleteVerse("Grace", ref(9, 9, 9)); },
            [&] { return damaged.addTopic("Mercy"); },
            [&] { return damaged.addTopicAndVerse("Mercy", ref(3, 3, 3)); },
            [&] { return damaged.renameTopic("Grace", "Favour"); },
            [&] { return damaged.deleteTopic("Grace"); },
        };
        for (const auto& change : changes) {
            EXPECT_FALSE(change());
            EXPECT_THAT(damaged.lastError(), HasSubstr(utl() + " is damaged: "));
            EXPECT_THAT(damaged.lastError(), HasSubstr(c.where));
            EXPECT_THAT(damaged.lastError(), HasSubstr("Nothing was changed"));
        }
        StringList names;
        EXPECT_TRUE(damaged.listTopics(names));
        EXPECT_EQ(names.front(), "Grace");
        damaged.close();
        EXPECT_EQ(readFile(utl()), before);
        EXPECT_EQ(readFile(dir_.path() + "/velumi.UTX"), indexBefore);
        // fileSize() gives -1 for a file that does not exist, so this shows that no .UTJ file is
        // left beside the other two.
        EXPECT_EQ(fileSize(dir_.path() + "/velumi.UTJ"), -1);
    }
}

// A topic whose entry points past the records, or a record file cut short, is
// damaged, never "not in the user topics file"; a node of a damaged file that
// names no verse is left out and reported, never shown as Genesis 0:255.
TEST_F(DamagedRecordFileTest, DamagedEntriesAndNodesAreReportedAsDamaged) {
    KfHandle h = KfClosed;
    ASSERT_EQ(kfOpen(h, dir_.path() + "/velumi.UTX", KfReadWrite), 0);
    // 50000 lies far beyond the 1046 bytes of the record file.
    ASSERT_EQ(kfInsert(h, "Hope", 50000), 0);
    kfClose(h);
    ASSERT_TRUE(topics_.open("velumi.unx"));
    RefList refs;
    EXPECT_FALSE(topics_.getVerses("Hope", refs));
    EXPECT_THAT(topics_.lastError(), HasSubstr(utl() + " is damaged: the index entry of Hope"));
    // The answer false alone would look like an absent topic. lastError() is what tells a caller
    // that the entry exists but is damaged.
    EXPECT_FALSE(topics_.hasTopic("Hope"));
    EXPECT_THAT(topics_.lastError(), HasSubstr("is damaged"));
    EXPECT_FALSE(topics_.addVerse("Hope", ref(1, 1, 1)));
    EXPECT_FALSE(topics_.deleteTopic("Hope"));
    EXPECT_EQ(fileSize(utl()), 1046);
    StringList names;
    topics_.listTopics(names);
    // Listing still names Hope, and Grace stays readable: one bad entry does not hide the other
    // topics.
    EXPECT_EQ(names, (StringList{"Grace", "Hope"}));
    EXPECT_TRUE(topics_.getVerses("Grace", refs));
    EXPECT_EQ(refs.size(), 2u);
    topics_.close();

    // Cut inside Grace's record.
    const std::string intact = readFile(utl());
    // Keeps 1028 bytes, which leaves the first link of Grace's 8-byte record and cuts off its last
    // link.
    storetest::writeFile(utl(), intact.substr(0, 1028));
    ASSERT_TRUE(topics_.open("velumi.unx"));
    EXPECT_FALSE(topics_.getVerses("Grace", refs));
    EXPECT_THAT(topics_.lastError(), HasSubstr("is damaged"));
    topics_.close();

    // Node 1039 (Genesis 1:2) becomes book 0, chapter 0, verse 255.
    std::string bytes = intact;
    // In a node, byte 4 is the book, 5 the chapter and 6 the verse. The book byte is already 0 for
    // Genesis, so two bytes are enough.
    bytes[1039 + 5] = 0;
    bytes[1039 + 6] = static_cast<char>(255);
    storetest::writeFile(utl(), bytes);
    ASSERT_TRUE(topics_.open("velumi.unx"));
    // getVerses() succeeds here and still sets lastError(): a caller that looks only at the result
    // would miss that a verse was left out.
    EXPECT_TRUE(topics_.getVerses("Grace", refs));
    EXPECT_EQ(refs, RefList{ref(1, 1, 1)});
    EXPECT_THAT(topics_.lastError(), HasSubstr("is damaged: 1 verse(s) of Grace name no verse"));
}

TEST(UserTopicsNames, NormalizeName) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Names are trimmed of spaces and put in lower case with a capital first character, then
    // certain words get their capital back. Such a word needs a boundary after it but none before:
    // "human" ends in "man" and becomes "HuMan", while "man\xE9" goes on with a letter and stays.
    // An apostrophe ends a word, as in "Lord's". In "\tgrace" the first character is the tab, so
    // the g stays small.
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

// Sets or clears environment variables for one scope and puts them back after.
class Environment {
  public:
    void set(const char* name, const char* value) {
        // Saves a variable only on its first change. A second set() would otherwise record the
        // test's own value as the one to restore.
        if (saved_.find(name) == saved_.end()) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value unsets the variable, which is not the same as setting it to an empty
        // string.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was unset before is unset again rather than left empty. The program path is
    // reset as well, so tests that set it need an Environment in scope.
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
    // An empty record file will do: its presence is what makes the program's directory count as
    // holding topics.
    storetest::writeFile(kept + "/velumi.UTL", "");
    struct Case {
        const char* what;
        const char* velumi;  // nullptr: unset
        std::string programDir;
        const char* xdgDataHome;
        std::string directory;
    };
    // The cases follow the order of choice: a non-empty VELUMI, the program's directory if it
    // holds topics, XDG_DATA_HOME if it is an absolute path, and last .local/share under HOME. A
    // trailing slash is dropped, so that joined paths have no double one.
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
        // Takes the path of the program itself; the directory is what precedes its last part.
        setProgramPath(c.programDir + "/velumi");
        EXPECT_EQ(UserTopics::directory(), c.directory) << c.what;
        // makePath() keeps only the base name: the directory and the extension of the given path
        // are both replaced.
        EXPECT_EQ(UserTopics::makePath("/elsewhere/velumi.unx", ".UTX"),
                  c.directory + "/velumi.UTX")
            << c.what;
    }
}

TEST(UserTopicsPlace, TheDirectoryIsMadeWithItsParentsForTheUserAlone) {
    TempDir root;
    Environment env;
    setProgramPath(root.file("opt/velumi"));
    // The first round takes the directory from VELUMI, the second from XDG_DATA_HOME. In both,
    // several levels are missing and must be made.
    for (const bool velumi : {true, false}) {
        env.set("VELUMI", velumi ? root.file("a/b/c").c_str() : nullptr);
        env.set("XDG_DATA_HOME", root.file("data").c_str());
        const std::string dir = velumi ? root.file("a/b/c") : root.file("data/versalume");
        ASSERT_EQ(UserTopics::directory(), dir);
        EXPECT_TRUE(UserTopics::makeDirectory()) << dir;
        // Exactly read, write and search for the owner, and no bit for group or others.
        EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << dir;
        EXPECT_TRUE(UserTopics::makeDirectory()) << "made already: " << dir;
        UserTopics topics;
        EXPECT_TRUE(topics.create("velumi.unx")) << dir;
        EXPECT_GE(fileSize(dir + "/velumi.UTL"), 0) << dir;
    }
    // A plain file where the directory should be is no directory.
    storetest::writeFile(root.file("plain"), "x");
    env.set("VELUMI", root.file("plain").c_str());
    EXPECT_FALSE(UserTopics::makeDirectory());
    // A parent that is a plain file must make the call fail too, not just a plain file at the end
    // of the path.
    env.set("VELUMI", root.file("plain/below").c_str());
    EXPECT_FALSE(UserTopics::makeDirectory());
}

TEST(UserTopicsNames, TopicsDirectoryThatCannotBeWrittenIsReadOnly) {
    TempDir dir;
    setenv("VELUMI", dir.path().c_str(), 1);
    EXPECT_FALSE(UserTopics::topicsDirReadOnly());
    // The check tries to write a file in the directory, so it must remove that file again whatever
    // it finds.
    EXPECT_EQ(fileSize(dir.path() + "/temp.dat"), -1);  // the probe cleans up
    // A plain file in place of the directory also fails for root, whom permission bits would not
    // stop.
    std::string notADirectory = dir.path() + "/file";
    storetest::writeFile(notADirectory, "x");
    setenv("VELUMI", notADirectory.c_str(), 1);
    EXPECT_TRUE(UserTopics::topicsDirReadOnly());
    UserTopics topics;
    EXPECT_FALSE(topics.create("velumi.unx"));
    // VELUMI is set here without an Environment, so it must be cleared by hand. The checks above
    // are all EXPECT, which do not leave the test early, so this line is reached even when one
    // fails.
    unsetenv("VELUMI");
}

}  // namespace
