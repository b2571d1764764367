/*
 * Turns a textual reference into the verses it covers. Both ends are parsed into book, chapter and
 * verse, an absent verse is filled in with the help of the caller's VerseCount, and a walk from
 * the first point to the last collects the list. An end that does not parse has book 0, and the
 * list is then empty.
 */
#include "tools/osis_ref.h"

#include <array>
#include <cstdlib>
#include <string>
#include <tuple>

#include "common/book_names.h"

namespace swordtext {

int osisBookNumber(std::string_view osisName) {
    const auto& names = osisBookIdTable();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == osisName) {
            // The place in the table plus one, which leaves 0 free for an unknown name.
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

namespace {

struct Point {
    int book = 0;
    int chapter = 0;
    int verse = 0;  // 0: the whole chapter
};

Point parsePoint(std::string_view text) {
    Point p;
    std::size_t dot = text.find('.');
    p.book = osisBookNumber(text.substr(0, dot));
    if (dot == std::string_view::npos || p.book == 0) {
        p.book = 0;
        return p;
    }
    // strtol needs a terminated string, hence the copy. With "25.8" it reads 25 and leaves end at
    // the dot, so 8 becomes the verse; with "25" the verse stays 0.
    std::string rest(text.substr(dot + 1));
    // A number no chapter or verse can have (negative, or so long that it
    // would wrap) makes no reference, rather than one to a verse elsewhere.
    constexpr long Largest = 999;
    char* end = nullptr;
    const long chapter = std::strtol(rest.c_str(), &end, 10);
    long verse = 0;
    if (*end == '.') {
        verse = std::strtol(end + 1, nullptr, 10);
    }
    if (chapter < 1 || chapter > Largest || verse < 0 || verse > Largest) {
        p.book = 0;
        return p;
    }
    p.chapter = static_cast<int>(chapter);
    p.verse = static_cast<int>(verse);
    return p;
}

}  // namespace

RefList expandOsisRef(std::string_view osisRef, const VerseCount& verses) {
    RefList refs;
    std::size_t dash = osisRef.find('-');
    Point from = parsePoint(osisRef.substr(0, dash));
    Point to = dash == std::string_view::npos ? from : parsePoint(osisRef.substr(dash + 1));
    if (from.book == 0 || to.book == 0 || from.chapter < 1 || to.chapter < 1) {
        return refs;
    }
    if (from.verse == 0) {
        from.verse = 1;
    }
    // In a chapter without verses this stays 0, which sorts before verse 1, so "the whole chapter"
    // comes out empty.
    if (to.verse == 0) {
        to.verse = verses(to.book, to.chapter);
    }
    int book = from.book, chapter = from.chapter, verse = from.verse;
    // A range never holds more than a list can; this also ends a reversed range.
    while (static_cast<int>(refs.size()) <= MaxReference &&
           std::tie(book, chapter, verse) <= std::tie(to.book, to.chapter, to.verse)) {
        int count = verses(book, chapter);
        // No such chapter: the book is at its end, and the walk goes on at chapter 1 of the next.
        if (count == 0) {
            ++book;
            chapter = 1;
            verse = 1;
            if (book > 66) {
                break;
            }
            continue;
        }
        if (verse > count) {
            ++chapter;
            verse = 1;
            continue;
        }
        // A larger number would not survive the cast to eight bits; it is passed over and the walk
        // goes on.
        if (book <= MaxReferenceNumber && chapter <= MaxReferenceNumber &&
            verse <= MaxReferenceNumber) {
            refs.push_back({static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(chapter),
                            static_cast<std::uint8_t>(verse)});
        }
        ++verse;
    }
    return refs;
}

}  // namespace swordtext
