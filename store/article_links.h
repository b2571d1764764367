#pragma once
// The other articles a dictionary article sends its reader to, where its text
// marks them: the head words of a "(See ABIMELECH.)", "(See HAGAR; ISHMAEL.)"
// or "See also TEMPLE, HEROD'S." note, written in capitals, and the word or
// words just before "(q.v.)" ("Othniel (q.v.)", "the Book of Revelation
// (q.v.)"). Only what names an article is found; other words are never
// guessed at, and references in a note ("(See Dan. 3:5, 6.)") are left to the
// reference finder (store/reference_finder.h).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ArticleLink {
    std::size_t start = 0;  // where the words stand in the text
    std::size_t length = 0;
    std::string word;  // as written, to be looked up

    friend bool operator==(const ArticleLink&, const ArticleLink&) = default;
};

// isHeadWord: whether a word, as written, looks up an article of the
// dictionary.
std::vector<ArticleLink> findArticleLinks(std::string_view text,
                                          const std::function<bool(std::string_view)>& isHeadWord);
