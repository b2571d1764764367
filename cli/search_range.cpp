/*
 * Maps names to fixed, inclusive ranges of book numbers and applies such a range to an open Bible.
 * A caller passes what findBookGroup() found to applyBookGroup(); "all" has no entry in the table
 * and needs its own handling.
 */
#include "cli/search_range.h"

#include <array>

#include "store/bible.h"

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The fixed groups of the Search menu; Hebrews counts among the general epistles
// and Revelation belongs to no group but the New Testament.
constexpr std::array<BookGroup, 10> kGroups{{
    {"ot", 1, 39},
    {"nt", 40, 66},
    {"pentateuch", 1, 5},
    {"history", 6, 17},
    {"poetry", 18, 22},
    {"major", 23, 27},
    {"minor", 28, 39},
    {"gospels", 40, 44},
    {"paul", 45, 57},
    {"general", 58, 65},
}};

}  // namespace

std::optional<BookGroup> findBookGroup(std::string_view name) {
    for (const BookGroup& group : kGroups) {
        if (equalNoCase(group.name, name)) {
            return group;
        }
    }
    return std::nullopt;
}

std::string_view rangeNames() {
    // Kept in step with kGroups by hand: a group added there does not appear here by itself.
    return "all|ot|nt|pentateuch|history|poetry|major|minor|gospels|paul|general";
}

int applyBookGroup(Bible& bible, const BookGroup& group) {
    // Clearing first makes the group replace the earlier range instead of adding to it. When 0 is
    // returned, no book is left in the range.
    bible.excludeAllBooks();
    int included = 0;
    for (int book = group.first; book <= group.last; ++book) {
        if (bible.includeBook(book)) {
            ++included;
        }
    }
    return included;
}
