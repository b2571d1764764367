#pragma once
// The text of one chapter as the text file stores it: "N text" lines joined by
// line feeds (a verse the work leaves out is its number alone), or a
// commentary's free text; then a NUL. A text too long for the reader's
// 65000-byte buffer is cut at a line end.

#include <string>

#include "common/data_format.h"
#include "tools/data_writer.h"

namespace datawriter {

struct ChapterText {
    std::string text;  // NUL included
    int verses = 0;    // lines kept; 0 for a commentary chapter
    bool cut = false;
};

ChapterText makeChapterText(const Chapter& chapter, bool commentary);

// A line's text: no line feeds, NULs or carriage returns (they become blanks).
std::string oneLine(std::string text);

// Leaves out the control characters (C0 and DEL; the line feed stays when
// keepLineFeeds), which would reach the terminal of whoever reads the text;
// a tab becomes a blank. How many were left out.
int removeControls(std::string& text, bool keepLineFeeds);

}  // namespace datawriter
