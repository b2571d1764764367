#pragma once
// Whether a reference names a chapter or verse of the open version, and the
// messages that refuse one. The reader's reference row and topic dialogs and
// velumi-cli's read and mytopic commands all check references here.

#include <string_view>

#include "common/messages.h"
#include "common/reference.h"

class Bible;

// The number a chapter or verse typed as text holds: its leading decimal digits
// after blanks and tabs, 0 when there are none. Numbers far beyond any chapter
// or verse stop growing, so that they stay numbers and are refused as such.
int typedNumber(std::string_view text);

// True when book lies in the open version's run of books.
bool versionHasBook(Bible& bible, int book);

// True when the version holds ref's book and, from 1, its chapter.
bool isValidChapter(Bible& bible, Reference ref);

// The passage of the version nearest to place: place itself when the version
// has it; its first chapter for a place before its first book; its last
// chapter for one after its last book; else the book's last chapter or the
// chapter's last verse where place goes beyond them.
Reference nearestPassage(Bible& bible, Reference place);

// True when the version holds ref's chapter and, unless it is a commentary
// (which has no verses), ref's verse from 1.
bool isValidReference(Bible& bible, Reference ref);

// The reference of book (one of the version's), chapter and verse as typed:
// true with ref set when isValidReference holds for it; false, after
// "%s %d:%d is not a valid reference", when it does not or when a number is
// above 255.
bool checkTypedReference(Bible& bible, MessageOwner owner, int book, int chapter, int verse,
                         Reference& ref);

// "%s %d:%d is not a valid reference" with ref's book name and the numbers given;
// for a book the version lacks, followed by the books it has (": it has the New
// Testament only").
void showInvalidReference(Bible& bible, MessageOwner owner, Reference ref, int chapter, int verse);

// "%s is not a valid reference: %s" with the text as typed (shortened) and the
// reason the reference parser gave (store/reference_parser.h).
void showUnreadableReference(MessageOwner owner, std::string_view typed, const std::string& reason);

// "%s does not have %s" with the version's display name and ref's chapter; for a
// book the version lacks, followed by the books it has.
void showMissingChapter(Bible& bible, MessageOwner owner, Reference ref);

// The books a version has, as a message says them: "the New Testament only",
// "the Old Testament only", "only the books Genesis to Exodus".
std::string booksOfVersion(Bible& bible);

// "%s leaves out %s" with the version's display name and ref's verse: the
// chapter is there, but the version does not give that verse (it keeps its
// place as a number alone).
void showVerseLeftOut(Bible& bible, MessageOwner owner, Reference ref);
