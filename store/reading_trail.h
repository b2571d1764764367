#pragma once
// Where the reader is: the passage shown, the place the user last went to,
// and the passages shown before it, for going back and forward. The study
// session holds one; the reader's window asks it what to show and draws.

#include <optional>

#include "common/reference.h"
#include "store/passage_history.h"

class Bible;

class ReadingTrail {
  public:
    // The passage shown; none (book 0) when nothing is.
    const Reference& shown() const { return shown_; }
    bool showsPassage() const { return shown_.book != 0; }
    // Where the user last went: kept through a switch of versions, shown
    // again by a version that has it. A version that lacks it shows its
    // nearest passage instead, and the place stays.
    const Reference& place() const { return place_; }

    // passage is shown now, and joins the history. (A passage reached by going
    // back or forward is the one the history stands at: it stays as it is.)
    void show(Reference passage);
    // Nothing is shown: a missing chapter emptied the pane, or the pane still
    // holds the text of a version that is closed.
    void showNothing() { shown_ = Reference{}; }
    // The user went to passage (not a version's nearest passage to the place).
    void wentTo(Reference passage) { place_ = passage; }

    bool canGoBack() const { return history_.canGoBack(); }
    bool canGoForward() const { return history_.canGoForward(); }
    // The passage to show on going back (forward); none at either end.
    std::optional<Reference> back() { return history_.back(); }
    std::optional<Reference> forward() { return history_.forward(); }

  private:
    Reference shown_;
    Reference place_;
    PassageHistory history_;
};

// The passage bible shows at the start: saved (the passage shown when the
// reader last closed) when the version has its chapter, at its verse (a
// commentary at its chapter; verse 1 for none or one the chapter lacks); else
// the version's first chapter, Genesis 1 or Matthew 1. None when even that
// chapter is missing.
std::optional<Reference> startPassage(Bible& bible, const std::optional<Reference>& saved);

// What a version just opened shows of the place the user went to.
struct PlaceInVersion {
    // The place, or the version's nearest passage when it lacks the place;
    // none when there is no place.
    std::optional<Reference> passage;
    // The version lacks the place and is to say so (the place's book number
    // is within the version's count of books).
    bool sayMissing = false;
};
PlaceInVersion placeInVersion(Bible& bible, Reference place);
