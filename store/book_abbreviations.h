#pragma once
// The usual English abbreviations of the 66 books and their OSIS ids, as the
// reference parser matches them: letters in lower case, with no blanks or dots,
// and a leading number in digits ("1sam", "1jn", "sos", "jn").

#include <string_view>

// The standard book number (1 Genesis ... 66 Revelation) of an abbreviation
// in that form; 0 when the table does not hold it.
int abbreviatedBook(std::string_view key);
