/*
 * Appends result records to the caller's string, one for each call. append compares the verse's
 * book with the one it last saw and calls takeBook only on a change, so a list in book order looks
 * a name up once per book. appendInVersion leaves those kept parts alone, since its verse brings
 * its own reference text.
 */
#include "cli/verse_records.h"

#include <charconv>

#include "common/book_names.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "store/verse_comparison.h"

void appendNumber(std::string& out, int n) {
    // The longest int, -2147483648, takes 11 characters; to_chars adds no NUL, so end marks where
    // the digits stop.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

void VerseRecords::takeBook(Bible& bible, Reference ref) {
    book_ = ref.book;
    const std::string name = bible.bookName(ref);
    name_.clear();
    if (format_ == OutputFormat::Plain) {
        name_ = name;
    } else {
        appendEscaped(name_, name, format_);
    }
    // Book 1 reads entry 0, so ref.book must be at least 1; book 67 and beyond get an empty id.
    osis_ = ref.book <= StandardBookCount ? std::string(osisBookIdTable()[ref.book - 1]) : "";
}

void VerseRecords::append(std::string& out, Bible& bible, Reference ref,
                          const std::string_view* text, const char* list) {
    // Only the book number is compared, so one object must serve one Bible: another with the same
    // number would get the former's name.
    if (ref.book != book_) {
        takeBook(bible, ref);
    }
    const bool json = format_ == OutputFormat::Json;
    if (json) {
        out += "{\"reference\":\"";
    }
    out += name_;
    out += ' ';
    appendNumber(out, ref.chapter);
    out += ':';
    appendNumber(out, ref.verse);
    if (format_ == OutputFormat::Plain) {
        if (text) {
            out += ' ';
            out += *text;
        }
        out += '\n';
        return;
    }
    const char* const separator = json ? "\",\"osis\":\"" : "\t";
    out += separator;
    if (!osis_.empty()) {
        out += osis_;
        out += '.';
        appendNumber(out, ref.chapter);
        out += '.';
        appendNumber(out, ref.verse);
    }
    out += json ? "\",\"book\":" : "\t";
    appendNumber(out, ref.book);
    out += json ? ",\"chapter\":" : "\t";
    appendNumber(out, ref.chapter);
    out += json ? ",\"verse\":" : "\t";
    appendNumber(out, ref.verse);
    if (json) {
        if (text) {
            out += ",\"text\":";
            appendJsonString(out, *text);
        }
        if (list) {
            out += ",\"list\":\"";
            out += list;
            out += '"';
        }
        out += "}\n";
        return;
    }
    // This tab is written even without a text, so that list stays the seventh field.
    out += '\t';
    if (text) {
        appendEscaped(out, *text, format_);
    }
    if (list) {
        out += '\t';
        out += list;
    }
    out += '\n';
}

void VerseRecords::appendInVersion(std::string& out, const VersionVerse& verse, Reference ref) {
    if (format_ == OutputFormat::Plain) {
        out += verse.reference;
        out += " (";
        out += versionLabel(verse.version);
        out += ") ";
        out += verse.text;
        out += '\n';
        return;
    }
    RecordWriter(format_, out)
        .text("reference", verse.reference)
        .text("osis", osisReference(ref))
        .number("book", ref.book)
        .number("chapter", ref.chapter)
        .number("verse", ref.verse)
        .text("text", verse.text)
        .text("version", verse.version)
        .end();
}
