#pragma once
// How the chapter display and the exports mark the words of the last search:
// each whole-word occurrence is put in braces, keeping its own letters.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/util.h"

// The verse area holds 1023 characters; the marked copy has room for 40 more
// than the verse (20 marked occurrences), and marking stops where the next pair
// of braces would not fit.
inline constexpr std::size_t MaxVerseLine = 1023;
inline constexpr std::size_t MarkRoom = 40;

// Marks the occurrences of word in text, letter case ignored, that have
// punctuation or white space on both sides and no "{" before them. The start of
// the text counts as a boundary, its end does not (a word that ends the text
// stays unmarked). A name written with hyphens is marked whole when its
// letters without the hyphens are word ("{Beth-lehem}" for BETHLEHEM). Marking
// stops once text would grow beyond maxLength.
std::string& markWord(std::string& text, std::string_view word,
                      std::size_t maxLength = std::string::npos);

// Marks every word of words in the whole text; nothing in a commentary.
std::string& markTextWords(std::string& text, const StringList& words, bool isCommentary);

// Marks words in the line of verse (1 ..) of a chapter text ("N text" lines
// joined by line feeds). Nothing is marked in a commentary, for verse 0, or when
// the chapter has no line for the verse.
std::string& markVerseWords(std::string& chapterText, int verse, const StringList& words,
                            bool isCommentary);

// Offsets [start, end) of the line of verse in a chapter text, whose lines end
// with "\n" or "\r\n" (the end stops before the line feed). False for verse 0 or
// when the text has no line for the verse.
bool findVerseLine(std::string_view chapterText, int verse, std::size_t& start, std::size_t& end);

// A word that marking put in braces, as offsets [start, end) of the text
// without the braces.
struct MarkSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const MarkSpan&, const MarkSpan&) = default;
};
using MarkSpans = std::vector<MarkSpan>;

// The words marked in marked, which is plain with "{" and "}" put around some
// of its words (markWord's work), as spans of plain, in order. Where the two
// part (marked was cut shorter), the spans stop.
MarkSpans findMarks(std::string_view plain, std::string_view marked);

// The offset in the marked text of offset at of the plain one: a span's "{"
// goes with what starts at its word, its "}" with what ends there, so that a
// part of the plain text that holds a marked word whole holds its braces too.
std::size_t markedOffset(const MarkSpans& marks, std::size_t at);
