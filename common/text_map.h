#pragma once
// Text from outside the system (the SWORD modules, the terminal, the desktop)
// arrives as UTF-8 and becomes Latin-1 here. Typographic quotes, dashes and the
// ellipsis become their plain forms and the ligatures ae and oe their two
// letters, so that the texts, their index and what a user types agree.

#include <cstddef>
#include <string>
#include <string_view>

// Decodes the UTF-8 sequence at s[i] and advances i past it. Returns the code
// point, or -1 (advancing one byte) when the bytes there are not valid UTF-8.
long decodeUtf8(std::string_view s, std::size_t& i);

// decodeUtf8 that also takes overlong forms, surrogates and code points above
// U+10FFFF for what they are: bytes that are not UTF-8 (-1, one byte on).
long decodeUtf8Strict(std::string_view s, std::size_t& i);

// The plain form that the system writes for a code point ("'" for U+2019,
// "--" for the em dash, "ae" for U+00E6), or nullptr when the code point has
// none and stands for itself (when it is Latin-1) or is not used at all.
const char* plainFormOf(long codePoint);

// Where a UTF-8 text cannot become Latin-1: the byte offset of the character
// refused and its code point (-1 when the bytes there are not UTF-8).
struct Latin1Refusal {
    std::size_t at = 0;
    long codePoint = 0;
};

// The Latin-1 form of a UTF-8 text, each character with a plain form (quotes,
// dashes, the ellipsis, the ligatures) written in it. False at the first
// character that has neither a Latin-1 nor a plain form, or at the first bytes
// that are not UTF-8 (overlong forms, surrogates and code points above
// U+10FFFF included); refusal then says which, and latin1 holds the text
// before it.
bool latin1FromUtf8(std::string_view utf8, std::string& latin1, Latin1Refusal& refusal);

// A Latin-1 text with the ligatures ae and AE (0xE6, 0xC6) written as two
// letters, as the texts and their word index have them.
std::string withoutLigatures(std::string_view latin1);
