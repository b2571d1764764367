#include <gtest/gtest.h>

#include "platform/text_form.h"

namespace {

TEST(TextForm, LineEndsConvertBothWays) {
    EXPECT_EQ(toLineFeeds("a\r\nb\r\n"), "a\nb\n");
    EXPECT_EQ(toLineFeeds("a\rb\nc"), "a\rb\nc");  // lone CR and LF stay
    EXPECT_EQ(toCrLf("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(toCrLf("a\r\nb"), "a\r\nb");
    // Latin-1 bytes pass unchanged.
    EXPECT_EQ(fromQt(toLineFeeds("\xb6 caf\xe9\r\n")), "\xb6 caf\xe9\n");
    EXPECT_EQ(fromQt(QString::fromUtf8("\u2014")), "?");
}

TEST(TextForm, PositionsMapBetweenTheForms) {
    const QString lf = "ab\ncd\n\nef";  // CR LF form: "ab\r\ncd\r\n\r\nef"
    struct Case {
        int lfPos;
        int crLfPos;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {3, 4}, {5, 6}, {6, 8}, {7, 10}, {9, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(crLfPosition(lf, c.lfPos), c.crLfPos) << c.lfPos;
        EXPECT_EQ(lineFeedPosition(lf, c.crLfPos), c.lfPos) << c.crLfPos;
    }
    // Between a CR and its LF: the place of that line end.
    EXPECT_EQ(lineFeedPosition(lf, 3), 2);
    // Beyond the end stays beyond by as much.
    EXPECT_EQ(lineFeedPosition(lf, 15), 12);
}

}  // namespace
