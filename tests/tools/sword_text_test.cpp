// Module texts to the reader's plain Latin-1 text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tools/data_files.h"
#include "tools/osis_ref.h"
#include "tools/sword_text.h"

namespace {

using swordtext::Layout;
using testdata::ref;
using testing::ElementsAre;

// Each pair is UTF-8 input and the expected bytes. Typographic signs become ASCII and may grow:
// one dash character turns into "--", one ellipsis into three dots. Accented letters that Latin-1
// has stay one byte, such as \xC9, but the ae ligature is split although Latin-1 has a code for
// it.
TEST(SwordText, Latin1WithAsciiQuotesAndDashes) {
    const std::pair<std::string, std::string> cases[] = {
        {"widows\u2019 houses", "widows' houses"},
        {"\u201Cthe first and last.\u201D \u2018Ain", "\"the first and last.\" 'Ain"},
        {"said,\u2014Go", "said,--Go"},
        {"1\u20132", "1-2"},
        {"wait\u2026", "wait..."},
        {"\u00B6 C\u00e6sar, \u00c9lie", "\xB6 Caesar, \xC9lie"},
        {"\u00c6neas, man\u0153uvre, \u0152", "Aeneas, manoeuvre, Oe"},  // ligatures: two letters
        {"\u05d1 BETH.", " BETH."},                                      // beyond Latin-1: dropped
        {"caf\xE9 au lait", "caf\xE9 au lait"},  // not UTF-8: taken as Latin-1
        {"C\xE6sar", "Caesar"},
    };
    for (const auto& [utf8, latin1] : cases) {
        EXPECT_EQ(swordtext::toLatin1(utf8), latin1) << utf8;
    }
}

// A note goes with everything inside it, the nested reference included. A heading stays only when
// marked canonical, and a dropped one leaves no blank at the start of the verse. A line break tag
// counts as a blank, so "God<lb/>said" does not run together.
TEST(SwordText, OsisMarkupNotesAndHeadingsRemoved) {
    const std::pair<std::string, std::string> cases[] = {
        {"In the <w lemma=\"strong:H7225\">beginning</w> God.", "In the beginning God."},
        {"the <divineName><w>LORD</w></divineName>:<note placement=\"foot\"><reference>Ex 3"
         "</reference> or, <hi>JEHOVAH</hi></note> and",
         "the LORD: and"},
        {"<title canonical=\"true\" type=\"psalm\">A Psalm of David.</title> <lg/><l/>LORD, how",
         "A Psalm of David. LORD, how"},
        {"<title><foreign>\u05d1 BETH.</foreign></title> <l/>Wherewithal", "Wherewithal"},
        {"Because the \\nd LORD hath sworn", "Because the LORD hath sworn"},
        {"<div type=\"x-p\" sID=\"a\"/>\u00b6 And God<lb/>said", "\xB6 And God said"},
        {"Tom &amp; Jerry &lt;3", "Tom & Jerry <3"},
    };
    for (const auto& [osis, text] : cases) {
        EXPECT_EQ(swordtext::verseText(osis, true), text) << osis;
    }
}

TEST(SwordText, DivineNameInCapitalsWhereverItIsMarked) {
    const std::pair<std::string, std::string> cases[] = {
        {"meet <transChange type=\"added\">the <seg type=\"x-nested\"><divineName>Lord"
         "</divineName></seg></transChange> yonder.",
         "meet the LORD yonder."},
        {"by his name <divineName><w lemma=\"strong:H3050\">Jah</w></divineName>, and",
         "by his name JAH, and"},
        {"on the <divineName><w>LORD\u2019s</w></divineName> side", "on the LORD's side"},
        {"<title canonical=\"true\">unto the <divineName>Lord</divineName>.</title> the Lord",
         "unto the LORD. the Lord"},
        {"<divineName>the \\nd Lord</divineName> said", "THE LORD said"},
    };
    for (const auto& [osis, text] : cases) {
        EXPECT_EQ(swordtext::verseText(osis, true), text) << osis;
    }
}

TEST(SwordText, FreeTextKeepsParagraphsTitlesAndRows) {
    std::string osis =
        "<title type=\"x-ms\">Genesis</title> <div sID=\"a\" type=\"x-p\"/> Genesis is a "
        "name. <div eID=\"a\" type=\"x-p\"/><table> <row><cell>God creates.</cell><cell>(1-2)"
        "</cell></row> </table><hi type=\"bold\">Verses 1-2</hi> <div sID=\"b\" type=\"x-p\"/>"
        "The   first verse.";
    // The two calls are checked together, so blank lines or double blanks that osisToText may
    // leave are squeezed out before the comparison. Cells of one row share a line, parted by a
    // blank; the row, title and paragraph marks end lines.
    EXPECT_EQ(swordtext::squeezeLines(swordtext::osisToText(osis, Layout::FreeText)),
              "Genesis\nGenesis is a name.\nGod creates. (1-2)\nVerses 1-2\nThe first verse.");
}

// squeezeBlanks treats line ends as blanks and gives one line; squeezeLines keeps the breaks but
// drops lines that hold nothing else.
TEST(SwordText, BlanksAreSingle) {
    EXPECT_EQ(swordtext::squeezeBlanks("  a \t b\r\n c  "), "a b c");
    EXPECT_EQ(swordtext::squeezeLines(" a  b \n\n  \n c"), "a b\nc");
}

// Small words such as "of" and "at" stay in small letters except at the start, hence "The Lord's
// Supper". Only the first part of a hyphenated word gets a capital, and the S after an apostrophe
// gets none.
TEST(SwordText, ReadableLetterCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"AARON", "Aaron"},
        {"TEMPLE, SOLOMON'S", "Temple, Solomon's"},
        {"ADJUDICATION AT LAW", "Adjudication at Law"},
        {"TREE OF THE KNOWLEDGE OF GOOD AND EVIL", "Tree of the Knowledge of Good and Evil"},
        {"A", "A"},
        {"THE LORD'S SUPPER", "The Lord's Supper"},
        {"FIRST-BORN", "First-born"},
        {"ABEL-BETH-MAACHAH", "Abel-beth-maachah"},
    };
    for (const auto& [upper, readable] : cases) {
        EXPECT_EQ(swordtext::readableCase(upper), readable) << upper;
    }
}

// Verse count for expandOsisRef, where 0 means that there is no such chapter. Books after Genesis
// up to 66 claim ten verses in whatever chapter is asked for.
int threeChapters(int book, int chapter) {
    // Genesis 1 to 3 with 31, 25 and 24 verses, as the Authorized Version has them.
    if (book != 1) {
        return book <= 66 ? 10 : 0;
    }
    return chapter == 1 ? 31 : chapter == 2 ? 25 : chapter == 3 ? 24 : 0;
}

TEST(SwordText, OsisReferencesExpandToVerses) {
    EXPECT_THAT(swordtext::expandOsisRef("Gen.1.1", threeChapters), ElementsAre(ref(1, 1, 1)));
    // Verse 31 ends Genesis 1, so the range steps on to 2:1 by the counts above.
    EXPECT_THAT(swordtext::expandOsisRef("Gen.1.30-Gen.2.2", threeChapters),
                ElementsAre(ref(1, 1, 30), ref(1, 1, 31), ref(1, 2, 1), ref(1, 2, 2)));
    EXPECT_EQ(swordtext::expandOsisRef("Gen.2", threeChapters).size(), 25u);
    // Genesis 3:24 is the last verse, and chapter 4 counts 0, so the walk moves on to Exodus 1:1
    // and 1:2: three verses.
    EXPECT_EQ(swordtext::expandOsisRef("Gen.3.24-Exod.1.2", threeChapters).size(), 3u);
    EXPECT_TRUE(swordtext::expandOsisRef("Wis.1.1", threeChapters).empty());
    // A range that runs backwards is empty, not swapped round.
    EXPECT_TRUE(swordtext::expandOsisRef("Gen.2.5-Gen.1.1", threeChapters).empty());
    // Numbers no reference can hold make none (they once wrapped to verse 255
    // and 0 of the chapter, out of order).
    for (const char* bad : {"Gen.1.44444444444444444444-Gen.1.", "Gen.1.-1", "Gen.-2.1",
                            "Gen.99999999999.1"}) {
        EXPECT_TRUE(swordtext::expandOsisRef(bad, threeChapters).empty()) << bad;
    }
    EXPECT_EQ(swordtext::osisBookNumber("1Kgs"), 11);
    EXPECT_EQ(swordtext::osisBookNumber("Rev"), 66);
}

}  // namespace
