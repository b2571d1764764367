#pragma once
// The text that Copy, Append and Print take out of the reader: what each source
// gives (the selection, the chapter shown, the verses found, the clipboard), the
// braces removed and "Book C:" put before each line when asked, and the rule by
// which Append adds to the clipboard's text. The dialogs only read their
// controls and say where the text goes.

#include <cstddef>
#include <string>
#include <vector>

#include "common/reference.h"
#include "common/util.h"

class Bible;

// An export text holds at most this many characters.
inline constexpr std::size_t MaxExportText = 65000;
// The verses text takes one more verse while it is at most this long.
inline constexpr std::size_t MaxVersesBeforeLast = MaxExportText - 1024;
// The clipboard's text after an Append holds at most this many characters.
inline constexpr std::size_t MaxClipboardText = 64999;

enum class ExportSource { Selection, Chapter, Found, Clipboard };

// What the export is made of, as the reader has it when OK is pressed.
struct ExportInput {
    ExportSource source = ExportSource::Selection;
    bool removeBraces = false;
    bool bookAndChapter = false;     // "Book C:" before each line of a selection or chapter
    bool hasCurrent = false;         // whether a chapter is shown
    Reference current;               // the chapter shown (its book and chapter)
    std::string selection;           // the pane's selection, CR LF line ends
    std::string paneText;            // the pane's whole text, CR LF line ends
    const RefList* found = nullptr;  // the "Verses Found" list's references
    std::string clipboard;           // the clipboard's text, CR LF line ends
    bool whole = false;              // printing: every verse and the whole chapter, uncut
};

// The verses of refs, each marked with the last search's words and ended by
// CR LF, taking one more verse while the text is at most maxBeforeLast
// characters long. A verse the version cannot give is passed over.
// With removeBraces the marks are taken out of each verse again.
struct VersesText {
    std::string text;
    std::size_t taken = 0;  // how many of refs went in
    Reference last;         // the last verse that went in (book 0: none)
    bool cut = false;       // true when refs did not all go in
    // Each verse that went in, and where its line (CR LF included) ends in text.
    std::vector<Reference> verses;
    std::vector<std::size_t> lineEnds;
};
VersesText versesText(Bible& bible, const RefList& refs,
                      std::size_t maxBeforeLast = MaxVersesBeforeLast, bool removeBraces = false);

// The last verse whose whole line lies within the first chars characters of
// a verses text; book 0 when none does.
Reference lastVerseWithin(const VersesText& verses, std::size_t chars);

// An export text and what was left out of it: with the verses found, which
// verses went in; cut when the source did not all fit in MaxExportText
// characters (never when whole was asked for).
struct ExportText {
    std::string text;
    bool cut = false;
    VersesText verses;  // the verses found source only
};
ExportText exportText(Bible& bible, const ExportInput& input);

// The export text of input (exportText's text). The selection and the
// clipboard's text are taken as given (read at most MaxExportText characters
// unless whole); the chapter is cut to MaxExportText characters with its
// heading unless whole.
std::string buildExportText(Bible& bible, const ExportInput& input);

// The text with a line prefix "Book C:" put before every line: every CR LF
// becomes CR LF and the prefix, and the first line gets it when the text begins
// with a verse number. A heading up to the first "\n\n" is dropped, and one
// trailing line feed removed, so no prefix dangles after the last line.
std::string withBookAndChapter(const std::string& text, const std::string& book, int chapter);

// Append adds a line break and text to the clipboard's text, keeping it within
// MaxClipboardText characters: Cut when text had to be cut (what fits is
// stored), StillFull when nothing more fits (the clipboard stays as it is).
struct AppendedText {
    enum class Outcome { Appended, Cut, StillFull };
    Outcome outcome = Outcome::Appended;
    std::string text;      // the clipboard's new text (unchanged on StillFull)
    std::size_t kept = 0;  // how many characters of the text went in
};
AppendedText appendedText(const std::string& clipboard, const std::string& text);
