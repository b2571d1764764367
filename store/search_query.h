#pragma once
// What a user types into one search field, read as the question it asks: words
// joined by "and", "or" and "and not" ("faith and works", "faith or hope",
// "faith and not works", "faith -works"), or a reference ("John 3:16",
// "1 Cor 13") where a search was expected. The reader's word and phrase fields
// and velumi-cli's search read what is typed through here.

#include <optional>
#include <string_view>
#include <vector>

#include "common/util.h"

class Bible;

// Words and the joiners between them; ops[i] joins words[i + 1] to the words
// before it (OpAnd, OpOr, OpAndNot), as a search request takes them.
struct WordQuestion {
    StringList words;
    std::vector<int> ops;
};

// The words of text and how they are joined, when text holds two words or
// more with a joiner between each two: "and", "or", "and not", "andnot" or
// "not" (any case), or a '-' written before the next word ("faith -works", as
// search engines read it). The words are kept as written (wildcards and all);
// the checks of a word search judge them. Nothing when text is one word, or
// words without a joiner between them ("love god"), or a joiner without a word
// on either side: such a text is searched as it stands, and refused there.
std::optional<WordQuestion> parseWordQuestion(std::string_view text);

// True when text, typed where a search was expected, names a passage the way
// the go-to field reads one, with a chapter at least: "John 3:16", "1 Cor 13",
// "Ps 23", "Jude 3", "John 3:16-18". A book's name alone is a word to search
// for: "Job", "Acts", "Mark", "Numbers", "Genesis".
bool namesPassage(Bible& bible, std::string_view text);
