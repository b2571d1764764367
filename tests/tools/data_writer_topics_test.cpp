// The topic files and the dictionary written from texts in memory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tools/data_files.h"
#include "tools/data_writer.h"

namespace {

using datawriter::Topic;
using testdata::ref;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace std::string_literals;

// Four topics go in and three come out, because "grace" and "GRACE" share the key GRACE. The
// spelling given first is the one shown, and the merged topic holds the references of both.
TEST(WriteTopics, NamesSortedWithoutCaseAfterAllTopics) {
    TempDir dir;
    std::vector<Topic> topics = {
        {"Zion", {ref(19, 2, 6)}},
        {"grace", {ref(49, 2, 8)}},
        {"Abba", {ref(41, 14, 36)}},
        {"GRACE", {ref(45, 3, 24)}},  // the same topic in other letters: merged
    };
    datawriter::TopicSummary summary;
    std::string error;
    ASSERT_TRUE(datawriter::writeTopics(dir.path(), topics, &summary, &error)) << error;
    // The heading line has no key in velumi.tnx, so names outnumber keys by one: the name at line
    // index n belongs to keys[n - 1].
    EXPECT_THAT(testdata::readLines(dir.file("velumi.tnm")),
                ElementsAre(" All Topics", "Abba", "grace", "Zion"));
    auto keys = testdata::readKeys(dir.file("velumi.tnx"));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "ABBA");
    EXPECT_EQ(keys[1].key, "GRACE");
    EXPECT_EQ(keys[2].key, "ZION");
    std::string tlc = testdata::readFile(dir.file("velumi.tlc"));
    // The references were given as books 49 and 45; merged, they are sorted and stored one lower,
    // as 44 and 48.
    EXPECT_THAT(testdata::readTopicList(tlc, keys[1].value).refs,
                ElementsAre(ref(44, 3, 24), ref(48, 2, 8)));
    EXPECT_EQ(summary.topics, 3);
    // The sum over the topics after merging: one for Abba, two for grace, one for Zion.
    EXPECT_EQ(summary.references, 4);
}

TEST(WriteTopics, ListsAreSortedUniqueWithBooksCountedFromZero) {
    TempDir dir;
    // Four references with 43 8:12 twice leave a count of 3. Book 43 is stored as 42, the byte 2a.
    // The call also shows that summary and error may be left out.
    ASSERT_TRUE(datawriter::writeTopics(
        dir.path(), {{"Light", {ref(43, 8, 12), ref(1, 1, 3), ref(43, 8, 12), ref(1, 1, 4)}}}));
    auto keys = testdata::readKeys(dir.file("velumi.tnx"));
    ASSERT_EQ(keys.size(), 1u);
    // The s suffix keeps the zero bytes: the expected string is 4 + 3 * 3 = 13 bytes long instead
    // of ending at the first NUL.
    EXPECT_EQ(keys[0].value, 0u);
    // 32-bit count, then book - 1, chapter, verse.
    EXPECT_EQ(testdata::readFile(dir.file("velumi.tlc")),
              "\x03\x00\x00\x00"
              "\x00\x01\x03"
              "\x00\x01\x04"
              "\x2a\x08\x0c"s);
}

TEST(WriteTopics, OverfullTopicsAndListsAreLeftOutAndReported) {
    TempDir dir;
    std::vector<Topic> topics;
    Topic huge{"Huge", {}};
    // 41 chapters of 200 verses make 8200 references, above the limit of 8000, so the whole topic
    // is dropped rather than shortened.
    for (int c = 1; c <= 41; ++c) {
        for (int v = 1; v <= 200; ++v) {
            huge.refs.push_back(ref(19, c, v));
        }
    }
    topics.push_back(huge);
    // 499 usable topics: topic i lists i + 1 verses, so "Topic 000" has the fewest.
    for (int i = 0; i < 499; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Topic %03d", i);
        Topic t{name, {}};
        for (int v = 0; v <= i; ++v) {
            // Spreads v over book, chapter and verse so that no two references are equal and
            // removing duplicates cannot change the counts: v = 250 gives book 2, chapter 1, verse
            // 51.
            t.refs.push_back(ref(1 + v / 200, 1 + v % 200 / 100, 1 + v % 100));
        }
        topics.push_back(t);
    }
    datawriter::TopicSummary summary;
    ASSERT_TRUE(datawriter::writeTopics(dir.path(), topics, &summary));
    auto names = testdata::readLines(dir.file("velumi.tnm"));
    // The heading and 498 topics. Of the 499 usable ones a single topic had to go, and names[1]
    // below shows that it was "Topic 000", which lists one verse.
    ASSERT_EQ(names.size(), 499u);
    EXPECT_EQ(names[1], "Topic 001");
    EXPECT_EQ(names[498], "Topic 498");
    EXPECT_EQ(summary.topics, 498);
    ASSERT_EQ(summary.notes.size(), 2u);
    EXPECT_THAT(summary.notes[0], HasSubstr("\"Huge\" lists 8200 verses, more than 8000"));
    EXPECT_THAT(summary.notes[1], HasSubstr("1 topics with the fewest verses left out"));
}

TEST(NormalizeEntry, MatchesTheReadersLookupRule) {
    // Hyphens and apostrophes stay inside a key while commas, full stops, braces and exclamation
    // marks go. The order of the steps shows in the Corinthians case: its first 30 characters end
    // with the space after "to", and dropping the comma and that space leaves 28. Cutting after
    // the punctuation went would give "CORINTHIANS FIRST EPISTLE TO T".
    const std::pair<std::string, std::string> cases[] = {
        {"Abraham", "ABRAHAM"},
        {" Abraham. ", "ABRAHAM"},
        {"{Abraham}", "ABRAHAM"},
        {"Temple, Solomon's", "TEMPLE SOLOMON'S"},
        {"First-born", "FIRST-BORN"},
        {"Hail!", "HAIL"},
        {"...", ""},
        // Cut to 30 characters before the punctuation goes.
        {"Corinthians, First Epistle to the", "CORINTHIANS FIRST EPISTLE TO"},
        {"C\xE6sar", "C\xC6SAR"},
    };
    for (const auto& [word, key] : cases) {
        EXPECT_EQ(dictionaryKey(word), key) << word;
    }
}

TEST(WriteDictionary, EntriesAreHeadWordLineThenDefinition) {
    TempDir dir;
    datawriter::DictionarySummary summary;
    std::string error;
    // Five entries make three: "Hail" and "Hail!" share a key, and "?!" has an empty one. They are
    // given out of key order, so the index order checked below comes from the writing.
    ASSERT_TRUE(datawriter::writeDictionary(dir.path(),
                                            {{"Temple, Solomon's", "Built on Moriah.\n(1.) First."},
                                             {"Abraham", "Father of a multitude."},
                                             {"Hail", "Frozen rain."},
                                             {"Hail!", "A greeting."},
                                             {"?!", "nothing to look up"}},
                                            &summary, &error))
        << error;
    auto keys = testdata::readKeys(dir.file("eastons.dnx"));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "ABRAHAM");
    EXPECT_EQ(keys[1].key, "HAIL");
    EXPECT_EQ(keys[2].key, "TEMPLE SOLOMON'S");
    std::string dic = dir.file("eastons.dic");
    // The stored text ends with a NUL, which the s suffix keeps in the expected string.
    EXPECT_EQ(testdata::expandAt(dic, keys[0].value), "Abraham\nFather of a multitude.\0"s);
    // Head words with one key become one entry, their definitions in turn.
    EXPECT_EQ(testdata::expandAt(dic, keys[1].value), "Hail\nFrozen rain.\nA greeting.\0"s);
    // The head word line keeps the comma that the key has lost.
    EXPECT_EQ(testdata::expandAt(dic, keys[2].value),
              "Temple, Solomon's\nBuilt on Moriah.\n(1.) First.\0"s);
    EXPECT_EQ(summary.entries, 3);
    // Merging two head words is not reported; leaving an entry out is.
    ASSERT_EQ(summary.notes.size(), 1u);
    EXPECT_THAT(summary.notes[0], HasSubstr("\"?!\" has no letters; left out"));
}

TEST(WriteDictionary, OverlongEntryIsCutAtALineEnd) {
    TempDir dir;
    std::string definition;
    // 700 lines of 100 bytes make 70000. After "Paul" and its line feed, 639 whole lines reach
    // 63905 bytes, and one more would pass 64000.
    for (int i = 0; i < 700; ++i) {
        definition += std::string(99, 'p') + "\n";
    }
    datawriter::DictionarySummary summary;
    ASSERT_TRUE(datawriter::writeDictionary(dir.path(), {{"Paul", definition}}, &summary));
    auto keys = testdata::readKeys(dir.file("eastons.dnx"));
    ASSERT_EQ(keys.size(), 1u);
    std::string text = testdata::expandAt(dir.file("eastons.dic"), keys[0].value);
    EXPECT_LE(text.size(), 64000u);
    // The text ends in a letter and the NUL, so no line feed is left after the last line kept.
    EXPECT_EQ(text.substr(text.size() - 2), "p\0"s);
    ASSERT_EQ(summary.notes.size(), 1u);
    // The note names the entry by its key, not by the head word "Paul".
    EXPECT_THAT(summary.notes[0], HasSubstr("PAUL is longer than 64000 bytes"));
}

}  // namespace
