// Paragraphs in the page's logical units, on a surface that records each word
// and where it went: every character 10 wide, lines 50 apart, page bottom 3150.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/message_recorder.h"
#include "tests/winbits/recording_print_device.h"
#include "winbits/print_engine.h"
#include "winbits/print_text.h"

namespace {

// Holds what the tests compare about a drawn word; the font is left out, so a test that cares
// about it reads the device's record directly.
struct Placed {
    int page;
    int x;
    int y;
    std::string text;
    bool operator==(const Placed&) const = default;
};

// GoogleTest finds this overload by argument type and uses it to show a failed comparison
// readably.
void PrintTo(const Placed& p, std::ostream* os) {
    *os << "\"" << p.text << "\" page " << p.page << " at (" << p.x << ", " << p.y << ")";
}

class PrintParagraphTest : public ::testing::Test {
  protected:
    // The mapping belongs to the device object, so a test that assigns a new device to dc has to
    // set it again.
    void SetUp() override { setPageMapping(dc); }

    // Starting nextY at -1 makes a call that never sets it show up as -1, a value none of the
    // tests expects.
    int print(int y, std::string_view text, int left = 50, int right = 2350) {
        int nextY = -1;
        EXPECT_EQ(printParagraph(y, dc, text, &font, left, right, nextY), 1);
        return nextY;
    }
    // Goes through words(), which skips drawn spaces, so the expected lists name only words.
    std::vector<Placed> placed() const {
        std::vector<Placed> out;
        for (const auto& d : dc.record->words()) {
            out.push_back({d.page, d.x, d.y, d.text});
        }
        return out;
    }

    RecordingPrintDevice dc;
    QFont font{"Times New Roman"};
};

// The expected list must hold at least one word, because the test reads its last element to work
// out nextY.
struct BreakCase {
    const char* text;
    int right;
    std::vector<Placed> expected;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" right " << c.right;
}

class LineBreakTest : public PrintParagraphTest, public ::testing::WithParamInterface<BreakCase> {};

// "aaaa" ends at x 90, then one space; "bbbb" would end at 140.
TEST_P(LineBreakTest, AWordStaysOnTheLineOnlyWhenItEndsBeforeRight) {
    const BreakCase& c = GetParam();
    // With right at 141, "bbbb" starts at 50 + 40 + 10 = 100 and ends at 140, which is below 141,
    // so it stays. At 140 the end is no longer below right and the word moves down to y 150.
    const int nextY = print(100, c.text, 50, c.right);
    EXPECT_EQ(placed(), c.expected);
    // The next paragraph starts one line below the last word: 100 + 50 = 150 when both words share
    // a line, 200 when the last one wrapped.
    EXPECT_EQ(nextY, c.expected.back().y + RecordingPrintDevice::LineHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Paragraphs, LineBreakTest,
    ::testing::Values(BreakCase{"aaaa bbbb", 141, {{1, 50, 100, "aaaa"}, {1, 100, 100, "bbbb"}}},
                      BreakCase{"aaaa bbbb", 140, {{1, 50, 100, "aaaa"}, {1, 50, 150, "bbbb"}}},
                      BreakCase{"aaaa bbbb", 139, {{1, 50, 100, "aaaa"}, {1, 50, 150, "bbbb"}}},
                      // A first word that does not fit leaves its line empty.
                      BreakCase{"aaaa", 91, {{1, 50, 100, "aaaa"}}},
                      BreakCase{"aaaa", 90, {{1, 50, 150, "aaaa"}}}));

TEST_F(PrintParagraphTest, EverySpaceEndsAWordSoDoubledAndLeadingSpacesLeaveGaps) {
    struct Case {
        const char* text;
        std::vector<int> xs;  // of the words drawn
    };
    // Each space adds 10 units, drawn word or not: in "  a b" the two leading spaces put "a" at 50
    // + 20 = 70, it ends at 80, and one more space puts "b" at 90.
    for (const Case& c : {Case{"a b", {50, 70}}, Case{"a  b", {50, 80}}, Case{"a   b", {50, 90}},
                          Case{" a", {60}}, Case{"  a b", {70, 90}}}) {
        // The cases share one device, so without clearing, the words of earlier cases would still
        // be in the list.
        dc.record->drawn.clear();
        print(100, c.text);
        std::vector<int> xs;
        for (const Placed& p : placed()) {
            xs.push_back(p.x);
        }
        EXPECT_EQ(xs, c.xs) << '"' << c.text << '"';
    }
}

TEST_F(PrintParagraphTest, AWordWiderThanTheMarginsStandsAloneAndRunsPastRight) {
    const std::string wide(300, 'w');  // 3000 units, the margins are 2300 apart
    const int nextY = print(100, "aa " + wide + " bb");
    // The wide word wraps once, to y 150, and is then drawn whole although it ends at 3050; "bb"
    // follows on a line of its own.
    EXPECT_EQ(placed(),
              (std::vector<Placed>{{1, 50, 100, "aa"}, {1, 50, 150, wide}, {1, 50, 200, "bb"}}));
    EXPECT_EQ(nextY, 250);
}

TEST_F(PrintParagraphTest, AParagraphLessThanALineAboveTheBottomStartsANewPageAt20) {
    // The bottom is 3150 and a line 50 high: a line may start above 3100.
    struct Case {
        int y;
        Placed expected;
    };
    // A line at 3099 ends at 3149, above the bottom, and stays; one at 3100 would end exactly at
    // 3150 and moves to page 2.
    for (const Case& c : {Case{3099, {1, 50, 3099, "word"}}, Case{3100, {2, 50, 20, "word"}},
                          Case{3140, {2, 50, 20, "word"}}}) {
        // A new device starts again at page 1 with an empty record, so a page break in one case
        // cannot shift the next.
        dc = RecordingPrintDevice();
        setPageMapping(dc);
        print(c.y, "word");
        // An assertion rather than an expectation, since the next line indexes the list and must
        // not run when it is empty.
        ASSERT_EQ(placed().size(), 1u);
        EXPECT_EQ(placed()[0], c.expected) << "starting at " << c.y;
    }
}

TEST_F(PrintParagraphTest, LinesThatReachTheBottomContinueOnTheNextPageInTheSameFont) {
    // The recording device drops its selected font at the end of a page, so the words on page 2
    // show the right family only if the paragraph selects its font again.
    QFont other("Other");
    dc.selectFont(&other);
    // Words of 20 units between 50 and 100: one word a line.
    const int nextY = print(3040, "a1 a2 a3 a4", 50, 100);
    // "a1" ends at 70 and a space takes it to 80, so "a2" would end at 100, which is not below
    // right. The lines fall at 3040 and 3090; 3140 is past the last allowed start, so "a3" opens
    // page 2 at 20.
    EXPECT_EQ(placed(),
              (std::vector<Placed>{
                  {1, 50, 3040, "a1"}, {1, 50, 3090, "a2"}, {2, 50, 20, "a3"}, {2, 50, 70, "a4"}}));
    EXPECT_EQ(nextY, 120);
    for (const auto& d : dc.record->drawn) {
        EXPECT_EQ(d.family, "Times New Roman") << d.text << " on page " << d.page;
    }
    // The font selected before the call is back afterwards, even though the page change cleared
    // the selection in between.
    EXPECT_EQ(dc.selected(), &other);
}

// EXPECT_EXIT runs the block in a child process, so the exit with code 3 and the text on its
// standard error can be checked while the test program goes on.
TEST(PrintParagraphDeathTest, AMissingFontStopsTheProgram) {
    RecordingPrintDevice dc;
    setPageMapping(dc);
    EXPECT_EXIT(
        {
            showMessagesOnStderr();
            int nextY = 0;
            printParagraph(20, dc, "text", nullptr, 50, 2350, nextY);
        },
        ::testing::ExitedWithCode(3),
        literally("Assertion failed: hFont!=NULL, file WINBITS\\FONTHELP, line 0>"));
}

}  // namespace
