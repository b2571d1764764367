#pragma once
// The Bible references a text gives in running words, as a dictionary article
// or a commentary writes them: "Gen. 11:27", "Ex 3:14", "Matt. 5:3-12",
// "1Jo 5:20", "I Kin. 11:1", "1 Sam. 17:4, 23" (two references, 17:4 and
// 17:23), "Ps. 23" (a chapter); and, read from what stands before them,
// "ver. 5", "verses 24-27", "ch. 6:9", "chap. 40" and "(15:1)". Each is found
// with the place of its text and the passage it points at, and only when the
// versification (the Authorized Version's chapters and verses) holds that
// passage: "Gen. 50:30" is no reference, nor is "in 1897" or "(1) ch. 1".
//
// Book names are read as the reference parser reads them
// (store/reference_parser.h), with the rules of running text: a capital
// begins them, and a beginning of a name ("He" for Hebrews) names its book
// only before a chapter and verse. A chapter alone needs a name written in
// full, with a dot or of three letters at least ("Ps. 23", "Psalm 23",
// "Gen 12"; not "Is 5").

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/reference.h"

class Bible;

struct FoundReference {
    std::size_t start = 0;  // where its text begins in the text
    std::size_t length = 0;
    // The passage, first to last verse of one book; a verse of 0 in first
    // means from the chapter's start, in last to its end ("Ps. 23": both 0).
    Reference first;
    Reference last;

    friend bool operator==(const FoundReference&, const FoundReference&) = default;
};

// The references of text in the order written. versification: the version
// whose book names and chapter and verse counts decide (the Authorized
// Version). about: the passage the text is about, when it has one: a
// commentary's book and chapter, or the book (chapter 0) of a dictionary's
// article on a book. A verse written alone ("ver. 5") is a verse of about's
// chapter, else of the chapter last named; a chapter alone ("ch. 6:9") one of
// about's book, else of the book last named; "(15:1)" one of the book last
// named. Without either it is no reference.
std::vector<FoundReference> findReferences(Bible& versification, std::string_view text,
                                           Reference about = {});

// The book a dictionary article is about, from its head word ("Romans,
// Epistle to the", "Corinthians, First Epistle to", "Genesis"); 0 when none.
int bookOfArticle(Bible& versification, std::string_view headWord);
