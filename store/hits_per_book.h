#pragma once
// How the verses found spread over the books: one count per book, in book
// order, with the place of the book's first verse in the list.

#include <cstddef>
#include <vector>

#include "common/reference.h"

struct BookHits {
    int book = 0;
    std::size_t count = 0;
    // Index in the list of the book's first verse.
    std::size_t first = 0;
    friend bool operator==(const BookHits&, const BookHits&) = default;
};

// The books that refs names (book 0 left out), in book order.
std::vector<BookHits> hitsPerBook(const RefList& refs);
