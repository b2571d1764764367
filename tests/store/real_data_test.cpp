// The store on the real data set of the installed system (skipped when it has
// not been made). User topics go to a temporary directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/program_path.h"
#include "common/util.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "tests/store/store_fixture.h"
#include "tests/support/data_set.h"

namespace {

using storetest::ref;

// Checks verse text, counts, searches, topics and dictionary lookups against the data files in
// VELUMI_DATA_DIR. SetUp requires kjv first, then sets the program path and the environment, so
// both are in place before a test body constructs its Bible. Several tests hold one answer of the
// store against another, such as a verse against its chapter or a wildcard search against single
// words, so they also check that the ways of reading agree. The environment belongs to the whole
// process, which is why TearDown takes the variable out again.
class RealDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_REAL_DATA(haveVersion("kjv"), std::string("kjv in ") + VELUMI_DATA_DIR);
        setProgramPath(std::string(VELUMI_DATA_DIR) + "/velumi");
        setenv("VELUMI", topics_.path().c_str(), 1);
    }
    // Runs after a skipped SetUp too; removing a variable that was not set does no harm.
    void TearDown() override { unsetenv("VELUMI"); }
    bool haveVersion(const char* name) {
        // A negative size means there is no such file; an empty one still counts as present.
        return storetest::fileSize(std::string(VELUMI_DATA_DIR) + "/" + name + ".ref") >= 0;
    }
    // Each test gets its own fixture object, so topics added by one test do not reach the next.
    TempDir topics_;
};

TEST_F(RealDataTest, AuthorizedVersionHoldsTheWholeBible) {
    Bible kjv("kjv");
    EXPECT_EQ(kjv.displayName(), "Authorized Version");
    EXPECT_FALSE(kjv.isCommentary());
    EXPECT_EQ(kjv.firstBook(), 1);
    EXPECT_EQ(kjv.lastBook(), 66);
    EXPECT_EQ(kjv.bookNames().size(), 66u);
    EXPECT_EQ(kjv.chapterCount(ref(19, 1, 1)), 150);
    EXPECT_EQ(kjv.verseCount(ref(19, 119, 1)), 176);
    std::string text;
    ASSERT_TRUE(kjv.getVerse(text, ref(43, 3, 16)));
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(text.rfind("John 3:16 ", 0), 0u) << text;
    EXPECT_NE(text.find("For God so loved the world"), std::string::npos) << text;
    ASSERT_TRUE(kjv.getChapter(text, ref(19, 119, 1)));
    EXPECT_NE(text.find("\n176 "), std::string::npos);
    Reference r;
    EXPECT_TRUE(kjv.parseReference(r, "rev 22:21"));
    EXPECT_EQ(r, ref(66, 22, 21));
    EXPECT_FALSE(kjv.nextChapter(r, ref(66, 22, 1)));
}

TEST_F(RealDataTest, ATypedLigatureFindsWhatItsTwoLettersFind) {
    Bible kjv("kjv");
    RefList typed, plain;
    // \xE6 is the one-byte Latin-1 ligature; the escape ends there because "s" is no hex digit.
    kjv.searchWords(typed, {"c\xE6sar"}, {}, false);
    kjv.searchWords(plain, {"caesar"}, {}, false);
    EXPECT_EQ(typed.size(), 24u);
    EXPECT_EQ(typed, plain);
    kjv.searchPhrase(typed, "unto C\xE6sar the things", false);
    kjv.searchPhrase(plain, "unto Caesar the things", false);
    EXPECT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed, plain);
}

TEST_F(RealDataTest, WildcardMergesTheListsOfEveryMatchingWord) {
    Bible kjv("kjv");
    RefList love, loved, all;
    kjv.searchWord(love, "LOVE");
    kjv.searchWord(loved, "LOVED");
    kjv.searchWords(all, {"lov*"}, {}, false);
    StringList found = kjv.lastQueryWords();
    for (const char* w : {"LOVE", "LOVED", "LOVETH", "LOVELY"}) {
        EXPECT_NE(std::find(found.begin(), found.end(), w), found.end()) << w;
    }
    for (const std::string& w : found) {
        EXPECT_EQ(w.rfind("LOV", 0), 0u) << w;
    }
    // Looks for a neighbour pair whose first is not less than its second: 3, 5, 5 would stop at
    // the two fives. Finding none proves strict ascent, which std::includes below relies on.
    EXPECT_TRUE(std::adjacent_find(all.begin(), all.end(), std::greater_equal<>()) == all.end())
        << "not ascending without duplicates";
    EXPECT_TRUE(std::includes(all.begin(), all.end(), love.begin(), love.end()));
    EXPECT_TRUE(std::includes(all.begin(), all.end(), loved.begin(), loved.end()));
    // A loose ceiling: the other matching words may add verses, but fewer than 2000.
    EXPECT_LT(all.size(), love.size() + loved.size() + 2000);
}

// Verses asked one after another, within a chapter and across chapters, forward,
// back and again, each as its chapter's text has it.
TEST_F(RealDataTest, VersesInAnyOrderReadAsTheirChapterHasThem) {
    Bible kjv("kjv");
    const Reference chapters[] = {ref(19, 119, 0), ref(1, 1, 0), ref(19, 117, 0), ref(66, 22, 0)};
    std::vector<Reference> order;
    for (Reference c : chapters) {
        const int n = kjv.verseCount(c);
        // For Psalm 117, with n = 2, this asks 1, 3, 2, 2, 1, 0, 1, 3, 1: repeats, steps back, and
        // numbers the chapter lacks on both sides.
        for (int v : {1, 3, 2, n, n - 1, 0, n / 2, n + 1, 1}) {
            order.push_back(ref(c.book, c.chapter, v));
        }
    }
    order.push_back(ref(19, 119, 176));  // back to a chapter read before
    for (Reference r : order) {
        std::string chapter;
        ASSERT_TRUE(kjv.getChapter(chapter, r));
        std::optional<std::string_view> line = verseLine(chapter, r.verse);
        // A getVerse that reports success without writing its result would leave this word and
        // fail the comparison.
        std::string text = "stale";
        EXPECT_EQ(kjv.getVerse(text, r), line.has_value()) << int(r.chapter) << ":" << int(r.verse);
        if (line) {
            // The chapter's line already begins with the verse number, so only the book, chapter
            // and colon go before it.
            EXPECT_EQ(text,
                      kjv.bookName(r) + " " + std::to_string(r.chapter) + ":" + std::string(*line));
        }
    }
}

TEST_F(RealDataTest, PhraseKeepsOnlyVersesHoldingIt) {
    Bible kjv("kjv");
    RefList beginning, refs;
    kjv.searchWord(beginning, "BEGINNING");
    ASSERT_TRUE(kjv.searchPhrase(refs, "in the beginning", false));
    EXPECT_LT(refs.size(), beginning.size());
    EXPECT_TRUE(std::binary_search(refs.begin(), refs.end(), ref(1, 1, 1)));
    EXPECT_TRUE(std::binary_search(refs.begin(), refs.end(), ref(43, 1, 1)));
    for (Reference r : refs) {
        std::string text;
        ASSERT_TRUE(kjv.getVerse(text, r));
        // Punctuation and case are set aside, since the phrase may be capitalised or broken by a
        // comma in the verse.
        EXPECT_NE(findNoCase(stripPunctuation(text), "in the beginning"), std::string::npos)
            << text;
    }
}

TEST_F(RealDataTest, NewTestamentVersionStartsAtMatthew) {
    REQUIRE_REAL_DATA(haveVersion("weymouth"), "weymouth");
    Bible nt("weymouth");
    EXPECT_EQ(nt.firstBook(), 40);
    EXPECT_EQ(nt.lastBook(), 66);
    EXPECT_FALSE(nt.isBookIncluded(1));
    EXPECT_TRUE(nt.isBookIncluded(40));
    EXPECT_EQ(nt.chapterCount(ref(1, 1, 1)), 0);
    RefList refs;
    nt.searchWords(refs, {"beginning"}, {}, false);
    ASSERT_FALSE(refs.empty());
    EXPECT_GE(refs.front().book, 40);
}

TEST_F(RealDataTest, CommentaryHasTextButNoWordIndex) {
    REQUIRE_REAL_DATA(haveVersion("mhenry"), "mhenry");
    Bible comm("mhenry");
    EXPECT_TRUE(comm.isCommentary());
    std::string text;
    // Shows first that the commentary has text, so the empty search result below cannot come from
    // missing data.
    ASSERT_TRUE(comm.getChapter(text, ref(1, 1, 1)));
    EXPECT_GT(text.size(), 100u);
    RefList refs;
    comm.searchWords(refs, {"God"}, {}, false);
    EXPECT_TRUE(refs.empty());
}

TEST_F(RealDataTest, TopicMergesBuiltInAndUserVerses) {
    Bible kjv("kjv");
    RefList builtIn, merged;
    // Taken before the user topic exists, as the baseline for the merged count.
    ASSERT_TRUE(kjv.searchTopic(builtIn, "grace of god", false));
    ASSERT_TRUE(kjv.userTopics().addTopic("Grace of God"));
    // This verse is already in the built-in list, so the merge must not count it twice.
    ASSERT_TRUE(kjv.userTopics().addVerse("Grace of God", builtIn.front()));
    ASSERT_TRUE(kjv.userTopics().addVerse("Grace of God", ref(1, 1, 1)));
    ASSERT_TRUE(kjv.searchTopic(merged, "Grace of God", false));
    // With 20 built-in verses the merge gives 21, or 20 if Genesis 1:1 was already among them.
    EXPECT_EQ(merged.size(),
              builtIn.size() +
                  (std::binary_search(builtIn.begin(), builtIn.end(), ref(1, 1, 1)) ? 0 : 1));
    const StringList& names = kjv.topicNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Grace of God"), 1);
}

TEST_F(RealDataTest, DictionaryFindsTheExactWordOnly) {
    BibleDictionary dic(std::string(VELUMI_DATA_DIR) + "/eastons");
    ASSERT_TRUE(dic.isOpen());
    for (const char* word : {"Abraham", "abraham", " Abraham. ", "{Abraham}"}) {
        // The newline after the head word makes the match exact: a longer head word beginning with
        // Abraham would fail.
        EXPECT_EQ(dic.lookup(word).rfind("Abraham\n", 0), 0u) << word;
    }
    EXPECT_EQ(dic.lookup("Abra"), "");
    EXPECT_EQ(dic.lookup(""), "");
}

}  // namespace
