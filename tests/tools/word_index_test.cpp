/*
 * Checks how verse text is cut into index words and how those words gather their verses.
 * splitWords gives upper-case words and, for a hyphenated name, its parts followed by the joined
 * form. The index test passes two verses through addVerse and then reads the lists that split
 * returns.
 */
#include "tools/word_index.h"

#include "tests/tools/data_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAreArray;

TEST(SplitWords, HyphenatedNamesAreIndexedAsPartsAndJoined) {
    // In the last row the joined form ends after the GAB of GABA, at 7+9+3+5+3+3 = 30 letters,
    // while the parts before it are complete.
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"to Beth-lehem, and", {"TO", "BETH", "LEHEM", "BETHLEHEM", "AND"}},
        {"Beth-lehem-judah.", {"BETH", "LEHEM", "JUDAH", "BETHLEHEMJUDAH"}},
        {"Rab-shakeh", {"RAB", "SHAKEH", "RABSHAKEH"}},
        {"said,--Go on", {"SAID", "GO", "ON"}},  // a dash joins nothing
        {"in - the", {"IN", "THE"}},             // nor a hyphen between blanks
        {"chapters 1-2 and x-5", {"CHAPTERS", "1", "2", "AND", "X", "5"}},  // letters only
        {"Caesar's", {"CAESAR", "S"}},
        {"Chephar-haammonai-and-Ophni-and-Gaba-x",  // the joined form is cut to 30 too
         {"CHEPHAR", "HAAMMONAI", "AND", "OPHNI", "AND", "GABA", "X",
          "CHEPHARHAAMMONAIANDOPHNIANDGAB"}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(datawriter::splitWords(c.text), ElementsAreArray(c.words)) << c.text;
    }
}

TEST(WordIndex, AJoinedNameListsEachVerseOnce) {
    datawriter::WordIndex index;
    index.addVerse(testdata::ref(9, 17, 12), "of that Beth-lehem-judah, whose name");
    // BETHLEHEM occurs three times in this verse, twice joined and once plain, yet the verse must
    // be listed once.
    index.addVerse(testdata::ref(9, 17, 15), "Beth-lehem and Bethlehem, Beth-lehem");
    const auto split = index.split();
    ASSERT_EQ(split.indexed.count("BETHLEHEM"), 1u);
    // Verse 12 does not count for BETHLEHEM: a name of three parts is joined only as a whole, not
    // pair by pair.
    EXPECT_EQ(split.indexed.at("BETHLEHEM").size(), 1u);
    EXPECT_EQ(split.indexed.at("BETHLEHEMJUDAH").size(), 1u);
    EXPECT_EQ(split.indexed.at("BETH").size(), 2u);
}

}  // namespace
