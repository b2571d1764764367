// The real data set that scripts/dataset builds into the installed-system
// directory; skipped when it has not been built.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "tests/support/data_set.h"
#include "tests/tools/data_files.h"

namespace {

using testdata::ref;
using testing::StartsWith;

// The figures checked below belong to these particular texts, so another edition of a version
// would fail tests even if it was built correctly.
const std::string Data = VELUMI_DATA_DIR;
// The versions with numbered verses and word lists. mhenry is left out because its chapters carry
// no verse count and it has no word index, so the loops over this array would fail on it.
const char* const Bibles[] = {"kjv", "darby", "youngs", "weymouth"};

std::string file(const std::string& name) {
    return Data + "/" + name;
}

class DataSet : public testing::Test {
  protected:
    void SetUp() override {
        // Only kjv.ref is looked for, so a set that holds it but lacks other files still runs the
        // tests.
        REQUIRE_REAL_DATA(testdata::fileExists(file("kjv.ref")), "kjv in " + Data);
    }
};

// One .vnx record taken apart: the three key bytes give book, chapter and number of verses, and
// the value is where the chapter's packed text starts in the .ref file.
struct ChapterKey {
    int book, chapter, verses;
    std::uint32_t offset;
};

std::vector<ChapterKey> chapters(const std::string& version) {
    std::vector<ChapterKey> keys;
    for (const auto& k : testdata::readKeys(file(version + ".vnx"))) {
        // An ASSERT_ macro needs a function returning void, so a wrong key size is only recorded
        // here.
        EXPECT_EQ(k.key.size(), 3u);
        // Without the cast a byte of 255 would come out as -1 where char is signed, and the
        // commentary check for 255 would fail.
        auto byte = [&](int i) { return static_cast<unsigned char>(k.key[i]); };
        keys.push_back({byte(0), byte(1), byte(2), k.value});
    }
    return keys;
}

TEST_F(DataSet, AuthorizedVersionIsComplete) {
    auto keys = chapters("kjv");
    // There is one key per chapter, so the set is needed to count each book once.
    std::set<int> books;
    int verses = 0;
    for (const ChapterKey& k : keys) {
        books.insert(k.book);
        verses += k.verses;
    }
    EXPECT_EQ(books.size(), 66u);
    EXPECT_EQ(keys.size(), 1189u);
    EXPECT_EQ(verses, 31102);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys[0].book, 1);
    EXPECT_EQ(keys[0].chapter, 1);
    EXPECT_EQ(keys[0].verses, 31);
    EXPECT_THAT(testdata::expandAt(file("kjv.ref"), keys[0].offset),
                StartsWith("1 In the beginning God created the heaven and the earth.\n2 And "));
}

TEST_F(DataSet, EveryChapterStreamMatchesItsKey) {
    for (const char* version : Bibles) {
        for (const ChapterKey& k : chapters(version)) {
            std::string text = testdata::expandAt(file(std::string(version) + ".ref"), k.offset);
            ASSERT_LE(text.size(), 65000u);
            // This has to stop the test, since back() on an empty string is undefined.
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text.back(), '\0');
            // Newlines stand between verses and not after the last one: the 31 verses of Genesis 1
            // hold 30 newlines.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, k.verses)
                << version << " " << k.book << " " << k.chapter;
            EXPECT_EQ(text.find("  "), std::string::npos) << version << " " << k.book;
            EXPECT_EQ(text.find(" \n"), std::string::npos) << version << " " << k.book;
            EXPECT_EQ(text.find('<'), std::string::npos) << version << " " << k.book;
        }
    }
}

TEST_F(DataSet, NewTestamentAndCommentaryShapes) {
    auto weymouth = chapters("weymouth");
    ASSERT_FALSE(weymouth.empty());
    // Books keep their whole-Bible numbers, so a New Testament alone runs from 40 to 66 and not
    // from 1.
    EXPECT_EQ(weymouth.front().book, 40);
    EXPECT_EQ(weymouth.back().book, 66);
    auto mhenry = chapters("mhenry");
    ASSERT_FALSE(mhenry.empty());
    // 255 in the place of the verse count marks a chapter of commentary, which is not split into
    // numbered verses.
    for (const ChapterKey& k : mhenry) {
        EXPECT_EQ(k.verses, 255);
    }
    EXPECT_FALSE(testdata::fileExists(file("mhenry.wnx")));
    EXPECT_FALSE(testdata::fileExists(file("mhenry.wlc")));
    EXPECT_THAT(testdata::expandAt(file("mhenry.ref"), mhenry[0].offset), StartsWith("Genesis\n"));
}

TEST_F(DataSet, EveryWordListHoldsOneTo7999Verses) {
    for (const char* version : Bibles) {
        std::string base = std::string(version);
        std::map<std::pair<int, int>, int> verseCounts;
        for (const ChapterKey& k : chapters(base)) {
            // Kept so that each reference in the word lists can be checked against the chapters
            // the text really has.
            verseCounts[{k.book, k.chapter}] = k.verses;
        }
        std::string wlc = testdata::readFile(file(base + ".wlc"));
        auto words = testdata::readKeys(file(base + ".wnx"));
        EXPECT_GT(words.size(), 8000u) << version;
        for (const auto& k : words) {
            ASSERT_LE(k.key.size(), 30u);
            ASSERT_TRUE(std::none_of(k.key.begin(), k.key.end(), ::islower)) << k.key;
            auto list = testdata::readWordList(wlc, k.value);
            ASSERT_GE(list.count, 1) << version << " " << k.key;
            ASSERT_LE(list.count, 7999) << version << " " << k.key;
            // With greater_equal a repeated verse fails as well as a descending pair, so the order
            // is strict.
            ASSERT_TRUE(std::adjacent_find(list.refs.begin(), list.refs.end(),
                                           std::greater_equal<Reference>()) == list.refs.end())
                << version << " " << k.key << " is not ascending";
            for (const Reference& r : list.refs) {
                // find() is used because operator[] would add a missing chapter with a count of 0.
                auto at = verseCounts.find({r.book, r.chapter});
                ASSERT_TRUE(at != verseCounts.end() && r.verse >= 1 && r.verse <= at->second)
                    << version << " " << k.key;
            }
        }
        for (const std::string& masked : testdata::readLines(file(base + ".msk"))) {
            EXPECT_TRUE(std::none_of(words.begin(), words.end(), [&](const auto& k) {
                return k.key == masked;
            })) << masked;
        }
    }
}

TEST_F(DataSet, TopicsAreSortedAndIndexed) {
    auto names = testdata::readLines(file("velumi.tnm"));
    ASSERT_GE(names.size(), 2u);
    EXPECT_LE(names.size(), 499u);
    // The leading blank sorts this entry before every letter. It has no list of its own, hence one
    // key fewer than names.
    EXPECT_EQ(names[0], " All Topics");
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), ::tolower);
        return s;
    };
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [&](const auto& a, const auto& b) { return lower(a) < lower(b); }));
    auto keys = testdata::readKeys(file("velumi.tnx"));
    EXPECT_EQ(keys.size(), names.size() - 1);
    std::string tlc = testdata::readFile(file("velumi.tlc"));
    for (const auto& k : keys) {
        auto list = testdata::readTopicList(tlc, k.value);
        // An empty list must stop the test before refs.back() is read.
        ASSERT_GE(list.count, 1) << k.key;
        ASSERT_LE(list.count, 8000) << k.key;
        EXPECT_LT(list.refs.back().book, 66) << k.key << ": books are stored from 0";
    }
}

TEST_F(DataSet, DictionaryHoldsAbraham) {
    auto keys = testdata::readKeys(file("eastons.dnx"));
    EXPECT_GT(keys.size(), 3900u);
    auto abraham =
        std::find_if(keys.begin(), keys.end(), [](const auto& k) { return k.key == "ABRAHAM"; });
    // Ends the test before the end iterator could be dereferenced.
    ASSERT_NE(abraham, keys.end());
    std::string text = testdata::expandAt(file("eastons.dic"), abraham->value);
    EXPECT_THAT(text, StartsWith("Abraham\nFather of a multitude"));
    EXPECT_EQ(text.back(), '\0');
    EXPECT_LE(text.size(), 64000u);
}

}  // namespace
