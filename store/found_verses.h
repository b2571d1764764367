#pragma once
// The text of the verses found, read when a row of the "Verses Found" list is
// drawn: each verse without its number, the last search's words marked. The
// last chapters read are kept, so that the rows of one chapter cost one
// expansion and redrawing the rows in view reads nothing.

#include <cstddef>
#include <list>
#include <string>

#include "common/reference.h"
#include "common/util.h"
#include "store/bible.h"
#include "store/marking.h"

struct FoundVerseText {
    std::string text;  // empty when the version lacks the verse, or in a commentary
    MarkSpans marks;   // the searched words, as spans of text
};

class FoundVerseTexts {
  public:
    explicit FoundVerseTexts(std::size_t chaptersKept = 8) : kept_(chaptersKept) {}

    // What is kept is forgotten: a new list, or another version open. words
    // are the searched words to mark (none in a commentary).
    void reset(StringList words, bool isCommentary);
    // ref's verse of the open version.
    FoundVerseText verse(Bible& bible, Reference ref);
    // Chapters expanded since the last reset.
    std::size_t chaptersRead() const { return chaptersRead_; }

  private:
    struct Chapter {
        Reference key;  // book and chapter
        std::string text;
        VerseLines lines;
    };
    const Chapter* chapter(Bible& bible, Reference ref);

    std::size_t kept_;
    std::list<Chapter> chapters_;  // the last used first; moved by splicing, so views stay
    StringList words_;
    bool isCommentary_ = false;
    std::size_t chaptersRead_ = 0;
};
