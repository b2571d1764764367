#include "store/reference_parser.h"

#include "common/book_names.h"
#include "common/messages.h"
#include "store/bible.h"
#include "store/book_abbreviations.h"
#include "store/reference_checks.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters and the Latin-1 letters (not the signs × and ÷).
bool isLetter(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// ASCII capitals and the Latin-1 ones (not the sign ×) in small letters, as the
// system's one case-insensitive comparison folds them ("Éxodo", "éxodo").
char lowerLetter(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)
               ? static_cast<char>(c + 32)
               : ch;
}

// The length of a leading Roman book number ("I", "II", "III") followed by a
// blank or a dot; 0 when the name does not begin with one.
std::size_t romanNumberLength(std::string_view name) {
    std::size_t n = 0;
    while (n < name.size() && n < 3 && (name[n] == 'I' || name[n] == 'i')) {
        ++n;
    }
    return n > 0 && n < name.size() && (isBlank(name[n]) || name[n] == '.') ? n : 0;
}

// A name as the parser compares names: letters in lower case, no blanks
// or dots, a leading Roman number in digits ("II Kings" -> "2kings").
std::string nameKey(std::string_view name) {
    std::string key;
    if (std::size_t roman = romanNumberLength(name)) {
        key += static_cast<char>('0' + roman);
        name.remove_prefix(roman);
    }
    for (char c : name) {
        if (!isBlank(c) && c != '.') {
            key += lowerLetter(c);
        }
    }
    return key;
}

// A chapter or verse number above any that a reference holds stops growing,
// so that it stays a number and is refused as one.
constexpr int NumberCap = 100000;

struct Point {
    int chapterOrVerse = 0;  // the first number
    int verse = -1;          // the number after ':' or '.'; -1 when none
};

// Reads one text of references from start to end. Each method leaves pos_
// after what it took and sets reason_ when the text cannot be read.
class PassageReader {
  public:
    PassageReader(Bible& bible, std::string_view text) : bible_(bible), text_(text) {}

    TypedPassages read();

  private:
    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_])) {
            ++pos_;
        }
    }
    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool atDigit() const { return pos_ < text_.size() && isDigit(text_[pos_]); }

    bool fail(std::string reason) {
        if (reason_.empty()) {
            reason_ = std::move(reason);
        }
        return false;
    }

    bool readBookName(int& book);
    bool readNumber(int& n);
    bool readPoint(Point& point);
    bool readPassage(bool afterSemicolon, bool bookNamed);
    bool isOneChapterBook(int book);
    bool checkNumber(int n);

    Bible& bible_;
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string reason_;
    std::vector<Passage> passages_;
    int book_ = 0;
    int chapter_ = 0;
    bool verseLast_ = false;  // the passage before ended at a verse, not a chapter
};

// Takes a book's name at pos_ when one is there ("1 John", "1jn", "Song of
// Songs", "II Kings"), true with its number; false, pos_ unmoved, when the
// text does not begin with a name here; false with reason_ when it names no
// book.
bool PassageReader::readBookName(int& book) {
    const std::size_t start = pos_;
    std::size_t p = pos_;
    // A leading number (1 to 3, I to III) belongs to the name when letters
    // follow it: "1 John", "1jn", "II Kings"; "18x" is no name.
    if (std::size_t roman = romanNumberLength(text_.substr(p))) {
        p += roman;
    } else if (p < text_.size() && text_[p] >= '1' && text_[p] <= '3' &&
               (p + 1 >= text_.size() || !isDigit(text_[p + 1]))) {
        ++p;
    }
    if (p > start) {
        while (p < text_.size() && (isBlank(text_[p]) || text_[p] == '.')) {
            ++p;
        }
    }
    if (p >= text_.size() || !isLetter(text_[p])) {
        return false;
    }
    // The name runs over blanks and dots as long as letters follow them.
    std::size_t end = p;
    while (p < text_.size()) {
        if (isLetter(text_[p])) {
            end = ++p;
            continue;
        }
        if (!isBlank(text_[p]) && text_[p] != '.') {
            break;
        }
        std::size_t q = p;
        while (q < text_.size() && (isBlank(text_[q]) || text_[q] == '.')) {
            ++q;
        }
        if (q >= text_.size() || !isLetter(text_[q])) {
            break;
        }
        p = q;
    }
    std::string_view name = text_.substr(start, end - start);
    pos_ = end;
    book = bookOfTypedName(bible_, name);
    if (book == 0) {
        return fail("no book is named \"" + quotedText(name) + "\"");
    }
    return true;
}

bool PassageReader::readNumber(int& n) {
    if (!atDigit()) {
        return false;
    }
    n = 0;
    for (; atDigit(); ++pos_) {
        n = n < NumberCap ? n * 10 + (text_[pos_] - '0') : n;
    }
    return checkNumber(n);
}

bool PassageReader::checkNumber(int n) {
    if (n == 0) {
        return fail("chapters and verses are counted from 1");
    }
    if (n > MaxReferenceNumber) {
        return fail("no chapter or verse is numbered above 255");
    }
    return true;
}

// "C", "C:V" or "C.V".
bool PassageReader::readPoint(Point& point) {
    if (!readNumber(point.chapterOrVerse)) {
        return false;
    }
    const std::size_t afterFirst = pos_;
    skipBlanks();
    if (at(':') || at('.')) {
        const char separator = text_[pos_];
        ++pos_;
        skipBlanks();
        if (atDigit()) {
            return readNumber(point.verse);
        }
        if (separator == ':') {
            return fail("a verse must follow \":\"");
        }
    }
    pos_ = afterFirst;
    return true;
}

bool PassageReader::isOneChapterBook(int book) {
    if (versionHasBook(bible_, book)) {
        return bible_.chapterCount(Reference{static_cast<std::uint8_t>(book), 1, 1}) == 1;
    }
    // A book the version lacks is refused later; until then it counts as in a full Bible.
    return book == 31 || book == 57 || book == 63 || book == 64 || book == 65;
}

// One passage, from pos_ to the ',' or ';' after it or the end of the text.
// afterSemicolon: a lone number names a chapter, as at the start of a text.
bool PassageReader::readPassage(bool afterSemicolon, bool bookNamed) {
    Point from;
    if (!readPoint(from)) {
        return fail(bookNamed ? "a chapter must follow the book's name"
                              : "a reference begins with a book's name");
    }
    skipBlanks();
    const bool ranged = at('-');
    const bool oneChapter = isOneChapterBook(book_);
    Reference first{static_cast<std::uint8_t>(book_), 0, 0};
    if (from.verse >= 0) {
        first.chapter = static_cast<std::uint8_t>(from.chapterOrVerse);
        first.verse = static_cast<std::uint8_t>(from.verse);
    } else if (oneChapter && (ranged || from.chapterOrVerse != 1)) {
        // "Jude 3" is a verse; "Jude 1" alone is the book's one chapter.
        first.chapter = 1;
        first.verse = static_cast<std::uint8_t>(from.chapterOrVerse);
    } else if (!afterSemicolon && !bookNamed && verseLast_) {
        // "Gen 1:1,3": a number after a verse is another verse of its chapter.
        first.chapter = static_cast<std::uint8_t>(chapter_);
        first.verse = static_cast<std::uint8_t>(from.chapterOrVerse);
    } else {
        first.chapter = static_cast<std::uint8_t>(from.chapterOrVerse);
    }
    Reference last = first;
    if (ranged) {
        ++pos_;
        skipBlanks();
        int endBook = book_;
        if (!readBookName(endBook) && !reason_.empty()) {
            return false;
        }
        if (endBook != book_) {
            return fail("a range of verses stays within one book");
        }
        skipBlanks();
        if (at('.')) {
            ++pos_;  // "Gen.1.1-Gen.1.3"
        }
        skipBlanks();
        Point to;
        if (!readPoint(to)) {
            return fail("a chapter or verse must follow \"-\"");
        }
        if (to.verse >= 0) {
            last.chapter = static_cast<std::uint8_t>(to.chapterOrVerse);
            last.verse = static_cast<std::uint8_t>(to.verse);
        } else if (first.verse != 0) {
            last.verse = static_cast<std::uint8_t>(to.chapterOrVerse);
        } else {
            last.chapter = static_cast<std::uint8_t>(to.chapterOrVerse);
        }
    }
    skipBlanks();
    // A dot may end the text, as a sentence ends.
    if (at('.') && text_.find_first_not_of(" \t.", pos_) == std::string_view::npos) {
        pos_ = text_.size();
    }
    if (pos_ < text_.size() && !at(',') && !at(';')) {
        return fail("\"" + quotedText(text_.substr(pos_)) + "\" is not part of a reference");
    }
    chapter_ = last.chapter;
    verseLast_ = last.verse != 0;
    passages_.push_back(Passage{first, last, {}});
    return true;
}

TypedPassages PassageReader::read() {
    bool afterSemicolon = true;
    skipBlanks();
    if (pos_ >= text_.size()) {
        fail("no reference was given");
    }
    while (reason_.empty() && pos_ < text_.size()) {
        skipBlanks();
        const std::size_t start = pos_;
        int book = 0;
        bool named = readBookName(book);
        if (!reason_.empty()) {
            break;
        }
        if (named) {
            book_ = book;
            skipBlanks();
            // "John.3.16": the dot of an OSIS id.
            if (at('.')) {
                ++pos_;
            }
            skipBlanks();
        } else if (book_ == 0) {
            fail("a reference begins with a book's name");
            break;
        }
        if (!readPassage(afterSemicolon, named)) {
            break;
        }
        // A passage's text begins with its book's name when it has one.
        passages_.back().typed = std::string(text_.substr(start, pos_ - start));
        while (!passages_.back().typed.empty() && isBlank(passages_.back().typed.back())) {
            passages_.back().typed.pop_back();
        }
        if (pos_ < text_.size()) {
            afterSemicolon = text_[pos_] == ';';
            ++pos_;
            skipBlanks();
            if (pos_ >= text_.size()) {
                fail("a reference must follow \"" + std::string(1, text_[pos_ - 1]) + "\"");
            }
        }
    }
    TypedPassages result;
    result.reason = reason_;
    if (result.reason.empty()) {
        result.passages = std::move(passages_);
    }
    return result;
}

}  // namespace

int bookOfTypedName(Bible& bible, std::string_view name) {
    const std::string key = nameKey(name);
    if (key.empty()) {
        return 0;
    }
    const int nBooks = bible.nBooks();
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(nBooks));
    for (int book = 1; book <= nBooks; ++book) {
        keys.push_back(nameKey(bible.bookName(Reference{static_cast<std::uint8_t>(book), 1, 1})));
        if (keys.back() == key) {
            return book;  // the version's own name
        }
    }
    // The OSIS ids and the abbreviations number the books of a full Bible.
    int book = 0;
    const auto& osis = osisBookIdTable();
    for (std::size_t i = 0; i < osis.size() && book == 0; ++i) {
        if (nameKey(osis[i]) == key) {
            book = static_cast<int>(i) + 1;
        }
    }
    if (book == 0) {
        book = abbreviatedBook(key);
    }
    if (book > 0 && book <= nBooks) {
        return book;
    }
    // The first book whose name begins so, as the reader's book numbers are found.
    for (int i = 0; i < nBooks; ++i) {
        if (keys[static_cast<std::size_t>(i)].starts_with(key)) {
            return i + 1;
        }
    }
    return 0;
}

TypedPassages parsePassages(Bible& bible, std::string_view text) {
    return PassageReader(bible, text).read();
}

TypedReference parseTypedReference(Bible& bible, std::string_view text) {
    TypedPassages passages = parsePassages(bible, text);
    TypedReference result;
    if (!passages) {
        result.reason = passages.reason;
    } else if (passages.passages.size() > 1) {
        result.reason = "it names " + std::to_string(passages.passages.size()) +
                        " passages; one reference is read at a time";
    } else {
        result.ref = passages.passages.front().first;
    }
    return result;
}
