#pragma once
// Turns the texts of SWORD modules into the reader's plain Latin-1 text: markup,
// Strong's numbers, notes and headings removed, typographic quotes and dashes
// made ASCII, blanks single. Nothing here calls libsword.

#include <string>
#include <string_view>

namespace swordtext {

// UTF-8 to Latin-1, with the plain forms of common/text_map.h: curly quotes
// and apostrophes become ' and ", the en dash '-', the em dash "--", the
// ellipsis "...", the ligatures ae and oe two letters; other characters beyond
// Latin-1 are dropped. Bytes that are not valid UTF-8 are taken as Latin-1.
std::string toLatin1(std::string_view utf8);

// Latin-1 to UTF-8, for what the builder prints.
std::string utf8FromLatin1(std::string_view latin1);

// Runs of blanks, tabs and line breaks become one blank; none at either end.
std::string squeezeBlanks(std::string_view text);

// The same within each line; lines left empty are dropped.
std::string squeezeLines(std::string_view text);

enum class Layout {
    Verse,     // one line: breaks become blanks, canonical titles kept
    FreeText,  // paragraphs, titles and table rows on lines of their own
};

// OSIS markup to text (still UTF-8): notes, speakers' names (in a verse) and
// non-canonical titles dropped, tags removed, entities decoded, stray
// "\nd"-style markers removed. cutShort, when given, tells whether an element
// dropped was never closed, so that the text after its start is lost too.
std::string osisToText(std::string_view osis, Layout layout, bool* cutShort = nullptr);

// The verse text of a module's entry: markup removed when the module is OSIS,
// then Latin-1 and single blanks.
std::string verseText(std::string_view raw, bool osis);

// "ADJUDICATION AT LAW" -> "Adjudication at Law", "TEMPLE, SOLOMON'S" ->
// "Temple, Solomon's": words capitalised, small words lower case inside a name.
std::string readableCase(std::string_view upper);

}  // namespace swordtext
