#pragma once
// What a user types or pastes, in any front end (velumi-cli's arguments and
// session lines, the reader's fields), arrives as UTF-8 and is taken by one
// rule: typographic quotes, dashes, the ellipsis and the ligatures ae and oe
// become their plain forms; any other character outside Latin-1 is refused,
// never turned into '?' (a wildcard).

#include <string>
#include <string_view>

// The Latin-1 form of a typed text. False, with the reason for a message
// ("it holds \u{03B1}, a character outside Latin-1, which no text here
// holds"), when it holds bytes that are not UTF-8, a character outside
// Latin-1 without a plain form, or a control character (C0 with NUL and tab,
// DEL, C1).
bool takeTyped(std::string_view utf8, std::string& latin1, std::string& reason);

// The typed text as a message shows it, in Latin-1: every character that is
// not printable Latin-1 written as \xHH (a byte) or \u{HHHH} (a character),
// and a long one shortened.
std::string shownTyped(std::string_view utf8);
