/*
 * Turns the written abbreviation of a Bible book into its number from 1 to 66 by walking a
 * constant table of pairs until a form equals the key. Each row carries its own book number, so
 * the result does not depend on where the row stands. Nothing is changed at run time, so calls may
 * come in any order. The caller has to bring the key into the table's form first, as nothing is
 * folded or trimmed here.
 */
#include "store/book_abbreviations.h"

#include <utility>

namespace {

// The abbreviations people write for each book, in book order. No form stands
// for two books: "Jud" and "Ph", which could, are left to the beginnings of
// the names (Judges, Philippians).
// clang-format off
constexpr std::pair<std::string_view, int> Forms[] = {
    {"gen", 1}, {"ge", 1}, {"gn", 1},
    {"ex", 2}, {"exo", 2}, {"exod", 2}, {"exd", 2},
    {"lev", 3}, {"le", 3}, {"lv", 3},
    {"num", 4}, {"nu", 4}, {"nm", 4}, {"nb", 4},
    {"deut", 5}, {"deu", 5}, {"de", 5}, {"dt", 5},
    {"josh", 6}, {"jos", 6}, {"jsh", 6},
    {"judg", 7}, {"jdg", 7}, {"jg", 7}, {"jdgs", 7},
    {"ruth", 8}, {"rth", 8}, {"ru", 8},
    {"1sam", 9}, {"1sa", 9}, {"1sm", 9}, {"1s", 9},
    {"2sam", 10}, {"2sa", 10}, {"2sm", 10}, {"2s", 10},
    {"1kgs", 11}, {"1ki", 11}, {"1kin", 11}, {"1k", 11},
    {"2kgs", 12}, {"2ki", 12}, {"2kin", 12}, {"2k", 12},
    {"1chr", 13}, {"1ch", 13}, {"1chron", 13},
    {"2chr", 14}, {"2ch", 14}, {"2chron", 14},
    {"ezra", 15}, {"ezr", 15},
    {"neh", 16}, {"ne", 16},
    {"esth", 17}, {"est", 17}, {"es", 17},
    {"job", 18}, {"jb", 18},
    {"ps", 19}, {"psa", 19}, {"psm", 19}, {"pss", 19}, {"psalm", 19},
    {"prov", 20}, {"pro", 20}, {"prv", 20}, {"pr", 20},
    {"eccl", 21}, {"ecc", 21}, {"ec", 21}, {"eccles", 21}, {"qoh", 21},
    {"song", 22}, {"sos", 22}, {"so", 22}, {"ss", 22}, {"sg", 22}, {"cant", 22}, {"canticles", 22},
    {"songofsolomon", 22}, {"canticleofcanticles", 22},
    {"isa", 23}, {"is", 23},
    {"jer", 24}, {"je", 24}, {"jr", 24},
    {"lam", 25}, {"la", 25},
    {"ezek", 26}, {"eze", 26}, {"ezk", 26},
    {"dan", 27}, {"da", 27}, {"dn", 27},
    {"hos", 28}, {"ho", 28},
    {"joel", 29}, {"jl", 29},
    {"amos", 30}, {"am", 30},
    {"obad", 31}, {"oba", 31}, {"ob", 31},
    {"jonah", 32}, {"jon", 32}, {"jnh", 32},
    {"mic", 33}, {"mi", 33},
    {"nah", 34}, {"na", 34},
    {"hab", 35}, {"hb", 35},
    {"zeph", 36}, {"zep", 36}, {"zp", 36},
    {"hag", 37}, {"hg", 37},
    {"zech", 38}, {"zec", 38}, {"zc", 38},
    {"mal", 39}, {"ml", 39},
    {"matt", 40}, {"mat", 40}, {"mt", 40},
    {"mark", 41}, {"mrk", 41}, {"mk", 41}, {"mr", 41},
    {"luke", 42}, {"luk", 42}, {"lk", 42},
    {"john", 43}, {"joh", 43}, {"jhn", 43}, {"jn", 43},
    {"acts", 44}, {"act", 44}, {"ac", 44},
    {"rom", 45}, {"ro", 45}, {"rm", 45},
    {"1cor", 46}, {"1co", 46},
    {"2cor", 47}, {"2co", 47},
    {"gal", 48}, {"ga", 48},
    {"eph", 49}, {"ephes", 49},
    {"phil", 50}, {"php", 50}, {"pp", 50},
    {"col", 51},
    {"1thess", 52}, {"1thes", 52}, {"1th", 52},
    {"2thess", 53}, {"2thes", 53}, {"2th", 53},
    {"1tim", 54}, {"1ti", 54},
    {"2tim", 55}, {"2ti", 55},
    {"titus", 56}, {"tit", 56},
    {"phlm", 57}, {"phm", 57}, {"philem", 57}, {"phile", 57},
    {"heb", 58},
    {"jas", 59}, {"jam", 59}, {"jm", 59},
    {"1pet", 60}, {"1pe", 60}, {"1pt", 60}, {"1p", 60},
    {"2pet", 61}, {"2pe", 61}, {"2pt", 61}, {"2p", 61},
    {"1john", 62}, {"1joh", 62}, {"1jhn", 62}, {"1jn", 62}, {"1jo", 62}, {"1j", 62},
    {"2john", 63}, {"2joh", 63}, {"2jhn", 63}, {"2jn", 63}, {"2jo", 63}, {"2j", 63},
    {"3john", 64}, {"3joh", 64}, {"3jhn", 64}, {"3jn", 64}, {"3jo", 64}, {"3j", 64},
    {"jude", 65}, {"jde", 65}, {"jd", 65},
    {"rev", 66}, {"re", 66}, {"rv", 66}, {"revelations", 66},
};
// clang-format on

}  // namespace

// A full name is found just where the table lists it: "ruth" gives 8 but "genesis" gives 0, so 0
// does not prove that the text names no book.
int abbreviatedBook(std::string_view key) {
    for (const auto& [form, book] : Forms) {
        // The match is exact: "1sam" gives 9, while "1Sam" and "1 sam" give 0. Beginnings do not
        // count either: "jon" is 32 and "joh" is 43, but "jo" gives 0.
        if (form == key) {
            // The first match wins, so for a form entered twice the later row would never be
            // reached.
            return book;
        }
    }
    // 0 is free to mean "not found" because the numbers start at 1. An empty key ends here too,
    // since no row has an empty form.
    return 0;
}
