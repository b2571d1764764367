// The rows of the "Verses Found" list: each verse's text with the searched
// words marked, read a chapter at a time, and the hits counted per book.

#include <gtest/gtest.h>

#include "store/bible.h"
#include "store/found_verses.h"
#include "store/hits_per_book.h"
#include "tests/store/store_fixture.h"

namespace {

using storetest::ref;

class FoundVersesTest : public storetest::StoreTest {};

// The marked words of a row, written back in braces.
std::string braced(const FoundVerseText& verse) {
    std::string text = verse.text;
    for (auto it = verse.marks.rbegin(); it != verse.marks.rend(); ++it) {
        text.insert(it->end, "}");
        text.insert(it->start, "{");
    }
    return text;
}

TEST_F(FoundVersesTest, RowsHoldTheVerseWithoutItsNumberAndTheWordsMarked) {
    Bible tiny("tiny");
    FoundVerseTexts texts;
    texts.reset({"GOD", "LOVE"}, false);
    struct Case {
        Reference r;
        const char* shown;
    };
    const Case cases[] = {
        {ref(1, 1, 1), "In the beginning {God} created the heaven and the earth."},
        {ref(1, 1, 3), "And {God} said, Let there be light: and there was light."},
        // Whole words only: "loveth" stays.
        {ref(62, 4, 8), "He that loveth not knoweth not {God}; for {God} is {love}."},
        {ref(1, 1, 9), ""},   // a verse the chapter lacks
        {ref(1, 7, 1), ""},   // a chapter the version lacks
        {ref(43, 3, 5), ""},  // a verse left out of the work
    };
    for (const Case& c : cases) {
        EXPECT_EQ(braced(texts.verse(tiny, c.r)), c.shown);
    }
}

TEST_F(FoundVersesTest, OneChapterReadServesItsVersesUntilReset) {
    Bible tiny("tiny");
    FoundVerseTexts texts(2);
    texts.reset({"GOD"}, false);
    for (int round = 0; round < 3; ++round) {
        for (int verse = 1; verse <= 4; ++verse) {
            texts.verse(tiny, ref(1, 1, verse));
        }
        texts.verse(tiny, ref(1, 2, 2));
    }
    EXPECT_EQ(texts.chaptersRead(), 2u);
    texts.verse(tiny, ref(19, 23, 1));  // a third chapter: the least used goes
    texts.verse(tiny, ref(1, 2, 1));
    EXPECT_EQ(texts.chaptersRead(), 3u);
    texts.verse(tiny, ref(1, 1, 1));
    EXPECT_EQ(texts.chaptersRead(), 4u);
    texts.reset({}, false);
    EXPECT_EQ(texts.verse(tiny, ref(1, 1, 1)).marks, MarkSpans{});
    EXPECT_EQ(texts.chaptersRead(), 1u);
}

TEST_F(FoundVersesTest, ACommentaryRowHasNoText) {
    Bible comm("comm");
    FoundVerseTexts texts;
    texts.reset({"FIRST"}, true);
    EXPECT_EQ(texts.verse(comm, ref(1, 1, 1)).text, "");
}

TEST(HitsPerBook, CountsEachBookAndFindsItsFirstRow) {
    const RefList refs = {ref(1, 1, 1),  ref(1, 1, 3),   ref(1, 2, 2),   ref(19, 23, 1),
                          ref(43, 1, 1), ref(43, 3, 16), ref(66, 22, 21)};
    EXPECT_EQ(hitsPerBook(refs),
              (std::vector<BookHits>{{1, 3, 0}, {19, 1, 3}, {43, 2, 4}, {66, 1, 6}}));
    EXPECT_EQ(hitsPerBook({}), std::vector<BookHits>{});
    // A list out of order still counts each book once, at its first row.
    EXPECT_EQ(hitsPerBook({ref(43, 1, 1), ref(1, 1, 1), ref(43, 2, 1)}),
              (std::vector<BookHits>{{1, 1, 1}, {43, 2, 0}}));
}

}  // namespace
