#pragma once
// The search range of the Search menu: all books of the open version, one of ten
// fixed groups of book numbers, or a chosen set of books (the Books dialog).
// The reader's menu and velumi-cli's range command set the range through these.

#include <optional>
#include <span>
#include <string_view>

class Bible;

struct BookGroup {
    std::string_view menuText;  // the Search menu item, mnemonic and all ("&Old Testament")
    std::string_view name;      // velumi-cli's name for it ("ot")
    int first;                  // book numbers, inclusive
    int last;
};

// The ten groups in the Search menu's order, after "&All Books" and
// "&Specific Books...".
std::span<const BookGroup> bookGroups();

// The group named name (ASCII case ignored); none for "all" or an unknown name.
std::optional<BookGroup> findBookGroup(std::string_view name);

// Sets the range of a group as the menu command does: exclude every book, then
// include the group's books in increasing order (those the version lacks stay
// out). Returns the number of the version's books now included.
int applyBookGroup(Bible& bible, const BookGroup& group);

// Sets the range as the Books dialog's OK does: each of the version's books is
// included when chosen[book] holds and excluded otherwise; the flags of books
// outside the version are left as they are. chosen is indexed by book number
// and must reach the version's last book.
void applyChosenBooks(Bible& bible, std::span<const bool> chosen);
