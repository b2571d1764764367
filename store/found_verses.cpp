/*
 * Cuts single verses out of whole expanded chapters and finds the searched words in them. verse()
 * asks chapter() for the text, which comes from a list ordered by last use or is read through the
 * Bible, then runs markWord and findMarks on the verse. The key holds book and chapter but no
 * version, so reset() has to come before verses of another version are asked for.
 */
#include "store/found_verses.h"

#include <utility>

void FoundVerseTexts::reset(StringList words, bool isCommentary) {
    chapters_.clear();
    words_ = std::move(words);
    isCommentary_ = isCommentary;
    chaptersRead_ = 0;
}

const FoundVerseTexts::Chapter* FoundVerseTexts::chapter(Bible& bible, Reference ref) {
    for (auto it = chapters_.begin(); it != chapters_.end(); ++it) {
        if (it->key.book == ref.book && it->key.chapter == ref.chapter) {
            chapters_.splice(chapters_.begin(), chapters_, it);
            return &chapters_.front();
        }
    }
    if (ref.book == 0 || ref.book > bible.nBooks()) {
        return nullptr;
    }
    std::string text;
    if (!bible.getChapter(text, Reference{ref.book, ref.chapter, 1})) {
        return nullptr;
    }
    ++chaptersRead_;
    // The chapter unused for longest makes room first. With kept_ at 0 the list still holds the
    // one chapter being returned.
    if (chapters_.size() >= kept_ && !chapters_.empty()) {
        chapters_.pop_back();
    }
    Chapter& read = chapters_.emplace_front();
    read.key = Reference{ref.book, ref.chapter, 0};
    read.text = std::move(text);
    // The views point into the text where it lives from now on.
    indexVerseLines(read.text, read.lines);
    return &read;
}

FoundVerseText FoundVerseTexts::verse(Bible& bible, Reference ref) {
    FoundVerseText result;
    if (isCommentary_ || bible.isCommentary()) {
        return result;
    }
    const Chapter* read = chapter(bible, ref);
    if (!read || !read->lines[ref.verse]) {
        return result;
    }
    std::string_view line = *read->lines[ref.verse];
    // The verse's number and the blank after it are the reference's.
    const std::size_t text = line.find(' ');
    line = text == std::string_view::npos ? std::string_view() : line.substr(text + 1);
    result.text.assign(line);
    // Marking works on a copy because findMarks compares both: "In the beginning God created" with
    // GOD gives the span [17, 20).
    std::string marked = result.text;
    for (const std::string& word : words_) {
        markWord(marked, word);
    }
    result.marks = findMarks(result.text, marked);
    return result;
}
