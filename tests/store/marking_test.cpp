#include "store/marking.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct MarkCase {
    const char* text;
    const char* word;
    const char* marked;
};

class MarkWordTest : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkWordTest, MarksWholeWordsBetweenBoundaries) {
    std::string text = GetParam().text;
    EXPECT_EQ(markWord(text, GetParam().word), GetParam().marked);
}

// A match needs a boundary on both sides, and case does not matter. Single hyphens are skipped
// when a name is compared, but the joined letters must be the whole name: BETHLEHEM does not match
// Beth-lehem-judah. A part before a hyphen can still be marked alone, as BETH shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkWordTest,
    testing::Values(
        // A capital letter followed by a comma keeps its letters inside the braces.
        MarkCase{"1 Love, joy and love.", "love", "1 {Love}, joy and {love}."},
        MarkCase{"1 he loveth the beloved.", "love", "1 he loveth the beloved."},
        MarkCase{"1 God is love", "love", "1 God is love"},            // the end is no boundary
        MarkCase{"1 see {love} here.", "love", "1 see {love} here."},  // already marked
        MarkCase{"1 love\nlove\n", "love", "1 {love}\n{love}\n"},
        MarkCase{"1 caf\xe9love.", "love", "1 caf\xe9love."},  // Latin-1 letters are no boundary
        MarkCase{"1 (love)", "LOVE", "1 ({love})"},
        // A name written with hyphens is found by its joined letters and marked whole.
        MarkCase{"1 to Beth-lehem, and", "BETHLEHEM", "1 to {Beth-lehem}, and"},
        MarkCase{"1 to Beth-lehem-judah, and", "BETHLEHEMJUDAH", "1 to {Beth-lehem-judah}, and"},
        MarkCase{"1 to Beth-lehem-judah, and", "BETHLEHEM", "1 to Beth-lehem-judah, and"},
        MarkCase{"1 Bethlehem and Beth-lehem.", "bethlehem", "1 {Bethlehem} and {Beth-lehem}."},
        MarkCase{"1 to Beth-lehem", "BETHLEHEM", "1 to Beth-lehem"},  // the end is no boundary
        MarkCase{"1 to Beth--lehem.", "BETHLEHEM", "1 to Beth--lehem."},
        MarkCase{"1 to Beth-lehem.", "BETH", "1 to {Beth}-lehem."}));

TEST(MarkVerseWords, MarksOnlyTheChosenVerse) {
    // Verse 12 also contains the digit 2, so the first call must compare whole verse numbers. The
    // second call has to find its verse after the first has lengthened the text by two braces.
    std::string chapter = "1 God is love.\n2 And love was there.\n12 love again.";
    markVerseWords(chapter, 2, {"LOVE"}, false);
    EXPECT_EQ(chapter, "1 God is love.\n2 And {love} was there.\n12 love again.");
    markVerseWords(chapter, 12, {"LOVE"}, false);
    EXPECT_EQ(chapter, "1 God is love.\n2 And {love} was there.\n12 {love} again.");
}

TEST(MarkVerseWords, LeavesTextAloneWithoutVerseOrInCommentary) {
    const std::string original = "1 God is love.\n2 And love was there.";
    // Three reasons to leave the text alone: no verse chosen, a commentary, and a verse the
    // chapter does not have.
    for (auto [verse, commentary] : {std::pair{0, false}, {2, true}, {3, false}}) {
        std::string chapter = original;
        markVerseWords(chapter, verse, {"LOVE"}, commentary);
        EXPECT_EQ(chapter, original) << "verse " << verse;
    }
}

TEST(MarkVerseWords, StopsWhenTheMarkedVerseIsFull) {
    // The line is 62 characters long: the number, 30 times a blank and "a", and the full stop that
    // gives the last "a" its boundary. Each mark adds two braces, so 20 marks make it 102.
    std::string line = "1";
    for (int i = 0; i < 30; ++i) {
        line += " a";
    }
    line += ".";
    std::string chapter = line;
    markVerseWords(chapter, 1, {"A"}, false);
    // 20 occurrences fit the 40 spare characters; the other ten stay unmarked.
    EXPECT_EQ(std::count(chapter.begin(), chapter.end(), '{'), 20);
    EXPECT_EQ(chapter.size(), line.size() + 40);
}

TEST(MarkTextWords, MarksEveryWordOfTheList) {
    std::string text = "1 Faith, hope, charity.";
    // The list is in capitals while the text is not; the text's own letters are kept inside the
    // braces.
    markTextWords(text, {"FAITH", "CHARITY"}, false);
    EXPECT_EQ(text, "1 {Faith}, hope, {charity}.");
}

}  // namespace

TEST(FindMarks, GivesTheMarkedWordsAsSpansOfThePlainText) {
    struct Case {
        const char* plain;
        const char* marked;
        MarkSpans marks;
    };
    const Case cases[] = {
        {"1 Love, joy and love.", "1 {Love}, joy and {love}.", {{2, 6}, {16, 20}}},
        {"1 to Beth-lehem, and", "1 to {Beth-lehem}, and", {{5, 15}}},
        {"1 God is love", "1 God is love", {}},
        {"{God} said", "{God} said", {}},                     // braces of the text itself
        {"1 God said it.", "1 {God} sa", {{2, 5}}},           // the marked copy was cut
        {"1 God said it.", "1 {God} said {it", {{2, 5}}},     // a mark left open is none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findMarks(c.plain, c.marked), c.marks) << c.marked;
    }
}

TEST(MarkedOffset, APartHoldingAWordWholeHoldsItsBraces) {
    // "1 {Love}, joy and {love}." from "1 Love, joy and love."
    const MarkSpans marks = {{2, 6}, {16, 20}};
    const std::string marked = "1 {Love}, joy and {love}.";
    struct Case {
        std::size_t start, end;
        const char* part;
    };
    const Case cases[] = {
        {2, 6, "{Love}"},   {0, 21, "1 {Love}, joy and {love}."},
        {3, 5, "ov"},       {6, 16, ", joy and "},
        {4, 18, "ve}, joy and {lo"}, {20, 21, "."},
    };
    for (const Case& c : cases) {
        const std::size_t from = markedOffset(marks, c.start);
        EXPECT_EQ(marked.substr(from, markedOffset(marks, c.end) - from), c.part)
            << c.start << ".." << c.end;
    }
}
