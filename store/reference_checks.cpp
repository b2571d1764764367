/*
 * Decides whether a reference exists in the open version, finds a substitute when it does not, and
 * words the messages that refuse it. The checks build on each other: versionHasBook() guards
 * isValidChapter(), which guards isValidReference(), and checkTypedReference() puts typed numbers
 * through all three before it accepts or refuses them. Messages about a lacking book get their
 * ending from whyTheBookIsMissing(), which describes the version's run of books.
 */
#include "store/reference_checks.h"

#include <algorithm>

#include "common/book_names.h"
#include "store/bible.h"
#include "store/damaged_files.h"
#include "store/reference_text.h"

int typedNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    int n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Growth stops once n has six digits, so a long run of digits cannot overflow int:
        // "1234567" gives 123456. The loop still steps over the remaining digits.
        n = n < 100000 ? n * 10 + (text[i] - '0') : n;
    }
    return n;
}

bool versionHasBook(Bible& bible, int book) {
    return book > 0 && book >= bible.firstBook() && book <= bible.lastBook();
}

// The book test comes first, so chapterCount() is asked only about a book within the version's
// run.
bool isValidChapter(Bible& bible, Reference ref) {
    return versionHasBook(bible, ref.book) && ref.chapter > 0 &&
           ref.chapter <= bible.chapterCount(ref);
}

Reference nearestPassage(Bible& bible, Reference place) {
    Reference near;
    if (place.book > bible.lastBook()) {
        // Past the version's last book: the last chapter it has.
        near.book = static_cast<std::uint8_t>(bible.lastBook());
        // The count is taken for near, so its book must be set before this line.
        near.chapter = static_cast<std::uint8_t>(bible.chapterCount(near));
        near.verse = 1;
    } else if (versionHasBook(bible, place.book)) {
        near.book = place.book;
        const int chapters = bible.chapterCount(near);
        near.chapter = static_cast<std::uint8_t>(std::clamp<int>(place.chapter, 1, chapters));
        // Counts the verses of the chapter already clamped, not of the one asked for. Chapter 60
        // verse 5 in a book of 50 chapters becomes 50:5 if chapter 50 has that many verses, not
        // the last verse of the book.
        const int verses = bible.verseCount(near);
        // With a verse count of 0 the upper bound would fall below the lower one, which std::clamp
        // does not allow; the bound of 1 then gives verse 1.
        near.verse = static_cast<std::uint8_t>(std::clamp<int>(place.verse, 1, std::max(verses, 1)));
    } else {
        // Before the version's first book (an Old Testament place in a New
        // Testament): its first chapter.
        near.book = static_cast<std::uint8_t>(bible.firstBook());
        near.chapter = 1;
        near.verse = 1;
    }
    if (bible.isCommentary()) {
        near.verse = 0;
    }
    return near;
}

bool isValidReference(Bible& bible, Reference ref) {
    if (!isValidChapter(bible, ref)) {
        return false;
    }
    // For a commentary the verse is ignored, so a reference with any verse number passes once its
    // chapter is valid.
    if (bible.isCommentary()) {
        return true;
    }
    return ref.verse > 0 && ref.verse <= bible.verseCount(ref);
}

bool checkTypedReference(Bible& bible, MessageOwner owner, int book, int chapter, int verse,
                         Reference& ref) {
    Reference typed;
    typed.book = static_cast<std::uint8_t>(book);
    // The range is tested before narrowing to eight bits: chapter 257 would otherwise turn into 1
    // and could pass as valid.
    if (chapter <= MaxReferenceNumber && verse <= MaxReferenceNumber) {
        typed.chapter = static_cast<std::uint8_t>(chapter);
        typed.verse = static_cast<std::uint8_t>(verse);
        if (isValidReference(bible, typed)) {
            ref = typed;
            return true;
        }
    }
    // The numbers go along separately because typed holds no chapter or verse when one was too
    // large. ref keeps its old value on this path.
    showInvalidReference(bible, owner, typed, chapter, verse);
    return false;
}

std::string booksOfVersion(Bible& bible) {
    // Both ends of the run must match, so a version with only part of a testament is described by
    // its book names further down.
    if (bible.firstBook() == FirstNewTestamentBook && bible.lastBook() == StandardBookCount) {
        return "the New Testament only";
    }
    if (bible.firstBook() == 1 && bible.lastBook() == FirstNewTestamentBook - 1) {
        return "the Old Testament only";
    }
    Reference first, last;
    first.book = static_cast<std::uint8_t>(bible.firstBook());
    last.book = static_cast<std::uint8_t>(bible.lastBook());
    if (first.book == last.book) {
        return "only the book " + bible.bookName(first);
    }
    return "only the books " + bible.bookName(first) + " to " + bible.bookName(last);
}

namespace {

// Why a passage of a book the version lacks is refused: the books it has.
std::string whyTheBookIsMissing(Bible& bible, int book) {
    // Empty for book 0 and for a book the version has, so callers can append the result without a
    // test of their own.
    if (book <= 0 || versionHasBook(bible, book)) {
        return "";
    }
    return ": it has " + booksOfVersion(bible);
}

}  // namespace

void showInvalidReference(Bible& bible, MessageOwner owner, Reference ref, int chapter, int verse) {
    showMessage(owner, MessageCaption, mb::Ok, "%s %d:%d is not a valid reference%s",
                bible.bookName(ref).c_str(), chapter, verse,
                whyTheBookIsMissing(bible, ref.book).c_str());
}

void showUnreadableReference(MessageOwner owner, std::string_view typed,
                             const std::string& reason) {
    showMessage(owner, MessageCaption, mb::Ok, "%s is not a valid reference: %s",
                quotedText(typed).c_str(), reason.c_str());
}

void showMissingChapter(Bible& bible, MessageOwner owner, Reference ref) {
    if (damageMetInThisAction()) {
        return;  // the chapter is there, but its file is damaged, as was said
    }
    showMessage(owner, MessageCaption, mb::Ok, "%s does not have %s%s", bible.displayName().c_str(),
                formatChapter(bible, ref).c_str(), whyTheBookIsMissing(bible, ref.book).c_str());
}

void showVerseLeftOut(Bible& bible, MessageOwner owner, Reference ref) {
    // As in showMissingChapter(), damage already met in this action keeps the message back.
    if (damageMetInThisAction()) {
        return;
    }
    showMessage(owner, MessageCaption, mb::Ok, "%s leaves out %s", bible.displayName().c_str(),
                formatReference(bible, ref).c_str());
}
