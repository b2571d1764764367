// The version files written from texts in memory, read back as the reader does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tools/data_files.h"
#include "tools/data_writer.h"

namespace {

using datawriter::Chapter;
using datawriter::Version;
using testdata::ref;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace std::string_literals;

// Builds the three-byte key of a .vnx entry: book, chapter and the number of verses in the
// chapter. The casts are needed because a braced list refuses to narrow an int to a char. A value
// above 127, such as the 255 of a commentary, still comes out as the right byte.
std::string key(int book, int chapter, int verses) {
    return {static_cast<char>(book), static_cast<char>(chapter), static_cast<char>(verses)};
}

// Returns a fresh copy each time, so a test may replace the chapters or set flags without
// disturbing another.
Version smallBible() {
    Version v;
    v.name = "tiny";
    v.displayName = "Tiny Version";
    v.bookNames = datawriter::standardBookNames();
    // Given out of order: the writer sorts the chapters.
    v.chapters = {
        {1, 2, {"Thus the heavens were finished."}, ""},
        {1, 1, {"In the beginning God created.", "", "And God said, Let there be light."}, ""}};
    return v;
}

TEST(WriteVersion, ChapterIndexPointsAtStreamsOfVerseLines) {
    TempDir dir;
    datawriter::VersionSummary summary;
    std::string error;
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), smallBible(), &summary, &error)) << error;

    // Keys come back in key order. Chapter 1 was given second but has offset 0, so the sorting
    // also governs the order of the streams in .ref.
    auto keys = testdata::readKeys(dir.file("tiny.vnx"));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, key(1, 1, 3));
    EXPECT_EQ(keys[0].value, 0u);
    EXPECT_EQ(keys[1].key, key(1, 2, 1));
    EXPECT_GT(keys[1].value, 0u);
    // The left-out verse 2 keeps its place as its number alone.
    EXPECT_EQ(testdata::expandAt(dir.file("tiny.ref"), keys[0].value),
              "1 In the beginning God created.\n2\n3 And God said, Let there be light.\0"s);
    EXPECT_EQ(testdata::expandAt(dir.file("tiny.ref"), keys[1].value),
              "1 Thus the heavens were finished.\0"s);

    // The empty verse 2 counts in the key, which says 3 verses for chapter 1, but not in the
    // summary: 2 written verses there and 1 in chapter 2 make 3.
    EXPECT_EQ(summary.books, 1);
    EXPECT_EQ(summary.chapters, 2);
    EXPECT_EQ(summary.verses, 3);
    EXPECT_TRUE(summary.notes.empty());
}

TEST(WriteVersion, NameAndBookListsAreTextFiles) {
    TempDir dir;
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), smallBible()));
    EXPECT_THAT(testdata::readLines(dir.file("tiny.nam")), ElementsAre("Tiny Version"));
    auto books = testdata::readLines(dir.file("tiny.bnm"));
    // All 66 names are written although only Genesis has chapters. Line i holds book i + 1, so
    // index 21 is book 22.
    ASSERT_EQ(books.size(), 66u);
    EXPECT_EQ(books[0], "Genesis");
    EXPECT_EQ(books[21], "Song of Songs");
    EXPECT_EQ(books[65], "Revelation");
    // Nothing is left under a temporary name.
    EXPECT_THAT(testdata::listDir(dir.path()),
                ElementsAre("tiny.bnm", "tiny.msk", "tiny.nam", "tiny.ref", "tiny.vnx", "tiny.wlc",
                            "tiny.wnx"));
}

TEST(WriteVersion, WordListsAreAscendingWithoutDuplicates) {
    TempDir dir;
    Version v = smallBible();
    // "God" stands twice in 1:1:1 but must give one reference. The empty first verse of the second
    // chapter still takes its number, so "god of light" is verse 2 there, and the differing cases
    // of the word must meet under one key.
    v.chapters = {{1, 1, {"God saw; God said.", "light", "God"}, ""},
                  {2, 3, {"", "god of light"}, ""}};
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), v));

    auto keys = testdata::readKeys(dir.file("tiny.wnx"));
    std::vector<std::string> words;
    for (const auto& k : keys) {
        words.push_back(k.key);
    }
    EXPECT_THAT(words, ElementsAre("GOD", "LIGHT", "OF", "SAID", "SAW"));
    std::string wlc = testdata::readFile(dir.file("tiny.wlc"));
    auto god = testdata::readWordList(wlc, keys[0].value);
    EXPECT_EQ(god.count, 3);
    EXPECT_THAT(god.refs, ElementsAre(ref(1, 1, 1), ref(1, 1, 3), ref(2, 3, 2)));
    // The exact bytes: a 16-bit count, then book, chapter, verse per reference.
    EXPECT_EQ(wlc.substr(keys[1].value, 8), std::string("\x02\x00\x01\x01\x02\x02\x03\x02", 8));
    EXPECT_TRUE(testdata::readFile(dir.file("tiny.msk")).empty());
}

TEST(WriteVersion, WordsSplitAtEveryNonLetter) {
    struct Case {
        std::string verse;
        std::vector<std::string> words;
    };
    // The expected words stand in byte order, the order of the keys, so Latin-1 capitals follow A
    // to Z. The literal with the two signs is split because a hex escape swallows every hex digit
    // after it: "\xD7" directly followed by 5 would be read as one larger number.
    const Case cases[] = {
        {"the Lord's day", {"DAY", "LORD", "S", "THE"}},
        {"\xB6 And-so{on}[it]went~", {"AND", "ANDSO", "IT", "ON", "SO", "WENT"}},
        {"C\xE6sar \xE9lie",
         {"C\xC6SAR", "\xC9LIE"}},  // Latin-1 letters belong to words, upper-cased
        {"4\xD7"
         "5\xF7"
         "6",
         {"4", "5", "6"}},  // the multiplication and division signs do not
        // a hyphenated name is also indexed joined
        {"Maher-shalal-hash-baz", {"BAZ", "HASH", "MAHER", "MAHERSHALALHASHBAZ", "SHALAL"}},
        {std::string(35, 'x'), {std::string(30, 'X')}},  // keys hold 30 characters
    };
    for (const Case& c : cases) {
        TempDir dir;
        Version v = smallBible();
        v.chapters = {{1, 1, {c.verse}, ""}};
        ASSERT_TRUE(datawriter::writeVersion(dir.path(), v));
        std::vector<std::string> words;
        for (const auto& k : testdata::readKeys(dir.file("tiny.wnx"))) {
            words.push_back(k.key);
        }
        // Comparing whole vectors also catches an extra word, a repeated one or a wrong order.
        EXPECT_EQ(words, c.words) << c.verse;
    }
}

TEST(WriteVersion, WordInEightThousandVersesIsLeftOut) {
    TempDir dir;
    Version v = smallBible();
    v.chapters.clear();
    // 40 chapters of 200 verses: "common" in all 8000, "rare" in 7999 of them.
    for (int c = 1; c <= 40; ++c) {
        Chapter chapter{1, c, {}, ""};
        for (int verse = 1; verse <= 200; ++verse) {
            // Only the last verse, 40:200, lacks "rare", which puts the two words on either side
            // of the limit: 8000 verses mask a word, 7999 still index it.
            chapter.verses.push_back(c == 40 && verse == 200 ? "common" : "common rare");
        }
        v.chapters.push_back(chapter);
    }
    datawriter::VersionSummary summary;
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), v, &summary));
    // A masked word moves to .msk in capitals and gets no key in .wnx, so "RARE" is the only key
    // left.
    EXPECT_THAT(testdata::readLines(dir.file("tiny.msk")), ElementsAre("COMMON"));
    auto keys = testdata::readKeys(dir.file("tiny.wnx"));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, "RARE");
    auto rare = testdata::readWordList(testdata::readFile(dir.file("tiny.wlc")), keys[0].value);
    EXPECT_EQ(rare.count, 7999);
    EXPECT_EQ(summary.indexedWords, 1);
    EXPECT_EQ(summary.maskedWords, 1);
}

TEST(WriteVersion, CommentaryHasFreeTextAndNoWordIndex) {
    TempDir dir;
    Version v = smallBible();
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), v));  // leaves tiny.wnx behind
    // The second write uses the same version name, so it has to remove the word index and word
    // lists left by the first. The text goes in the chapter's last field, with no verses, and the
    // key carries 255 where a Bible has its verse count.
    v.commentary = true;
    v.chapters = {{40, 1, {}, "Verses 1-17\nThe genealogy."}};
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), v));

    auto keys = testdata::readKeys(dir.file("tiny.vnx"));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, key(40, 1, 255));
    EXPECT_EQ(testdata::expandAt(dir.file("tiny.ref"), keys[0].value),
              "Verses 1-17\nThe genealogy.\0"s);
    // Without a word index the reader treats the version as a commentary.
    EXPECT_FALSE(testdata::fileExists(dir.file("tiny.wnx")));
    EXPECT_FALSE(testdata::fileExists(dir.file("tiny.wlc")));
    EXPECT_TRUE(testdata::fileExists(dir.file("tiny.msk")));
}

TEST(WriteVersion, OverlongChapterIsCutAtAVerseAndReported) {
    TempDir dir;
    Version v = smallBible();
    // 100 verses of 1000 letters: only the first 64 fit 65000 bytes.
    v.chapters = {{19, 119, std::vector<std::string>(100, std::string(1000, 'a')), ""}};
    datawriter::VersionSummary summary;
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), v, &summary));
    auto keys = testdata::readKeys(dir.file("tiny.vnx"));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, key(19, 119, 64));
    std::string text = testdata::expandAt(dir.file("tiny.ref"), keys[0].value);
    EXPECT_LE(text.size(), 65000u);
    // The text ends with a whole verse and its NUL, with no line feed between. The explicit length
    // keeps the NUL in the expected string.
    EXPECT_EQ(text.substr(text.size() - 3), std::string("aa\0", 3));
    ASSERT_EQ(summary.notes.size(), 1u);
    EXPECT_THAT(summary.notes[0], HasSubstr("Psalms 119"));
    EXPECT_THAT(summary.notes[0], HasSubstr("cut after verse 64"));
}

TEST(WriteVersion, BadChaptersFailWithoutTouchingEarlierFiles) {
    TempDir dir;
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), smallBible()));
    std::string before = testdata::readFile(dir.file("tiny.ref"));

    struct Case {
        std::vector<Chapter> chapters;
        std::string message;
    };
    // Covers a repeated chapter, a book past the 66th, chapter numbers just outside 1 to 255 (the
    // key has one byte for it) and an empty version.
    const Case cases[] = {
        {{{1, 1, {"a"}, ""}, {1, 1, {"b"}, ""}}, "Genesis 1 is given twice"},
        {{{67, 1, {"a"}, ""}}, "book 67 chapter 1"},
        {{{1, 0, {"a"}, ""}}, "book 1 chapter 0"},
        {{{1, 256, {"a"}, ""}}, "book 1 chapter 256"},
        {{}, "no chapter to write"},
    };
    // The reason alone: its caller names the version (velumi-mkdata says
    // "velumi-mkdata: empty: no chapter to write", the name once).
    for (const Case& c : cases) {
        Version v = smallBible();
        v.chapters = c.chapters;
        std::string error;
        EXPECT_FALSE(datawriter::writeVersion(dir.path(), v, nullptr, &error));
        EXPECT_THAT(error, ::testing::StartsWith(c.message));
        EXPECT_EQ(testdata::readFile(dir.file("tiny.ref")), before);
        // The first write made seven files, and all cases share the directory, so any leftover
        // would raise the count.
        EXPECT_EQ(testdata::listDir(dir.path()).size(), 7u) << "a temporary file was left";
    }
}

TEST(WriteVersion, UnwritableDirectoryIsAnError) {
    std::string error;
    // A directory that does not exist fails for root too, whom file modes would not stop.
    EXPECT_FALSE(datawriter::writeVersion("/nonexistent/velumi", smallBible(), nullptr, &error));
    EXPECT_THAT(error, HasSubstr("/nonexistent/velumi/tiny"));
}

}  // namespace
