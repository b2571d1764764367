#pragma once
// The search ranges of the Search menu by their command-line names: all books
// of the open version, or one of ten fixed groups of book numbers.

#include <optional>
#include <string_view>

class Bible;

struct BookGroup {
    std::string_view name;  // "ot", "gospels", ...
    int first;              // book numbers, inclusive
    int last;
};

// The group named name (ASCII case ignored); none for "all" or an unknown name.
std::optional<BookGroup> findBookGroup(std::string_view name);

// Every name that range accepts besides book names, for the usage text.
std::string_view rangeNames();

// Sets the range of a group as the menu command does: exclude every book, then
// include the group's books in increasing order (those the version lacks stay
// out). Returns the number of the version's books now included.
int applyBookGroup(Bible& bible, const BookGroup& group);
