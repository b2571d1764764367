#pragma once
// What follows a reference in a read command: nothing, or the end of a range
// of verses in the same book ("John 3:16-18", "John 3:16-4:2").

#include <string>
#include <string_view>

struct ReadRange {
    std::string typed;  // the whole argument, for messages
    std::string start;  // the reference itself, for parseReference
    bool isRange = false;
    int endChapter = -1;  // -1: the start's chapter
    int endVerse = 0;
};

enum class RangeForm {
    Plain,         // a reference, perhaps a range of verses
    TrailingText,  // something other than a range follows the reference
    AcrossBooks,   // the range ends in another book
};

// Splits a trimmed read argument into the reference and the end of its range.
RangeForm splitReadRange(std::string_view text, ReadRange& range);
