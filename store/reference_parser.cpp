#include "store/reference_parser.h"

#include <algorithm>

#include "common/book_names.h"
#include "common/latin1_chars.h"
#include "common/messages.h"
#include "common/util.h"
#include "store/bible.h"
#include "store/book_abbreviations.h"
#include "store/reference_checks.h"
#include "store/reference_text.h"
#include "store/version_choice.h"

namespace {

using latin1::isBlank;
using latin1::isDigit;
using latin1::isLetter;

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

// The number of a leading ordinal ("First", "1st", "second", "2nd", "Third",
// "3rd") followed by a blank, and its length; 0 when there is none.
int leadingOrdinal(std::string_view name, std::size_t& length) {
    static constexpr std::pair<std::string_view, int> ordinals[] = {
        {"first", 1}, {"1st", 1}, {"second", 2}, {"2nd", 2}, {"third", 3}, {"3rd", 3}};
    for (const auto& [word, number] : ordinals) {
        if (name.size() > word.size() && isBlank(name[word.size()])) {
            bool same = true;
            for (std::size_t i = 0; i < word.size() && same; ++i) {
                same = lowerLetter(name[i]) == word[i];
            }
            if (same) {
                length = word.size();
                return number;
            }
        }
    }
    return 0;
}

// A name as the parser compares names: letters in lower case, no blanks
// or dots, a leading Roman number or ordinal in digits ("II Kings" ->
// "2kings", "First John" -> "1john").
std::string nameKey(std::string_view name) {
    std::string key;
    std::size_t ordinalLength = 0;
    if (std::size_t roman = romanNumberLength(name)) {
        key += static_cast<char>('0' + roman);
        name.remove_prefix(roman);
    } else if (int ordinal = leadingOrdinal(name, ordinalLength)) {
        key += static_cast<char>('0' + ordinal);
        name.remove_prefix(ordinalLength);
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
    enum Following { None, NextVerse, ToChapterEnd };
    int chapterOrVerse = 0;      // the first number
    int verse = -1;              // the number after ':' or '.'; -1 when none
    Following following = None;  // "f" or "ff" after the verse
};

// Reads one text of references from start to end. Each method leaves pos_
// after what it took and sets reason_ when the text cannot be read.
class PassageReader {
  public:
    PassageReader(Bible& bible, std::string_view text) : bible_(bible), text_(text) {}

    TypedPassages read();
    // Running text: the passages written from pos on, up to the first thing
    // that is not part of them.
    std::vector<PassageInText> readRunning(std::size_t pos, const RunningStart& start);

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
    bool endPassage(Reference first, Reference last);
    bool atPassageEnd() const;
    bool atWord(std::string_view word) const;
    void readVerseSuffix(Point& point);
    void wholeBook(Reference& first, Reference& last);
    bool endsWithVersionName();
    bool isOneChapterBook(int book);
    bool checkNumber(int n);
    bool atChapterAndVerse(std::size_t p) const;
    bool atChapterWord();

    Bible& bible_;
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string reason_;
    std::vector<Passage> passages_;
    int book_ = 0;
    int chapter_ = 0;
    bool verseLast_ = false;  // the passage before ended at a verse, not a chapter
    bool osisForm_ = false;   // the book's name was followed by a dot ("Jude.1")
    bool running_ = false;    // reading running text, not a typed reference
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
    const std::size_t namePos = p;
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
    if (running_) {
        // In running text a book's name begins with a capital ("Gen.", "1 Sam.",
        // "1Jo"), and the beginning of a name stands for the book only before
        // a chapter and verse ("He 3:13"): "Is it 3 days" names nothing.
        const auto first = static_cast<unsigned char>(text_[namePos]);
        if (first < 'A' || first > 'Z') {
            return false;
        }
        book = bookOfWrittenName(bible_, name, atChapterAndVerse(end));
        if (book == 0) {
            return false;
        }
        pos_ = end;
        return true;
    }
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

// "C", "C:V" or "C.V"; a verse may carry a letter for a part of it ("16a",
// taken as the verse) or "f"/"ff" for the verse after it or the rest of the
// chapter ("28ff").
bool PassageReader::readPoint(Point& point) {
    if (!readNumber(point.chapterOrVerse)) {
        return false;
    }
    const std::size_t afterFirst = pos_;
    if (!running_) {
        skipBlanks();
    }
    // In running text a dot between two numbers without blanks ("Gen.1.1")
    // parts chapter and verse; "Gen. 12. Five" ends a sentence.
    const bool verseDot =
        at('.') && (!running_ || (pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1])));
    if (at(':') || verseDot) {
        const char separator = text_[pos_];
        ++pos_;
        if (!running_) {
            skipBlanks();
        }
        if (atDigit()) {
            if (!readNumber(point.verse)) {
                return false;
            }
            readVerseSuffix(point);
            return true;
        }
        if (separator == ':') {
            return fail("a verse must follow \":\"");
        }
    }
    pos_ = afterFirst;
    readVerseSuffix(point);  // "John 3:16b-18a"
    return true;
}

// At p, after blanks and a dot, a chapter and verse: digits, ':' and a digit.
bool PassageReader::atChapterAndVerse(std::size_t p) const {
    while (p < text_.size() && (isBlank(text_[p]) || text_[p] == '.')) {
        ++p;
    }
    const std::size_t digits = p;
    while (p < text_.size() && isDigit(text_[p])) {
        ++p;
    }
    return p > digits && p + 1 < text_.size() && text_[p] == ':' && isDigit(text_[p + 1]);
}

// "ch. 5", "chap. 5", "chapter 5" at pos_: takes the word and what follows it
// up to the number.
bool PassageReader::atChapterWord() {
    for (std::string_view word : {"chapter", "chap", "ch"}) {
        if (!atWord(word)) {
            continue;
        }
        std::size_t p = pos_ + word.size();
        if (p < text_.size() && text_[p] == '.') {
            ++p;
        }
        while (p < text_.size() && isBlank(text_[p])) {
            ++p;
        }
        if (p < text_.size() && isDigit(text_[p])) {
            pos_ = p;
            return true;
        }
    }
    return false;
}

// A word that ends here: the letters at pos_ for n characters, then no letter.
bool PassageReader::atWord(std::string_view word) const {
    if (text_.size() - pos_ < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lowerLetter(text_[pos_ + i]) != word[i]) {
            return false;
        }
    }
    return pos_ + word.size() >= text_.size() || !isLetter(text_[pos_ + word.size()]);
}

void PassageReader::readVerseSuffix(Point& point) {
    const std::size_t start = pos_;
    skipBlanks();
    if (pos_ > start && !atWord("ff") && !atWord("f")) {
        pos_ = start;  // "John 3:16 KJV": a blank comes before "ff" or "f" only
        return;
    }
    if (atWord("ff")) {
        pos_ += 2;
        point.following = Point::ToChapterEnd;
    } else if (atWord("f")) {
        pos_ += 1;
        point.following = Point::NextVerse;
    } else if (atWord("a") || atWord("b") || atWord("c")) {
        pos_ += 1;  // a part of the verse is the verse
    }
}

bool PassageReader::isOneChapterBook(int book) {
    if (versionHasBook(bible_, book)) {
        return bible_.chapterCount(Reference{static_cast<std::uint8_t>(book), 1, 1}) == 1;
    }
    // A book the version lacks is refused later; until then it counts as in a full Bible.
    return book == 31 || book == 57 || book == 63 || book == 64 || book == 65;
}

// The book's chapters: all of them when the version holds it, else its first
// (refused later as missing).
void PassageReader::wholeBook(Reference& first, Reference& last) {
    first = Reference{static_cast<std::uint8_t>(book_), 1, 0};
    last = first;
    if (versionHasBook(bible_, book_)) {
        last.chapter = static_cast<std::uint8_t>(bible_.chapterCount(first));
    }
}

// At the end of a passage: the text's end, a ',' or ';', or (at the end only)
// a version's name.
bool PassageReader::atPassageEnd() const {
    return pos_ >= text_.size() || at(',') || at(';');
}

// One passage, from pos_ to the ',' or ';' after it or the end of the text.
// afterSemicolon: a lone number names a chapter, as at the start of a text.
bool PassageReader::readPassage(bool afterSemicolon, bool bookNamed) {
    Point from;
    Reference first{static_cast<std::uint8_t>(book_), 0, 0};
    Reference last = first;
    if (bookNamed && atPassageEnd() && reason_.empty() && !running_) {
        // "Jude", "Genesis": the whole book.
        wholeBook(first, last);
        if (!endPassage(first, last)) {
            return false;
        }
        passages_.back().wholeBook = true;
        return true;
    }
    if (!readPoint(from)) {
        return fail(bookNamed ? "a chapter must follow the book's name"
                              : "a reference begins with a book's name");
    }
    skipBlanks();
    const bool ranged = at('-');
    const bool oneChapter = isOneChapterBook(book_);
    if (from.verse >= 0) {
        first.chapter = static_cast<std::uint8_t>(from.chapterOrVerse);
        first.verse = static_cast<std::uint8_t>(from.verse);
    } else if (oneChapter && !osisForm_ && (ranged || from.chapterOrVerse != 1)) {
        // "Jude 3" is a verse; "Jude 1" alone is the book's one chapter, and
        // "Jude.1" (an OSIS id) always is.
        first.chapter = 1;
        first.verse = static_cast<std::uint8_t>(from.chapterOrVerse);
    } else if (!afterSemicolon && !bookNamed && verseLast_) {
        // "Gen 1:1,3": a number after a verse is another verse of its chapter.
        first.chapter = static_cast<std::uint8_t>(chapter_);
        first.verse = static_cast<std::uint8_t>(from.chapterOrVerse);
    } else {
        first.chapter = static_cast<std::uint8_t>(from.chapterOrVerse);
    }
    last = first;
    if (from.following == Point::ToChapterEnd) {
        last.verse = 0;  // "Rom 8:28ff": to the chapter's last verse
    } else if (from.following == Point::NextVerse) {
        last.verse = static_cast<std::uint8_t>(std::min(first.verse + 1, MaxReferenceNumber));
    }
    if (ranged && from.following == Point::None) {
        // "-", or "--" for a long dash typed in its plain form.
        while (at('-')) {
            ++pos_;
        }
        skipBlanks();
        // "Gen. 1:27-ch. 5": to the end of chapter 5.
        const bool toChapter = running_ && atChapterWord();
        int endBook = book_;
        if (!toChapter && !readBookName(endBook) && !reason_.empty()) {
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
        } else if (toChapter) {
            last.chapter = static_cast<std::uint8_t>(to.chapterOrVerse);
            last.verse = 0;
        } else if (oneChapter && first.verse == 1 && to.chapterOrVerse == 1 && from.verse < 0) {
            // "Jude 1-1", as a loop over the books writes a book's chapters.
            first.verse = 0;
            last = first;
        } else if (first.verse != 0) {
            last.verse = static_cast<std::uint8_t>(to.chapterOrVerse);
        } else {
            last.chapter = static_cast<std::uint8_t>(to.chapterOrVerse);
        }
        if (to.following == Point::ToChapterEnd) {
            last.verse = 0;
        }
        if (last.chapter < first.chapter || (last.chapter == first.chapter && first.verse != 0 &&
                                             last.verse != 0 && last.verse < first.verse)) {
            return fail("the range ends before it begins; a range runs forward");
        }
    }
    skipBlanks();
    return endPassage(first, last);
}

// What may follow a passage, then the passage itself.
bool PassageReader::endPassage(Reference first, Reference last) {
    skipBlanks();
    // A dot may end the text, as a sentence ends; so may a closing bracket
    // that matched an opening one.
    if (!running_ && at('.') && text_.find_first_not_of(" \t.", pos_) == std::string_view::npos) {
        pos_ = text_.size();
    }
    if (!atPassageEnd() && !running_) {
        if (!endsWithVersionName()) {
            return fail("\"" + quotedText(text_.substr(pos_)) + "\" is not part of a reference");
        }
        if (!reason_.empty()) {
            return false;
        }
        pos_ = text_.size();
    }
    chapter_ = last.chapter;
    verseLast_ = last.verse != 0 || first.verse != 0;
    passages_.push_back(Passage{first, last, {}});
    return true;
}

// "John 3:16 KJV": the rest of the text is the name of the open version, in
// any case, and is passed over; the name of another installed version is
// refused, since a reference reads in the version that is open.
bool PassageReader::endsWithVersionName() {
    std::string_view rest = text_.substr(pos_);
    while (!rest.empty() && (isBlank(rest.back()) || rest.back() == '.')) {
        rest.remove_suffix(1);
    }
    if (rest.empty() || rest.size() > 30) {
        return false;
    }
    const std::string typed(rest);
    for (const std::string& name : installedVersions()) {
        if (compareNoCase(typed, name) != 0) {
            continue;
        }
        // The store keeps no version's base name but its display name.
        if (Bible::displayNameOf(name) != bible_.displayName()) {
            fail("\"" + quotedText(rest) + "\" names another version; read it with --bible " +
                 name);
        }
        return true;
    }
    return false;
}

TypedPassages PassageReader::read() {
    bool afterSemicolon = true;
    skipBlanks();
    // "(John 3:16)", "[John 3:16]": a reference pasted with its brackets.
    std::size_t last = text_.find_last_not_of(" \t");
    if (last != std::string_view::npos && last > pos_ &&
        ((text_[pos_] == '(' && text_[last] == ')') ||
         (text_[pos_] == '[' && text_[last] == ']'))) {
        text_ = text_.substr(pos_ + 1, last - pos_ - 1);
        pos_ = 0;
        skipBlanks();
    }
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
            osisForm_ = at('.');
            if (osisForm_) {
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
            // "Ps 23;": a separator may end the text, as pasted from a list.
            skipBlanks();
        }
    }
    TypedPassages result;
    result.reason = reason_;
    if (result.reason.empty()) {
        result.passages = std::move(passages_);
    }
    return result;
}

std::vector<PassageInText> PassageReader::readRunning(std::size_t pos, const RunningStart& start) {
    running_ = true;
    pos_ = pos;
    book_ = start.book;
    chapter_ = start.chapter;
    verseLast_ = start.versesFirst;
    bool afterSemicolon = !start.versesFirst;
    std::vector<PassageInText> found;
    while (pos_ < text_.size()) {
        const std::size_t begin = pos_;
        int book = 0;
        const bool named = readBookName(book);
        if (named) {
            book_ = book;
            // "Gen. 12": the dot of an abbreviation; "Jude.1": an OSIS id.
            if (at('.')) {
                ++pos_;
            }
            osisForm_ = pos_ > 0 && text_[pos_ - 1] == '.' && atDigit();
            skipBlanks();
        } else if (book_ == 0) {
            break;
        }
        if (!readPassage(afterSemicolon, named)) {
            break;
        }
        std::size_t end = pos_;
        while (end > begin && isBlank(text_[end - 1])) {
            --end;
        }
        found.push_back(PassageInText{passages_.back(), begin, end - begin});
        if (!at(',') && !at(';')) {
            break;
        }
        afterSemicolon = at(';');
        ++pos_;
        skipBlanks();
    }
    return found;
}

// The name's key, and the book of a full Bible that the OSIS ids, the
// abbreviations or the English names give it (0 when none): the forms that
// name a book outright, not by their beginning.
int bookOfWholeName(Bible& bible, const std::string& key, std::vector<std::string>& keys) {
    const int nBooks = bible.nBooks();
    keys.reserve(static_cast<std::size_t>(nBooks));
    for (int book = 1; book <= nBooks; ++book) {
        keys.push_back(nameKey(bible.bookName(Reference{static_cast<std::uint8_t>(book), 1, 1})));
        if (keys.back() == key) {
            return book;  // the version's own name
        }
    }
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
    // The English names are known in every version, as the abbreviations
    // are: "Genesis 1:1" reads in a version that calls it "Génesis".
    const auto& english = standardBookNameTable();
    for (std::size_t i = 0; i < english.size() && book == 0; ++i) {
        if (nameKey(english[i]) == key) {
            book = static_cast<int>(i) + 1;
        }
    }
    return book > 0 && book <= nBooks ? book : 0;
}

// The first book whose name key begins with key, 0 when none does.
int firstBookBeginning(const std::vector<std::string>& keys, const std::string& key) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].starts_with(key)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace

int bookOfWrittenName(Bible& bible, std::string_view name, bool beginnings) {
    const std::string key = nameKey(name);
    if (key.empty()) {
        return 0;
    }
    std::vector<std::string> keys;
    if (int book = bookOfWholeName(bible, key, keys)) {
        return book;
    }
    // Two letters at least: "J 3:16" names nothing in running text.
    if (!beginnings || key.size() < 2) {
        return 0;
    }
    return firstBookBeginning(keys, key);
}

std::vector<PassageInText> readPassagesInText(Bible& bible, std::string_view text, std::size_t pos,
                                              const RunningStart& start) {
    return PassageReader(bible, text).readRunning(pos, start);
}

int bookOfTypedName(Bible& bible, std::string_view name) {
    const std::string key = nameKey(name);
    if (key.empty()) {
        return 0;
    }
    std::vector<std::string> keys;
    if (int book = bookOfWholeName(bible, key, keys)) {
        return book;
    }
    // The first book whose name begins so, as the reader's book numbers are
    // found; then the first English name that begins so.
    if (int book = firstBookBeginning(keys, key)) {
        return book;
    }
    const auto& english = standardBookNameTable();
    for (std::size_t i = 0; i < english.size() && static_cast<int>(i) < bible.nBooks(); ++i) {
        if (nameKey(english[i]).starts_with(key)) {
            return static_cast<int>(i) + 1;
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

namespace {

std::string chapterCountText(Bible& bible, Reference ref) {
    const int n = bible.chapterCount(ref);
    return bible.bookName(ref) + " has " + std::to_string(n) + (n == 1 ? " chapter" : " chapters");
}

std::string verseCountText(Bible& bible, Reference ref) {
    const int n = bible.verseCount(ref);
    return formatChapter(bible, ref) + " has " + std::to_string(n) +
           (n == 1 ? " verse" : " verses");
}

// Why the version lacks ref (a verse of 0: the chapter); empty when it has it.
// The common answer, that it has it, costs one look-up.
std::string missingText(Bible& bible, Reference ref) {
    if (ref.verse != 0 ? isValidReference(bible, ref) : isValidChapter(bible, ref)) {
        return {};
    }
    return isValidChapter(bible, ref) ? verseCountText(bible, ref) : chapterCountText(bible, ref);
}

}  // namespace

std::string passageNotInVersion(Bible& bible, const Passage& passage) {
    std::string why = missingText(bible, passage.first);
    return why.empty() && passage.last != passage.first ? missingText(bible, passage.last) : why;
}

std::string shownPassage(Bible& bible, const Passage& passage) {
    if (!passage.typed.empty() && !isDigit(passage.typed.front())) {
        return passage.typed;
    }
    if (passage.isOneChapter()) {
        return formatChapter(bible, passage.first);
    }
    return formatReference(bible, passage.first);
}

std::vector<Reference> versesOfPassages(Bible& bible, const std::vector<Passage>& passages) {
    std::vector<Reference> verses;
    for (const Passage& p : passages) {
        if (!versionHasBook(bible, p.first.book) || !passageNotInVersion(bible, p).empty()) {
            continue;
        }
        for (int c = p.first.chapter; c <= p.last.chapter; ++c) {
            Reference at{p.first.book, static_cast<std::uint8_t>(c), 1};
            const int from = c == p.first.chapter && p.first.verse != 0 ? p.first.verse : 1;
            const int to =
                c == p.last.chapter && p.last.verse != 0 ? p.last.verse : bible.verseCount(at);
            for (int v = from; v <= to; ++v) {
                at.verse = static_cast<std::uint8_t>(v);
                if (std::find(verses.begin(), verses.end(), at) == verses.end()) {
                    verses.push_back(at);
                }
            }
        }
    }
    return verses;
}
