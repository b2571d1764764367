#pragma once
// What a user types or pastes, in any front end (velumi-cli's arguments and
// session lines, the reader's fields), arrives as UTF-8 and is taken by one
// rule: typographic quotes, dashes, the ellipsis and the ligatures ae and oe
// become their plain forms; any other character outside Latin-1 is refused,
// never turned into '?' (a wildcard).

#include <string>
#include <string_view>

// The Latin-1 form of a typed text. False, with the reason for a message
// ("it holds" alpha "(U+03B1), a character outside Latin-1, which no text here
// holds", the character itself marked as messages.h says), when it holds bytes
// that are not UTF-8, a character outside Latin-1 without a plain form, or a
// control character (C0 with NUL and tab, DEL, C1).
bool takeTyped(std::string_view utf8, std::string& latin1, std::string& reason);

// The typed text as a message shows it: characters outside Latin-1 as
// themselves (marked, messages.h), but control characters, bytes that are not
// UTF-8 and characters that draw nothing or turn the text's direction written
// as \xHH (a byte or a Latin-1 control) or \u{HHHH} (a character); a long text
// shortened with "...".
std::string shownTyped(std::string_view utf8);
