// The reference row: the book, chapter and verse boxes, their fillers and
// reading a reference from them.

#include <QComboBox>
#include <QLineEdit>
#include <span>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_host.h"
#include "reader/reference_boxes.h"
#include "store/bible.h"
#include "store/reading_trail.h"
#include "store/reference_checks.h"
#include "store/study_session.h"
#include "winbits/controls.h"

namespace {

// The book the book box shows. A box that shows nothing names no book (the
// empty text would otherwise match the first name of the list).
int selectedBook(MainWindow& window, Bible& bible) {
    if (window.currentSelection(mw::BookBox) < 0) {
        return 0;
    }
    return bible.bookNumber(getComboSelection(window, mw::BookBox));
}

}  // namespace

void MainWindow::fillBookBox(bool withPlaceholder) {
    fillBookList(*this, mw::BookBox, getBible(), withPlaceholder);
}

void MainWindow::fillChapterBox(int count, bool withPlaceholder, int select) {
    fillNumberList(*this, mw::ChapterBox, ChapterPlaceholder, count, withPlaceholder, select);
}

void MainWindow::fillVerseBox(int count, bool withPlaceholder, int select) {
    fillNumberList(*this, mw::VerseBox, VersePlaceholder, count, withPlaceholder, select);
    chapterTextAtVerseFill_ = controlText(mw::ChapterBox);
}

void MainWindow::selectPlaceholder(int boxId) {
    QComboBox* box = comboBox(boxId);
    const std::string text = controlText(boxId);
    // A number already typed or chosen is left unselected, and a box without an edit line has
    // nothing to select.
    if (!box || !box->lineEdit() || (text != ChapterPlaceholder && text != VersePlaceholder)) {
        return;
    }
    // After the click that brought the focus has placed the caret.
    QMetaObject::invokeMethod(box->lineEdit(), &QLineEdit::selectAll, Qt::QueuedConnection);
}

void MainWindow::fillReferenceBoxes() {
    fillBookBox(true);
    fillChapterBox(0, true);
    fillVerseBox(0, true);
}

void MainWindow::bookChanged() {
    checkRadioButton(mw::RadioAnd, mw::RadioAndNot, mw::RadioOr);
    clearTopic();
    clearPhrase();
    clearWords();
    checkRadioButton(mw::RadioAnd, mw::RadioAndNot, mw::RadioOr);
    setCurrentSelection(mw::VerseBox, 0);
    Bible& bible = getBible();
    const int book = selectedBook(*this, bible);
    Reference ref;
    ref.book = static_cast<std::uint8_t>(book);
    // Without a book the count is 0 and only the placeholder remains. The verse box stays equally
    // empty until a chapter is known.
    fillChapterBox(book > 0 ? bible.chapterCount(ref) : 0, true);
    fillVerseBox(0, true);
}

void MainWindow::chapterChanged() {
    Bible& bible = getBible();
    const int book = selectedBook(*this, bible);
    if (book <= 0) {
        return;
    }
    const int chapter = typedNumber(getItemText(*this, mw::ChapterBox, 41));
    Reference ref;
    ref.book = static_cast<std::uint8_t>(book);
    // The range is checked while the number is still an int. Cast first, a typed 260 would wrap to
    // 4 in eight bits and pass as a real chapter.
    if (chapter > 0 && chapter <= bible.chapterCount(ref)) {
        ref.chapter = static_cast<std::uint8_t>(chapter);
        fillVerseBox(bible.verseCount(ref), true);
    } else {
        fillVerseBox(0, true);
    }
}

bool MainWindow::readReference(Reference& ref) {
    Bible& bible = getBible();
    const int book = selectedBook(*this, bible);
    if (book <= 0) {
        return false;
    }
    const int chapter = typedNumber(getItemText(*this, mw::ChapterBox, 41));
    const std::string verseText = getItemText(*this, mw::VerseBox, 41);
    int verse = typedNumber(verseText);
    // A book and chapter without a verse mean the chapter from its first verse;
    // a verse typed as 0 is refused as it stands. A chapter the book lacks is
    // refused with the verse as read: 0 for the placeholder.
    if (verse == 0 && chapter > 0 && !bible.isCommentary() &&
        verseText.find_first_of("0123456789") == std::string::npos) {
        Reference chapterOnly;
        chapterOnly.book = static_cast<std::uint8_t>(book);
        chapterOnly.chapter = static_cast<std::uint8_t>(chapter);
        if (chapter > MaxReferenceNumber || !isValidChapter(bible, chapterOnly)) {
            showInvalidReference(bible, messageOwner(this), chapterOnly, chapter, 0);
            return false;
        }
        verse = 1;
    }
    return checkTypedReference(bible, messageOwner(this), book, chapter, verse, ref);
}

void MainWindow::verseChosen() {
    if (currentSelection(mw::VerseBox) <= 0) {
        return;  // the placeholder
    }
    Bible& bible = getBible();
    // Must be matched by endWait(), so a failed reading skips the jump but does not return early.
    bible.beginWait();
    Reference ref;
    if (readReference(ref)) {
        goToReference(ref);
    }
    bible.endWait();
}

void MainWindow::showPassageInRow() {
    if (!trail().showsPassage()) {
        clearReference();
        return;
    }
    const Reference current = trail().shown();
    Bible& bible = getBible();
    const std::span<const std::string> names = bible.bookNames();
    const int index = current.book - bible.firstBook() + 1;
    if (index >= 1 && index <= static_cast<int>(names.size())) {
        setCurrentSelection(mw::BookBox, index);
    }
    Reference book = current;
    book.chapter = 0;
    // Each box goes straight to the passage's entry: every entry passed on
    // the way would be news to a screen reader.
    fillChapterBox(bible.chapterCount(book), true, current.chapter);
    const int verses = bible.verseCount(current);
    fillVerseBox(verses, true, current.verse > 0 && current.verse <= verses ? current.verse : 0);
}

bool MainWindow::isValidReference(Reference ref) {
    // The leading :: is needed because this member hides the free function of the same name.
    return ::isValidReference(getBible(), ref);
}

void MainWindow::goToReference(Reference ref) {
    showChapter(ref);
}

bool MainWindow::getCurrentReference(Reference& ref) const {
    if (!trail().showsPassage()) {
        return false;
    }
    ref = trail().shown();
    return true;
}

ReadingTrail& MainWindow::trail() const {
    return app_.session().trail();
}
