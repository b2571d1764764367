/*
 * Records the shown passage and settles what a version displays when opened. The chapter of a
 * saved or wanted passage is kept if isValidChapter() accepts it. Otherwise startPassage() takes
 * the first chapter and placeInVersion() asks nearestPassage().
 */
#include "store/reading_trail.h"

#include "store/bible.h"
#include "store/reference_checks.h"

void ReadingTrail::show(Reference passage) {
    shown_ = passage;
    history_.visit(passage);
}

std::optional<Reference> startPassage(Bible& bible, const std::optional<Reference>& saved) {
    Reference start;
    if (saved && versionHasBook(bible, saved->book) && isValidChapter(bible, *saved)) {
        start = *saved;
        if (bible.isCommentary()) {
            start.verse = 0;
        } else if (start.verse == 0 || start.verse > bible.verseCount(start)) {
            start.verse = 1;
        }
    } else {
        start.book = static_cast<std::uint8_t>(bible.firstBook());
        start.chapter = 1;
        start.verse = bible.isCommentary() ? 0 : 1;
    }
    // A saved passage has already passed this test, so it fails only when the fallback's first
    // chapter is missing.
    if (!isValidChapter(bible, start)) {
        return std::nullopt;
    }
    return start;
}

PlaceInVersion placeInVersion(Bible& bible, Reference place) {
    PlaceInVersion result;
    if (place.book == 0) {
        return result;
    }
    if (isValidChapter(bible, place)) {
        result.passage = place;
        return result;
    }
    result.sayMissing = place.book <= bible.nBooks();
    result.passage = nearestPassage(bible, place);
    return result;
}
