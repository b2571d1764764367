/*
 * Counts into an array indexed by book number, so the result is in book order whatever the order
 * of refs.
 */
#include "store/hits_per_book.h"

#include <array>

std::vector<BookHits> hitsPerBook(const RefList& refs) {
    std::array<BookHits, MaxReferenceNumber + 1> books{};
    for (std::size_t i = 0; i < refs.size(); ++i) {
        BookHits& hits = books[refs[i].book];
        // The count is 0 just at the book's first verse.
        if (hits.count++ == 0) {
            hits.book = refs[i].book;
            hits.first = i;
        }
    }
    std::vector<BookHits> result;
    for (std::size_t book = 1; book < books.size(); ++book) {
        if (books[book].count > 0) {
            result.push_back(books[book]);
        }
    }
    return result;
}
