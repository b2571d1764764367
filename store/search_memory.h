#pragma once
// What one user's searches keep across versions: the results of the last
// search that found anything and the search range. A switch of versions keeps
// both; the session that opens the versions owns them.

#include <array>

#include "common/reference.h"

// Book numbers run 1..MaxBooks; the search range has one flag per number.
inline constexpr int MaxBooks = 79;

struct SearchMemory {
    RefList lastQuery;
    // Entry per book number 1..79 (entry 0 is never set).
    std::array<bool, MaxBooks + 1> bookIncluded{};
    // Set once the first version has set the range to all its books.
    bool rangeSet = false;
};
