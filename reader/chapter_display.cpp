// One chapter in the text pane: the chosen verse selected and the last search's
// words marked in it, the status text and the two chapter buttons.

#include <optional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/util.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_host.h"
#include "reader/reader_settings.h"
#include "store/bible.h"
#include "store/damaged_files.h"
#include "store/marking.h"
#include "store/reading_trail.h"
#include "store/reference_checks.h"
#include "store/reference_text.h"
#include "winbits/controls.h"

namespace {

// The pane's text of a chapter: its lines end in CR LF (cut at 31999
// characters, as the replace operation cuts), trailing blanks dropped.
std::string paneTextOf(const std::string& chapterText) {
    // The line ends are converted before the blanks are stripped, so the cut applies to the text
    // with its trailing blanks still on.
    std::string text = chapterText;
    replaceAll(text, "\n", "\r\n");
    stripTrailing(' ', text);
    return text;
}

}  // namespace

// Selects the line of ref's verse in the pane. The offsets are found in paneText, so it must be
// the very text the pane now holds. Verse 0 and commentaries select nothing, and a verse that is
// not found leaves the selection as it is.
void MainWindow::selectVerse(Reference ref, const std::string& paneText) {
    if (ref.verse == 0 || getBible().isCommentary()) {
        return;
    }
    std::size_t start = 0;
    std::size_t end = 0;
    if (findVerseLine(paneText, ref.verse, start, end)) {
        setEditSelection(mw::TextPane, static_cast<int>(start), static_cast<int>(end));
        placeSelectionInView();
    }
}

void MainWindow::resetAfterMissingChapter(Reference ref) {
    Bible& bible = getBible();
    showMissingChapter(bible, messageOwner(this), ref);
    setControlText(mw::TextPane, "");
    setControlText(mw::StatusText, "");
    nameWindowForPassage();
    setControlText(mw::PreviousChapter, "");
    setControlText(mw::NextChapter, "");
    enableControl(mw::PreviousChapter, false);
    enableControl(mw::NextChapter, false);
    checkRadioButton(mw::RadioRange, mw::RadioFound, mw::RadioRange);
    enableControl(mw::RadioFound, false);
    fillReferenceBoxes();
    trail().showNothing();
    showBeside();
}

void MainWindow::showChapter(Reference ref) {
    if (displayChapter(ref)) {
        trail().wentTo(ref);
    }
}

bool MainWindow::displayChapter(Reference ref) {
    Bible& bible = getBible();
    std::string text;
    if (!bible.getChapter(text, ref)) {
        if (trail().showsPassage() && !damageMetInThisAction()) {
            // The passage shown stays, and the row names it again.
            showMissingChapter(bible, messageOwner(this), ref);
            showPassageInRow();
        } else {
            resetAfterMissingChapter(ref);
        }
        return false;
    }
    std::string marked = text;
    StringList words = bible.lastQueryWords();
    markVerseWords(marked, ref.verse, words, bible.isCommentary());
    bible.freeWordList(words);

    // The pane shows the words marked by their background, not in braces, so
    // that another verse of the chapter shown moves only the selection and the
    // marks: the text stays, and a screen reader is told of nothing but the
    // selection.
    const std::string paneText = paneTextOf(text);
    if (controlText(mw::TextPane) != paneText) {
        setControlText(mw::TextPane, paneText);
    }
    showPaneMarks(paneText, paneTextOf(marked));
    showCommentaryLinks(ref);
    selectVerse(ref, paneText);
    setControlText(mw::StatusText, withSearchScope(formatChapter(bible, ref)));
    nameWindowForPassage();

    Reference neighbour;
    const bool hasPrevious = bible.previousChapter(neighbour, ref);
    setControlText(mw::PreviousChapter, hasPrevious ? formatChapter(bible, neighbour) : "");
    enableControl(mw::PreviousChapter, hasPrevious);
    const bool hasNext = bible.nextChapter(neighbour, ref);
    setControlText(mw::NextChapter, hasNext ? formatChapter(bible, neighbour) : "");
    enableControl(mw::NextChapter, hasNext);

    // After a version switch the names of the new version appear; the row is
    // set to the passage below.
    fillBookBox(true);

    enableCopy(true);
    enableMenuItem(mw::CmdPrint, true);
    enableMenuItem(mw::CmdPrintPreview, true);
    trail().show(ref);
    showPassageInRow();
    enableMenuItem(mw::CmdBack, trail().canGoBack());
    enableMenuItem(mw::CmdForward, trail().canGoForward());
    // The searched words may be others with the selection where it was.
    scheduleCompareUpdate();
    showBeside();
    return true;
}

void MainWindow::goBack() {
    if (const std::optional<Reference> passage = trail().back()) {
        showChapter(*passage);
    }
}

void MainWindow::goForward() {
    if (const std::optional<Reference> passage = trail().forward()) {
        showChapter(*passage);
    }
}

void MainWindow::showStartPassage() {
    std::optional<Reference> saved;
    if (const std::optional<ReadingPlace> place = savedReadingPlace()) {
        saved = place->passage;
    }
    if (const std::optional<Reference> start = startPassage(getBible(), saved)) {
        showChapter(*start);
    }
}

void MainWindow::saveReadingPlace() {
    if (trail().showsPassage()) {
        ::saveReadingPlace({app_.versionName(), trail().shown()});
    }
}

// Steps from the reference getCurrentReference gives; without one, or without a neighbour on that
// side, nothing changes. endWait is reached on each of these paths, to match beginWait.
void MainWindow::stepChapter(bool forward) {
    Bible& bible = getBible();
    bible.beginWait();
    Reference ref;
    if (getCurrentReference(ref)) {
        ref.verse = forward ? 0 : 1;
        Reference target;
        if (forward ? bible.nextChapter(target, ref) : bible.previousChapter(target, ref)) {
            // The new chapter opens at its first verse, whichever way the step went.
            target.verse = 1;
            showChapter(target);
        }
    }
    bible.endWait();
}

void MainWindow::previousChapter() {
    stepChapter(false);
}

void MainWindow::nextChapter() {
    stepChapter(true);
}

void MainWindow::foundVerseSelected() {
    Bible& bible = getBible();
    bible.beginWait();
    Reference ref;
    if (getSelectedFoundReference(ref)) {
        showChapter(ref);
    }
    bible.endWait();
}

// A row of the list is used directly as an index into foundRefs_, so the two must keep the same
// order. No selection, or a row beyond the references held, returns false and leaves ref
// untouched.
bool MainWindow::getSelectedFoundReference(Reference& ref) {
    const int row = currentSelection(mw::FoundList);
    if (row < 0 || static_cast<std::size_t>(row) >= foundRefs_.size()) {
        return false;
    }
    ref = foundRefs_[static_cast<std::size_t>(row)];
    return true;
}
