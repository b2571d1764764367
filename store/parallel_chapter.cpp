/*
 * Lines up one chapter of two versions by verse number. alignChapters fetches each side's text
 * through chapterOf, splits it with versesOf into a vector indexed by verse number, and walks both
 * vectors together. When either side is a commentary the splitting is skipped and the whole texts
 * share one row.
 */
#include "store/parallel_chapter.h"

#include <algorithm>
#include <string_view>

#include "store/bible.h"
#include "store/reference_checks.h"

namespace {

// A version's chapter of ref: false when the version has no such chapter.
bool chapterOf(Bible& bible, Reference ref, std::string& text) {
    // ref is a copy, so the caller's verse stays as it was and has no part in the check or the
    // read.
    ref.verse = 0;
    return isValidChapter(bible, ref) && bible.getChapter(text, ref);
}

// The verse texts of a chapter by number, without their numbers; a verse the
// work leaves out (its line holds the number alone) has none.
std::vector<std::optional<std::string>> versesOf(const std::string& chapter) {
    VerseLines lines;
    indexVerseLines(chapter, lines);
    std::vector<std::optional<std::string>> verses(lines.size());
    for (std::size_t n = 1; n < lines.size(); ++n) {
        if (!lines[n]) {
            continue;
        }
        const std::string_view line = *lines[n];
        const std::string number = std::to_string(n);
        // At least one character must follow the number and its blank: "7 And" gives "And", while
        // "7" and "7 " leave the verse without a text.
        if (line.size() > number.size() + 1 && line.starts_with(number) &&
            line[number.size()] == ' ') {
            verses[n] = std::string(line.substr(number.size() + 1));
        }
    }
    return verses;
}

}  // namespace

int ParallelChapter::rowOf(int verse) const {
    // Rows are searched because a verse neither side has gets no row: if both lack verse 2, verse
    // 3 stands at index 1.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].verse == verse) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ParallelChapter alignChapters(Bible& left, Bible& right, Reference ref) {
    ParallelChapter result;
    std::string leftText;
    std::string rightText;
    result.leftHasChapter = chapterOf(left, ref, leftText);
    result.rightHasChapter = chapterOf(right, ref, rightText);
    if (!result.leftHasChapter && !result.rightHasChapter) {
        return result;
    }
    if (left.isCommentary() || right.isCommentary()) {
        ParallelRow whole;
        if (result.leftHasChapter) {
            whole.left = std::move(leftText);
        }
        if (result.rightHasChapter) {
            whole.right = std::move(rightText);
        }
        result.rows.push_back(std::move(whole));
        return result;
    }
    std::vector<std::optional<std::string>> leftVerses;
    std::vector<std::optional<std::string>> rightVerses;
    if (result.leftHasChapter) {
        leftVerses = versesOf(leftText);
    }
    if (result.rightHasChapter) {
        rightVerses = versesOf(rightText);
    }
    // A side without the chapter has an empty vector, so the other side alone sets the range.
    const std::size_t last = std::max(leftVerses.size(), rightVerses.size());
    for (std::size_t n = 1; n < last; ++n) {
        ParallelRow row;
        row.verse = static_cast<int>(n);
        if (n < leftVerses.size()) {
            row.left = std::move(leftVerses[n]);
        }
        if (n < rightVerses.size()) {
            row.right = std::move(rightVerses[n]);
        }
        // One side's text is enough for a row; the other then stays empty beside it.
        if (row.left || row.right) {
            result.rows.push_back(std::move(row));
        }
    }
    return result;
}
