#pragma once
// References as people and programs write them, read against the open
// version's books: "John 3:16", "jn 3:16", "1 Jn 3:16", "1jn 3:16", "I John
// 3:16", "John.3.16" (OSIS), "Jude 3" (a book of one chapter: verse 3),
// "John 3" (the chapter), "Genesis" (the whole book), ranges ("John 3:16-18", "John 3:35-4:2",
// "John 3-4") and lists ("Gen 1:1,3", "Gen 1:1-3,5; John 1:1"). The reader's go-to field and
// velumi-cli's read take what the user types through here; the texts the system writes itself
// ("Genesis 1:3") are read back by Bible::parseReference.
//
// A book is named by the version's own name for it, its OSIS id, one of the
// usual English abbreviations, or the beginning of its name; any letter case,
// with or without a blank after a leading number. The parser says what a text
// names; whether the version holds that chapter and verse is for
// isValidReference and its kin (store/reference_checks.h).

#include <string>
#include <string_view>
#include <vector>

#include "common/reference.h"

class Bible;

// The verses from first to last of one book, both included. A verse of 0 in
// first means from the chapter's first verse, in last to the chapter's last:
// "John 3" is {John 3:0, John 3:0}, "John 3-4" {John 3:0, John 4:0}, "John
// 3:16" {John 3:16, John 3:16}.
struct Passage {
    Reference first;
    Reference last;
    std::string typed;       // the passage as written, for messages
    bool wholeBook = false;  // written as the book's name alone ("Jude", "Genesis")

    bool isOneVerse() const { return first == last && first.verse != 0; }
    bool isOneChapter() const { return first == last && first.verse == 0; }
};

// The passages of a text in the order written, or why the text names none:
// a phrase that follows "... is not a valid reference: ", such as
// "no book is named "Jhon"".
struct TypedPassages {
    std::vector<Passage> passages;
    std::string reason;

    explicit operator bool() const { return reason.empty(); }
};

TypedPassages parsePassages(Bible& bible, std::string_view text);

// One reference: a book, a chapter and, when written, a verse (0 when not).
// A range gives its first verse; a list of passages is refused.
struct TypedReference {
    Reference ref;
    std::string reason;  // empty when the text is a reference

    explicit operator bool() const { return reason.empty(); }
};

TypedReference parseTypedReference(Bible& bible, std::string_view text);

// The book a name stands for, as the parser reads it ("1jn", "Song", "Ps",
// "Gen", "1 John"); 0 when none.
int bookOfTypedName(Bible& bible, std::string_view name);

// The book a name written in running text stands for: the version's own name,
// an OSIS id, an abbreviation or an English name ("Gen", "1 Sam", "1Jo",
// "Matthew"); with beginnings, also the first book whose name begins so ("He"
// for Hebrews, two letters at least). 0 when none.
int bookOfWrittenName(Bible& bible, std::string_view name, bool beginnings);

// Where reading running text starts: the book and chapter named before, and
// whether a number alone is a verse of that chapter ("ver. 5") rather than a
// chapter of the book ("ch. 5").
struct RunningStart {
    int book = 0;
    int chapter = 0;
    bool versesFirst = false;
};

// A passage read from running text, and where its text stands: from start,
// length characters ("Gen. 12:1", then "2" of "Gen. 12:1, 2").
struct PassageInText {
    Passage passage;
    std::size_t start = 0;
    std::size_t length = 0;
};

// The passages running text gives from pos on, as a typed reference is read,
// up to the first character that is not part of them: a list of passages
// ("Gen. 12:8; 13:2. Comp."), each with its own text. A book's name begins
// with a capital there; a beginning of a name stands for its book only before
// a chapter and verse; a dot parts chapter and verse only between two numbers
// ("Gen.1.1", not "Gen. 12. Five"); "ch." may follow "-" ("Gen. 1:27-ch. 5");
// a book's name alone is no passage. Empty when no passage begins at pos.
// Whether the version holds each passage is not checked here.
std::vector<PassageInText> readPassagesInText(Bible& bible, std::string_view text, std::size_t pos,
                                              const RunningStart& start);

// Why the version does not hold every verse of the passage: "Psalms has 150
// chapters", "Genesis 1 has 31 verses"; empty when it holds them. A book the
// version lacks is not checked here (versionHasBook).
std::string passageNotInVersion(Bible& bible, const Passage& passage);

// The passage as written when it names its book ("Ps 151"), else as the
// system writes it ("Genesis 1:3" for the "3" of "Gen 1:1,3").
std::string shownPassage(Bible& bible, const Passage& passage);

// The verses of passages the version holds, in the order written, each once;
// a chapter gives its verses.
std::vector<Reference> versesOfPassages(Bible& bible, const std::vector<Passage>& passages);
