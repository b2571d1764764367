#pragma once
// The 66 books of a full Bible in their order: book number n is entry n - 1.
// The data builder writes these names into every version's book-name list, and
// the Books dialog labels its check boxes with them before a version's own
// names replace them. The OSIS book ids name the same books for programs.

#include <array>
#include <string_view>

inline constexpr int StandardBookCount = 66;
// Matthew, the first book of the New Testament in a full Bible.
inline constexpr int FirstNewTestamentBook = 40;

const std::array<std::string_view, StandardBookCount>& standardBookNameTable();

// The OSIS book ids in the same order: "Gen", "Exod", ..., "1John", ..., "Rev".
const std::array<std::string_view, StandardBookCount>& osisBookIdTable();
