#pragma once
// References and verses as results, in each output form, made for long lists
// (a search prints up to 8000): the parts that belong to a book (its name,
// escaped for the form, and its OSIS id) are made once and kept while the
// book stays the same, as it does along a list in book order, and numbers
// are written without making strings of them.

#include <string>
#include <string_view>

#include "cli/output_format.h"
#include "common/reference.h"

class Bible;
struct VersionVerse;

class VerseRecords {
  public:
    explicit VerseRecords(OutputFormat format) : format_(format) {}

    // A reference of the open version with its fields: "John 3:16", its OSIS
    // id, book, chapter and verse; then its text when given. Plain: the
    // reference, a blank and the text. tsv: six fields, the text empty when
    // not given. json: no text field when not given.
    // list, when given, is one more field (tsv) or "list" (json): which list
    // of a topic the verse is on.
    void append(std::string& out, Bible& bible, Reference ref, const std::string_view* text,
                const char* list = nullptr);

    // A verse of one of several versions read together, ref its verse:
    // plain, "John 3:16 (KJV) text"; tsv and json, the fields of append with
    // the version's base name after them (tsv: a seventh field) as "version".
    void appendInVersion(std::string& out, const VersionVerse& verse, Reference ref);

  private:
    void takeBook(Bible& bible, Reference ref);

    OutputFormat format_;
    int book_ = 0;
    std::string name_;  // the book's name, escaped for the form
    std::string osis_;  // the book's OSIS id; empty beyond the 66 books
};

// The decimal digits of n appended to out.
void appendNumber(std::string& out, int n);
