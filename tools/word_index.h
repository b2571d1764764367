#pragma once
// The word index of a version: which verses hold each word. A word is a maximal
// run of letters and digits (ASCII letters and digits and the Latin-1 letters
// 0xC0 to 0xFF except the signs 0xD7 and 0xF7), upper-cased as upperCase does
// (ASCII letters and the Latin-1 ones that have a capital) and cut to 30
// characters. A name of letters joined by single hyphens ("Beth-lehem") is
// indexed as its parts and also as one word without its hyphens (BETHLEHEM), as
// people write it. A word in 8000 verses or more cannot be listed (a list holds
// 7999 references at most) and is left out.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_format.h"
#include "common/reference.h"

namespace datawriter {

// A word list holds at most this many references; a word in more verses is left out.
inline constexpr int MaxWordReferences = MaxReference - 1;

bool isWordCharacter(unsigned char c);

// The index words of a text, in the order they occur (repeats kept); the
// joined form of a hyphenated name follows its parts.
std::vector<std::string> splitWords(std::string_view text);

class WordIndex {
  public:
    // Adds the words of one verse. Verses must come in ascending order.
    void addVerse(Reference ref, std::string_view text);

    struct Split {
        std::map<std::string, RefList> indexed;  // in key order
        std::vector<std::string> masked;         // ascending
    };
    // Divides the words into those listed and those left out.
    Split split() const;

  private:
    std::map<std::string, RefList> words_;
};

}  // namespace datawriter
