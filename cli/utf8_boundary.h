#pragma once
// Texts are Latin-1 inside the system, one byte a character; the terminal and
// the scripts around the command line speak UTF-8. Output is converted on its
// way out (TextOut, cli/text_out.h) and arguments on their way in.

#include <string>
#include <string_view>

// The Latin-1 form of an argument or of a word of a session line, which the
// terminal gives as UTF-8; typographic quotes, dashes and the ellipsis become
// their plain forms. False, with the reason for a message, when it holds bytes
// that are not UTF-8, a character outside Latin-1 without a plain form, or a
// control character (C0 with NUL and tab, DEL, C1).
bool takeTyped(std::string_view utf8, std::string& latin1, std::string& reason);

// The argument as a message shows it, in Latin-1: every character that is
// not printable Latin-1 written as \xHH (a byte) or \u{HHHH} (a character),
// and a long one shortened.
std::string shownTyped(std::string_view utf8);
