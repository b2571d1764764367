#pragma once
// A verse reference and the reference lists that searches exchange.

#include <compare>
#include <cstdint>
#include <vector>

// Book, chapter and verse, compared as three unsigned bytes in this order.
// book 0 means "no reference", verse 0 "no verse given".
struct Reference {
    std::uint8_t book = 0;
    std::uint8_t chapter = 0;
    std::uint8_t verse = 0;

    friend auto operator<=>(const Reference&, const Reference&) = default;
};

// A list holds at most this many references; buffers keep room for one more
// entry (the end marker 0xFF 0xFF 0xFF) behind the last.
inline constexpr int MaxReference = 8000;

// A book, chapter or verse number above this does not fit a Reference; it is
// refused, never wrapped to 8 bits.
inline constexpr int MaxReferenceNumber = 255;

// Ascending, without duplicates, at most MaxReference entries.
using RefList = std::vector<Reference>;
