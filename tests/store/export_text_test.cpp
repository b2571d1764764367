// The export text's rules that need no window: the "Book C:" prefix and how
// Append adds to the clipboard's text.

#include <gtest/gtest.h>

#include <string>

#include "store/export_text.h"

namespace {

TEST(BookAndChapter, PrefixGoesBeforeEveryLineThatBeginsAVerse) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        // The heading and blank line are dropped; the last line keeps no prefix behind it.
        {"Jude 1\n\n1 Jude, the servant\r\n2 Mercy unto you",
         "Jude 1:1 Jude, the servant\r\nJude 1:2 Mercy unto you"},
        {"1 Jude\r\n2 Mercy\r\n", "Jude 1:1 Jude\r\nJude 1:2 Mercy\r"},
        {"1 Jude\n", "Jude 1:1 Jude"},
        // A first line inside a verse, or without a verse number above 0.
        {"the servant\r\n2 Mercy", "the servant\r\nJude 1:2 Mercy"},
        {"0 none", "0 none"},
        {"-3 minus", "-3 minus"},
        {"  7 spaced", "Jude 1:  7 spaced"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withBookAndChapter(c.text, "Jude", 1), c.expected) << c.text;
    }
}

TEST(AppendedText, AddsALineBreakAndWhatFitsAndSaysWhenItCut) {
    const struct {
        std::size_t clipboard;
        std::size_t text;
        AppendedText::Outcome outcome;
        std::size_t size;
    } cases[] = {
        {10, 20, AppendedText::Outcome::Appended, 32},
        {MaxClipboardText - 12, 9, AppendedText::Outcome::Appended, MaxClipboardText - 1},
        // Reaching the limit counts as full.
        {MaxClipboardText - 12, 10, AppendedText::Outcome::Cut, MaxClipboardText},
        {MaxClipboardText - 12, 11, AppendedText::Outcome::Cut, MaxClipboardText},
        {MaxExportText - 2, 5, AppendedText::Outcome::StillFull, MaxExportText - 2},
    };
    for (const auto& c : cases) {
        const std::string clipboard(c.clipboard, 'c');
        const AppendedText out = appendedText(clipboard, std::string(c.text, 't'));
        EXPECT_EQ(out.outcome, c.outcome) << c.clipboard << " + " << c.text;
        EXPECT_EQ(out.text.size(), c.size) << c.clipboard << " + " << c.text;
        EXPECT_EQ(out.text.compare(0, clipboard.size(), clipboard), 0);
    }
}

}  // namespace
