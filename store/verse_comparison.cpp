/*
 * Gathers one verse from several versions into a list with one entry per name. compare gets each
 * version from open, which keeps it in versions_ at the index its name has in names_;
 * verseInVersion then decides what that version can give: text, comment or a line that says why
 * not. For a commentary it holds the whole chapter in the version's CommentChapter, and
 * commentOnVerse cuts the section out. The cited functions turn finished entries into text for
 * copying.
 */
#include "store/verse_comparison.h"

#include <algorithm>

#include "common/status.h"
#include "store/bible.h"
#include "store/damaged_files.h"
#include "store/marking.h"
#include "store/reference_checks.h"
#include "store/reference_text.h"

namespace {

using Kind = VersionVerse::Kind;

// The run of verses a commentary line "Verses 1-8" or "Verse 9" names; false
// for any other line.
bool sectionLine(std::string_view line, int& first, int& last) {
    std::string_view rest;
    if (line.starts_with("Verses ")) {
        rest = line.substr(7);
    } else if (line.starts_with("Verse ")) {
        rest = line.substr(6);
    } else {
        return false;
    }
    // Takes up to three digits off the front of rest, so what remains decides: "Verses 1-8" gives
    // 1 and 8, "Verse 9" gives 9 twice, while "Verses 8-3", a fourth digit or a trailing word
    // makes it an ordinary line. first and last may have been written even when the result is
    // false.
    auto number = [&rest](int& n) {
        std::size_t digits = 0;
        n = 0;
        while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9') {
            n = n * 10 + (rest[digits] - '0');
            ++digits;
        }
        rest.remove_prefix(digits);
        return digits > 0;
    };
    if (!number(first)) {
        return false;
    }
    last = first;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        if (!number(last) || last < first) {
            return false;
        }
    }
    return rest.empty();
}

}  // namespace

std::string versionLabel(const std::string& name) {
    std::string label = name;
    // Changes ASCII a to z alone ('k', 107, to 'K', 75); Latin-1 letters stay as they are,
    // whatever the locale.
    std::transform(label.begin(), label.end(), label.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return label;
}

std::string citedText(const VersionVerse& verse) {
    if (!verse.hasText()) {
        return {};
    }
    std::string text = verse.text;
    // The Latin-1 paragraph mark and its blank.
    if (text.starts_with("\xB6 ")) {
        text.erase(0, 2);
    }
    return text;
}

std::string citedLine(const VersionVerse& verse) {
    if (!verse.hasText()) {
        return {};
    }
    return verse.reference + " (" + versionLabel(verse.version) + ") " + citedText(verse);
}

std::string citedLines(const std::vector<VersionVerse>& verses) {
    std::string lines;
    for (const VersionVerse& verse : verses) {
        // Narrower than hasText, which lets comments through as well.
        if (verse.kind == Kind::Text) {
            lines += citedLine(verse);
            lines += "\r\n";
        }
    }
    return lines;
}

std::string_view commentOnVerse(std::string_view chapter, int verse) {
    // The sections come in the order of their verses; the last that begins
    // at or before the verse comments on it (a section's head may name fewer
    // verses than its comment covers).
    std::size_t start = std::string_view::npos;
    std::size_t end = chapter.size();
    for (std::size_t at = 0; at < chapter.size();) {
        const std::size_t lineEnd = std::min(chapter.find('\n', at), chapter.size());
        int first = 0;
        int last = 0;
        if (sectionLine(chapter.substr(at, lineEnd - at), first, last)) {
            if (first > verse) {
                // at - 1 is the line feed before this heading, which stays out of the result. With
                // sections beginning at verses 1, 9 and 12 and verse 10 wanted, start is at 9 and
                // the heading of 12 sets end. If the first heading is already past the verse,
                // start is still npos and end goes unused.
                end = at - 1;
                break;
            }
            start = at;
        }
        at = lineEnd + 1;
    }
    if (start == std::string_view::npos) {
        return chapter;
    }
    // The section ends where the next begins.
    for (std::size_t at = chapter.find('\n', start); at != std::string_view::npos && at < end;
         at = chapter.find('\n', at + 1)) {
        const std::size_t lineEnd = std::min(chapter.find('\n', at + 1), chapter.size());
        int first = 0;
        int last = 0;
        if (sectionLine(chapter.substr(at + 1, lineEnd - at - 1), first, last)) {
            end = at;
            break;
        }
    }
    return chapter.substr(start, end - start);
}

// A version as the comparison keeps it: opened once, with the chapter that a
// commentary last gave.
struct VerseComparison::Version {
    std::string name;
    std::unique_ptr<Bible> bible;  // null when it cannot be opened
    std::string why;               // then, why not
    CommentChapter held;           // a commentary's chapter
};

VerseComparison::VerseComparison(std::vector<std::string> names) : names_(std::move(names)) {
    versions_.resize(names_.size());
}

// Defined here, where Version is complete: the unique_ptrs in versions_ need that to delete it.
VerseComparison::~VerseComparison() = default;

void VerseComparison::addVersion(const std::string& name) {
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) {
        names_.push_back(name);
        // names_ and versions_ must grow together; the null entry is filled by open.
        versions_.emplace_back();
    }
}

// A failed opening is kept too: the entry then exists with bible null and why set, so it is not
// tried again. Each Version lives on the heap, so the reference returned stays good when versions_
// grows.
VerseComparison::Version& VerseComparison::open(std::size_t index) {
    std::unique_ptr<Version>& version = versions_[index];
    if (!version) {
        version = std::make_unique<Version>();
        version->name = names_[index];
        // Only the text, its chapter index and book names are read: a
        // comparison never searches.
        auto bible = std::make_unique<Bible>(version->name, BibleOpening::OnDemand);
        if (bible->openStatus().ok()) {
            // Handed over once, at opening: setFatalConditions must be called before that to reach
            // this version.
            if (fatal_) {
                bible->setFatalConditions(*fatal_);
            }
            version->bible = std::move(bible);
        } else {
            version->why = bible->openStatus().message();
        }
    }
    return *version;
}

VersionVerse verseInVersion(Bible& bible, const std::string& name, Reference ref,
                            const StringList& words, CommentChapter& held,
                            const std::string& reference) {
    VersionVerse verse;
    verse.version = name;
    verse.displayName = bible.displayName();
    verse.reference =
        ref.book >= 1 && ref.book <= bible.nBooks() ? formatReference(bible, ref) : reference;
    if (!isValidChapter(bible, ref)) {
        verse.kind = Kind::NoChapter;
        verse.text = bible.displayName() + " does not have " + verse.reference;
        return verse;
    }
    if (bible.isCommentary()) {
        const Reference chapter{ref.book, ref.chapter, 0};
        if (held.chapter != chapter) {
            // Cleared before reading, because getChapter fills held.text: after a failure the old
            // chapter's key must not stand over text that may no longer belong to it.
            held.chapter = Reference{};
            if (!bible.getChapter(held.text, chapter)) {
                verse.kind = damageMetInThisAction() ? Kind::Unreadable : Kind::NoChapter;
                verse.text = bible.displayName() + " does not have " + verse.reference;
                return verse;
            }
            held.chapter = chapter;
        }
        verse.kind = Kind::Comment;
        // Copied, since commentOnVerse returns a view into held.text, which the next chapter
        // replaces.
        verse.text = std::string(commentOnVerse(held.text, ref.verse));
        return verse;
    }
    if (ref.verse > bible.verseCount(ref)) {
        verse.kind = Kind::NoVerse;
        verse.text = bible.displayName() + " does not have " + verse.reference;
        return verse;
    }
    std::string line;
    if (!bible.getVerse(line, ref)) {
        // The chapter counts the verse: a verse it cannot give is one the
        // version leaves out, unless its text is damaged (said already).
        const bool damaged = damageMetInThisAction();
        verse.kind = damaged ? Kind::Unreadable : Kind::LeftOut;
        verse.text =
            bible.displayName() + (damaged ? " cannot give " : " leaves out ") + verse.reference;
        return verse;
    }
    // getVerse gives "Book C:V text".
    const std::size_t head = formatChapter(bible, ref).size() + 1;
    // head lies past "Book C:", so the blanks of a name such as "1 John" are skipped. In "John
    // 3:16 For", "John 3" has 6 characters, head is 7, the blank is found at 9 and the text begins
    // at 10. Without a blank the text is empty, yet the kind is still Text.
    const std::size_t blank = line.find(' ', head);
    verse.text = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (!words.empty()) {
        // markTextWords works on a copy, so verse.text stays unmarked and findMarks can set the
        // two side by side.
        std::string marked = verse.text;
        markTextWords(marked, words, false);
        verse.marks = findMarks(verse.text, marked);
    }
    verse.kind = Kind::Text;
    return verse;
}

int VerseComparison::versesIn(Reference chapter) {
    int most = 0;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        Version& version = open(i);
        if (version.bible && !version.bible->isCommentary() &&
            isValidChapter(*version.bible, chapter)) {
            // The largest count wins: with 20 verses in one Bible and 21 in another the result is
            // 21, and compare then reports NoVerse for verse 21 of the first.
            most = std::max(most, version.bible->verseCount(chapter));
        }
    }
    return most;
}

std::vector<VersionVerse> VerseComparison::compare(Reference ref, const StringList& words) {
    if (ref.verse == 0) {
        ref.verse = 1;
    }
    // The reference as the first version that names the book writes it, for
    // a version whose list of names stops short of it.
    std::string reference;
    for (std::size_t i = 0; i < names_.size() && reference.empty(); ++i) {
        Version& version = open(i);
        if (version.bible && ref.book >= 1 && ref.book <= version.bible->nBooks()) {
            reference = formatReference(*version.bible, ref);
        }
    }
    if (reference.empty()) {
        // No version that opened names the book, so numbers stand in: book 67, chapter 1, verse 2
        // gives "67 1:2".
        reference = std::to_string(ref.book) + " " + std::to_string(ref.chapter) + ":" +
                    std::to_string(ref.verse);
    }
    std::vector<VersionVerse> verses;
    std::vector<VersionVerse> comments;
    verses.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) {
        Version& version = open(i);
        VersionVerse verse;
        if (version.bible) {
            verse =
                verseInVersion(*version.bible, version.name, ref, words, version.held, reference);
        } else {
            // A version that did not open still gets its entry, among the Bibles, as there is no
            // Bible object to ask whether it is a commentary.
            verse.version = verse.displayName = version.name;
            verse.reference = reference;
            verse.kind = Kind::Unreadable;
            verse.text = version.why;
        }
        const bool commentary = version.bible && version.bible->isCommentary();
        (commentary ? comments : verses).push_back(std::move(verse));
    }
    // Joining two lists keeps the order of names_ within the Bibles and within the commentaries.
    std::move(comments.begin(), comments.end(), std::back_inserter(verses));
    return verses;
}
