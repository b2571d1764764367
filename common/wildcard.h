#pragma once
// Wildcard patterns matched against a whole word: * ? [set] [!set] [^set] \c.

#include <string_view>

// Results of wildMatchCode.
inline constexpr int WildMatch = 1;           // the pattern matches the whole text
inline constexpr int WildPatternEnded = 2;    // the pattern ended before the text
inline constexpr int WildTextEnded = 3;       // the text ended before the pattern
inline constexpr int WildNotInSet = 4;        // a character is not accepted by a set
inline constexpr int WildLiteralDiffers = 5;  // a character differs from a literal
inline constexpr int WildMalformed = 6;       // the pattern is malformed

int wildMatchCode(std::string_view pattern, std::string_view text);
int wildMatch(std::string_view pattern, std::string_view text);
int hasWildcard(std::string_view text);
// 1 when the pattern matches every word ('*', '?*'), else 0.
int matchesAnyWord(std::string_view pattern);
