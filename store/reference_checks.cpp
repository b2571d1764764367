/*
 * Decides whether a book, chapter and verse exist in the open version and words the messages for
 * those that do not. The checks build on each other, book before chapter before verse, so the
 * version is asked for a count just when the level above is valid. The messages for a missing
 * chapter or verse stay silent once damage was reported in the current action, which relies on
 * beginDamageAction having been called when it began.
 */
#include "store/reference_checks.h"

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
        // Stops growing at six digits, so a long input cannot overflow: "1234567" gives 123456.
        // Further digits are still passed over.
        n = n < 100000 ? n * 10 + (text[i] - '0') : n;
    }
    return n;
}

bool versionHasBook(Bible& bible, int book) {
    return book > 0 && book >= bible.firstBook() && book <= bible.lastBook();
}

bool isValidChapter(Bible& bible, Reference ref) {
    return versionHasBook(bible, ref.book) && ref.chapter > 0 &&
           ref.chapter <= bible.chapterCount(ref);
}

bool isValidReference(Bible& bible, Reference ref) {
    if (!isValidChapter(bible, ref)) {
        return false;
    }
    // Here the verse is not looked at, so any verse number passes.
    if (bible.isCommentary()) {
        return true;
    }
    return ref.verse > 0 && ref.verse <= bible.verseCount(ref);
}

bool checkTypedReference(Bible& bible, MessageOwner owner, int book, int chapter, int verse,
                         Reference& ref) {
    Reference typed;
    typed.book = static_cast<std::uint8_t>(book);
    // Tested before the casts, which keep just the low 8 bits: chapter 257 would turn into 1 and
    // be accepted.
    if (chapter <= MaxReferenceNumber && verse <= MaxReferenceNumber) {
        typed.chapter = static_cast<std::uint8_t>(chapter);
        typed.verse = static_cast<std::uint8_t>(verse);
        if (isValidReference(bible, typed)) {
            ref = typed;
            return true;
        }
    }
    // The numbers are passed as typed, because typed holds no chapter or verse when one was too
    // large. ref is left unchanged.
    showInvalidReference(bible, owner, typed, chapter, verse);
    return false;
}

void showInvalidReference(Bible& bible, MessageOwner owner, Reference ref, int chapter, int verse) {
    showMessage(owner, MessageCaption, mb::Ok, "%s %d:%d is not a valid reference",
                bible.bookName(ref).c_str(), chapter, verse);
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
    showMessage(owner, MessageCaption, mb::Ok, "%s does not have %s", bible.displayName().c_str(),
                formatChapter(bible, ref).c_str());
}

void showVerseLeftOut(Bible& bible, MessageOwner owner, Reference ref) {
    if (damageMetInThisAction()) {
        return;
    }
    showMessage(owner, MessageCaption, mb::Ok, "%s leaves out %s", bible.displayName().c_str(),
                formatReference(bible, ref).c_str());
}
