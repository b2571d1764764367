/*
 * Runs patterns against texts and checks the exact result code, which tells a match from each way
 * of failing, and then the plain yes or no that wildMatch makes of it. Two further tables check
 * the functions that judge a pattern by itself, without a text. The tests share no state, so rows
 * can be added in any order.
 */
#include "common/wildcard.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char* pattern;
    const char* text;
    int code;
};

// A star gives characters back when the rest fails: "*VE" matches "VEVE" by letting the star take
// the first "VE". One star may stand for nothing at the end of the text, but a second one there
// gives WildTextEnded. The ends of a range may be reversed, so "[C-A]" accepts B. As signed bytes,
// 0xE9 is -23: it lies between 0x80 (-128) and 'Z' (90), but not between 0xFF (-1) and 'A' (65).
TEST(WildMatchCode, Table) {
    const MatchCase cases[] = {
        // stars and question marks
        {"LOV*", "LOVE", WildMatch},
        {"LOV*", "LOV", WildMatch},
        {"LOV?", "LOVE", WildMatch},
        {"LOV?", "LOV", WildTextEnded},
        {"*", "", WildMatch},
        {"**", "", WildTextEnded},
        {"A**", "A", WildTextEnded},
        {"A*", "A", WildMatch},
        {"*", "ANYTHING", WildMatch},
        {"?*", "A", WildMatch},
        {"?*", "", WildTextEnded},
        {"??", "AB", WildMatch},
        {"??", "ABC", WildPatternEnded},
        {"*?", "", WildTextEnded},
        {"*E", "LOVE", WildMatch},
        {"*E", "LOVED", WildTextEnded},
        {"*VE", "VEVE", WildMatch},
        {"*OV*D", "LOVED", WildMatch},
        {"L*E*S", "LOVELESS", WildMatch},
        {"*?E", "LOVE", WildMatch},
        {"*X", "LOVE", WildTextEnded},
        // literals
        {"LOVE", "LOVE", WildMatch},
        {"LOVE", "LOVED", WildPatternEnded},
        {"LOVED", "LOVE", WildTextEnded},
        {"LOVE", "LIVE", WildLiteralDiffers},
        {"love", "LOVE", WildLiteralDiffers},
        {"", "", WildMatch},
        {"", "A", WildPatternEnded},
        // sets
        {"[A-C]AT", "BAT", WildMatch},
        {"[A-C]AT", "HAT", WildNotInSet},
        {"[!A-C]AT", "HAT", WildMatch},
        {"[!A-C]AT", "BAT", WildNotInSet},
        {"[^A-C]AT", "BAT", WildNotInSet},
        {"[C-A]AT", "BAT", WildMatch},
        {"[C-A]AT", "DAT", WildNotInSet},
        {"[ABC]AT", "CAT", WildMatch},
        {"[A-CX-Z]AT", "YAT", WildMatch},
        {"[\\]]", "]", WildMatch},
        {"[\\-]", "-", WildMatch},
        {"[\\!A]", "!", WildMatch},
        {"[A\\-Z]", "M", WildNotInSet},
        {"[A-\\]]", "\\", WildMatch},
        {"[-A]", "-", WildMatch},
        {"[!]]", "A", WildMalformed},
        {"*[XYZ]", "LOVEY", WildMatch},
        {"*[XYZ]", "LOVE", WildTextEnded},
        // escapes
        {"A\\*", "A*", WildMatch},
        {"A\\*", "AB", WildLiteralDiffers},
        {"*\\*", "AB*", WildMatch},
        {"\\?", "?", WildMatch},
        // malformed patterns
        {"AB[", "ABC", WildMalformed},
        {"A[]B", "AXB", WildMalformed},
        {"[A-]", "A", WildMalformed},
        {"[AB", "B", WildMalformed},
        {"[A-C", "B", WildMalformed},
        {"A\\", "AB", WildMalformed},
        {"*\\", "AB", WildMalformed},
        {"[A\\", "B", WildMalformed},
        {"[!", "B", WildMalformed},
        // characters compare as signed bytes: 0x80..0xFF lie below 'A'
        {"[\x80-Z]", "\xE9", WildMatch},
        {"[A-\xFF]", "\xE9", WildNotInSet},
        {"CAF\xC9", "CAF\xE9", WildLiteralDiffers},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(wildMatchCode(c.pattern, c.text), c.code)
            << "pattern '" << c.pattern << "' text '" << c.text << "'";
        // wildMatch returns 1 for WildMatch alone, so a malformed pattern looks like an ordinary
        // failure to its callers.
        EXPECT_EQ(wildMatch(c.pattern, c.text), c.code == WildMatch ? 1 : 0) << c.pattern;
    }
}

// A backslash counts because an escaped character has to go through the matcher too, while a ']'
// without its '[' is an ordinary character.
TEST(HasWildcard, Table) {
    const std::pair<const char*, int> cases[] = {
        {"LOVE", 0}, {"LOV*", 1}, {"L?VE", 1}, {"[AB]", 1}, {"A\\B", 1}, {"A]", 0}, {"", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(hasWildcard(text), expected) << text;
    }
}

TEST(MatchesAnyWord, Table) {
    const std::pair<const char*, int> cases[] = {
        {"*", 1}, {"?*", 1}, {"*?", 1}, {"**", 1},  {"??", 0}, {"A*", 0},
        {"?", 0}, {"", 0},   {"[", 0},  {"\\*", 0}, {"*[", 0}, {"*]", 0},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(matchesAnyWord(pattern), expected) << pattern;
    }
}

}  // namespace
