#include "store/reference_finder.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/latin1_chars.h"
#include "store/bible.h"
#include "store/reference_checks.h"
#include "store/reference_parser.h"

namespace {

using latin1::isBlank;
using latin1::isDigit;
using latin1::isLetter;

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

char lower(char c) {
    return isCapital(c) ? static_cast<char>(c + 32) : c;
}

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The words that say the number after them is read from what came before.
enum class ContextWord { None, Verse, Chapter };

ContextWord contextWord(std::string_view word) {
    for (std::string_view w : {"ver", "vers", "verse", "verses", "vs"}) {
        if (sameWord(word, w)) {
            return ContextWord::Verse;
        }
    }
    for (std::string_view w : {"ch", "chap", "chapter", "chapters"}) {
        if (sameWord(word, w)) {
            return ContextWord::Chapter;
        }
    }
    return ContextWord::None;
}

// The most words before a number that a book's name may take ("Song of
// Solomon", "First Epistle of John" is no name).
constexpr int MaxNameWords = 4;

class Finder {
  public:
    Finder(Bible& bible, std::string_view text, Reference about)
        : bible_(bible), text_(text), about_(about), book_(about.book), chapter_(about.chapter) {}

    std::vector<FoundReference> find();

  private:
    // Where the words before the number at i begin, nearest first; a word's
    // leading book number ("1 Sam", "1Jo", "I Kin") begins it.
    struct Word {
        std::size_t start;
        std::size_t end;
    };
    std::vector<Word> wordsBefore(std::size_t i) const;
    bool startsName(std::size_t p) const;
    bool readAt(std::size_t from, std::size_t readFrom, const RunningStart& start);
    bool namesChapterStrongly(std::size_t start, std::size_t length) const;
    bool afterOpeningBracket(std::size_t i) const;

    Bible& bible_;
    std::string_view text_;
    Reference about_;
    int book_;     // the book named last (or about's)
    int chapter_;  // the chapter named last (or about's)
    std::size_t consumed_ = 0;
    std::vector<FoundReference> found_;
};

std::vector<Finder::Word> Finder::wordsBefore(std::size_t i) const {
    std::vector<Word> words;
    std::size_t b = i;
    while (static_cast<int>(words.size()) < MaxNameWords) {
        std::size_t q = b;
        // The blanks and the dot between a name and what follows it.
        int gap = 0;
        while (q > 0 && (isBlank(text_[q - 1]) || text_[q - 1] == '.') && gap < 3) {
            --q;
            ++gap;
        }
        if (q == 0 || (gap == 0 && b != i)) {
            break;
        }
        if (isDigit(text_[q - 1])) {
            // A book number standing alone: "1 Sam".
            const std::size_t d = q - 1;
            if (!words.empty() && text_[d] >= '1' && text_[d] <= '3' &&
                (d == 0 || (!isLetter(text_[d - 1]) && !isDigit(text_[d - 1])))) {
                words.push_back(Word{d, q});
            }
            break;
        }
        if (!isLetter(text_[q - 1])) {
            break;
        }
        std::size_t start = q;
        while (start > 0 && isLetter(text_[start - 1])) {
            --start;
        }
        if (start > 0 && isDigit(text_[start - 1])) {
            // "1Jo", "2Co": the number is part of the word.
            const std::size_t d = start - 1;
            if (text_[d] >= '1' && text_[d] <= '3' &&
                (d == 0 || (!isLetter(text_[d - 1]) && !isDigit(text_[d - 1])))) {
                words.push_back(Word{d, q});
            }
            break;
        }
        words.push_back(Word{start, q});
        b = start;
    }
    return words;
}

// A book's name may begin at p: a capital, or a book number before one.
bool Finder::startsName(std::size_t p) const {
    if (isCapital(text_[p])) {
        return true;
    }
    if (text_[p] >= '1' && text_[p] <= '3') {
        std::size_t q = p + 1;
        while (q < text_.size() && isBlank(text_[q])) {
            ++q;
        }
        return q < text_.size() && isCapital(text_[q]);
    }
    return false;
}

bool Finder::afterOpeningBracket(std::size_t i) const {
    std::size_t q = i;
    while (q > 0 && isBlank(text_[q - 1])) {
        --q;
    }
    return q > 0 && (text_[q - 1] == '(' || text_[q - 1] == '[');
}

// A chapter written without a verse names it only by a name in full, with a
// dot or of three letters at least: "Is 5" and "So 3" are words.
bool Finder::namesChapterStrongly(std::size_t start, std::size_t length) const {
    std::string_view written = text_.substr(start, length);
    std::size_t end = written.size();
    while (end > 0 && isDigit(written[end - 1])) {
        --end;
    }
    while (end > 0 && isBlank(written[end - 1])) {
        --end;
    }
    if (end > 0 && written[end - 1] == '.') {
        return true;
    }
    int letters = 0;
    for (std::size_t k = 0; k < end; ++k) {
        letters += isLetter(written[k]) ? 1 : 0;
    }
    return letters >= 3;
}

// Reads the passages from readFrom on; their text begins at from (a context
// word before readFrom). True when anything was read there.
bool Finder::readAt(std::size_t from, std::size_t readFrom, const RunningStart& start) {
    std::vector<PassageInText> passages = readPassagesInText(bible_, text_, readFrom, start);
    if (passages.empty()) {
        return false;
    }
    if (readFrom != from) {
        // The first passage's text begins with its name or context word.
        passages.front().length += passages.front().start - from;
        passages.front().start = from;
    }
    const PassageInText& lastRead = passages.back();
    consumed_ = lastRead.start + lastRead.length;
    for (const PassageInText& p : passages) {
        const Passage& passage = p.passage;
        // A passage whose text begins with a book's name, not a context word.
        const bool named = startsName(p.start) && !(&p == &passages.front() && start.book != 0);
        const bool chapterOnly = passage.first.verse == 0 && passage.last.verse == 0;
        if (chapterOnly && named && !namesChapterStrongly(p.start, p.length)) {
            continue;
        }
        if (!versionHasBook(bible_, passage.first.book) ||
            !passageNotInVersion(bible_, passage).empty()) {
            continue;
        }
        found_.push_back(FoundReference{p.start, p.length, passage.first, passage.last});
        book_ = passage.last.book;
        chapter_ = passage.last.chapter;
    }
    return true;
}

std::vector<FoundReference> Finder::find() {
    const std::size_t n = text_.size();
    std::size_t i = 0;
    while (i < n) {
        if (!isDigit(text_[i]) || i < consumed_) {
            ++i;
            continue;
        }
        std::size_t runEnd = i;
        while (runEnd < n && isDigit(text_[runEnd])) {
            ++runEnd;
        }
        // A number inside a word ("A2", "1Jo") or after another is not where
        // a reference's first number stands.
        if ((i > 0 && (isLetter(text_[i - 1]) || text_[i - 1] == ':' || text_[i - 1] == '-')) ||
            (runEnd < n && isLetter(text_[runEnd]) &&
             (runEnd + 1 >= n || isLetter(text_[runEnd + 1])))) {
            i = runEnd;
            continue;
        }
        const std::vector<Word> words = wordsBefore(i);
        bool read = false;
        if (!words.empty()) {
            const Word& nearest = words.front();
            const ContextWord context =
                contextWord(text_.substr(nearest.start, nearest.end - nearest.start));
            if (context == ContextWord::Verse) {
                const bool ownChapter = about_.book != 0 && about_.chapter != 0;
                const int book = ownChapter ? about_.book : book_;
                const int chapter = ownChapter ? about_.chapter : chapter_;
                read = book != 0 && chapter != 0 &&
                       readAt(nearest.start, i, RunningStart{book, chapter, true});
            } else if (context == ContextWord::Chapter) {
                const int book = about_.book != 0 ? about_.book : book_;
                read = book != 0 && readAt(nearest.start, i, RunningStart{book, 0, false});
            } else {
                // The farthest start first: "Song of Solomon 2:3", "1 Sam. 17:4".
                for (auto w = words.rbegin(); w != words.rend() && !read; ++w) {
                    if (startsName(w->start)) {
                        read = readAt(w->start, w->start, RunningStart{});
                    }
                }
            }
        } else if (book_ != 0 && afterOpeningBracket(i) && runEnd + 1 < n && text_[runEnd] == ':' &&
                   isDigit(text_[runEnd + 1])) {
            // "(15:1)": a chapter and verse of the book named last.
            read = readAt(i, i, RunningStart{book_, 0, false});
        }
        i = read ? std::max(consumed_, runEnd) : runEnd;
    }
    return std::move(found_);
}

}  // namespace

std::vector<FoundReference> findReferences(Bible& versification, std::string_view text,
                                           Reference about) {
    return Finder(versification, text, about).find();
}

int bookOfArticle(Bible& versification, std::string_view headWord) {
    const std::size_t comma = headWord.find(',');
    if (comma == std::string_view::npos) {
        return bookOfWrittenName(versification, headWord, false);
    }
    std::string_view name = headWord.substr(0, comma);
    std::string_view rest = headWord.substr(comma + 1);
    // "Book of", "Epistle to", "Gospel according to": the article is a book's.
    std::string kind;
    for (char c : rest) {
        kind += lower(c);
    }
    if (kind.find("book") == std::string::npos && kind.find("epistle") == std::string::npos &&
        kind.find("gospel") == std::string::npos) {
        return 0;
    }
    std::string written;
    for (auto [ordinal, number] : std::array<std::pair<std::string_view, char>, 3>{
             {{"first", '1'}, {"second", '2'}, {"third", '3'}}}) {
        if (kind.find(ordinal) != std::string::npos) {
            written = std::string(1, number) + ' ';
        }
    }
    written += name;
    return bookOfWrittenName(versification, written, false);
}
