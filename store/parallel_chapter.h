#pragma once
// One chapter of the version read beside the same chapter of another version,
// row by row, as a second pane shows it next to the first: a row per verse
// that either version has, the text of each side's verse in it or nothing
// where that version lacks the verse (left out, or beyond its last verse).
// Versions are matched by their shared numbering: books by their place among
// the 66, chapters and verses by number. A commentary has no verses: beside
// it, or when it is read, each side's whole chapter stands in one row.

#include <optional>
#include <string>
#include <vector>

#include "common/reference.h"

class Bible;

struct ParallelRow {
    // The verse both sides' texts belong to; 0 for a row of whole chapters.
    int verse = 0;
    // The verse's text without its number (a whole chapter: its text as the
    // version gives it); none where the version lacks it.
    std::optional<std::string> left;
    std::optional<std::string> right;
};

struct ParallelChapter {
    // False when that version has no such chapter; its side is then empty.
    bool leftHasChapter = false;
    bool rightHasChapter = false;
    std::vector<ParallelRow> rows;
    // The row of ref's verse; -1 when no row is that verse's.
    int rowOf(int verse) const;
};

// The chapter of ref (its verse is not looked at) in left and in right.
ParallelChapter alignChapters(Bible& left, Bible& right, Reference ref);
