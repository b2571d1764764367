/*
 * Sets which books a search covers, through the include and exclude calls of the Bible it is
 * given. A fixed table of inclusive book-number ranges serves the menu order, the lookup by name
 * and, through the group found, the range itself.
 */
#include "store/search_range.h"

#include <array>

#include "common/util.h"
#include "store/bible.h"

namespace {

// Hebrews counts among the general epistles and Revelation belongs to no group
// but the New Testament.
constexpr std::array<BookGroup, 10> kGroups{{
    {"&Old Testament", "ot", 1, 39},
    {"&New Testament", "nt", 40, 66},
    {"&Pentateuch", "pentateuch", 1, 5},
    {"Old Testament &History", "history", 6, 17},
    {"Po&etry", "poetry", 18, 22},
    {"Ma&jor Prophets", "major", 23, 27},
    {"&Minor Prophets", "minor", 28, 39},
    {"New Testament H&istory", "gospels", 40, 44},
    {"Paul's &Letters", "paul", 45, 57},
    {"&General Epistles", "general", 58, 65},
}};

}  // namespace

std::span<const BookGroup> bookGroups() {
    // The table is constant and lives as long as the program, so the span may be kept.
    return kGroups;
}

std::optional<BookGroup> findBookGroup(std::string_view name) {
    for (const BookGroup& group : kGroups) {
        if (equalNoCase(group.name, name)) {
            return group;
        }
    }
    return std::nullopt;
}

int applyBookGroup(Bible& bible, const BookGroup& group) {
    // Without this a group would add to the old range: "nt" after "ot" would cover 1 to 66.
    bible.excludeAllBooks();
    int included = 0;
    for (int book = group.first; book <= group.last; ++book) {
        // Only books the version has are counted, so "ot" on a version with books 40 to 66 returns
        // 0 and leaves the range empty.
        if (bible.includeBook(book)) {
            ++included;
        }
    }
    return included;
}

void applyChosenBooks(Bible& bible, std::span<const bool> chosen) {
    for (int book = bible.firstBook(); book <= bible.lastBook(); ++book) {
        // The size test must come first, as it guards the index. A book past the end of chosen
        // counts as not chosen.
        if (static_cast<std::size_t>(book) < chosen.size() && chosen[book]) {
            bible.includeBook(book);
        } else {
            bible.excludeBook(book);
        }
    }
}
