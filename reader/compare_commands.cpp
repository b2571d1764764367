// Compare Versions in the main window: the pane shown beside the chapter (or
// below it), kept on the verse the text pane's selection is in, and its copy.

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include "reader/compare_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_host.h"
#include "store/bible.h"
#include "store/study_session.h"
#include "store/version_choice.h"
#include "winbits/window_helpers.h"

bool MainWindow::selectedVerse(Reference& ref) const {
    if (!getCurrentReference(ref)) {
        return false;
    }
    // A commentary's lines are free text, whatever number one begins with.
    QPlainTextEdit* pane = textPane(mw::TextPane);
    if (pane && !app_.getBible().isCommentary()) {
        const QTextCursor cursor = pane->textCursor();
        const QTextBlock block = pane->document()->findBlock(cursor.selectionStart());
        if (const int verse = verseOfPaneLine(block.text()); verse > 0) {
            ref.verse = static_cast<std::uint8_t>(verse);
        }
    }
    return true;
}

void MainWindow::showCompare(bool show) {
    if (show && !comparePane_) {
        QPlainTextEdit* pane = textPane(mw::TextPane);
        comparePane_ = new ComparePane(pane ? pane->parentWidget() : this, installedVersions());
        comparePane_->setFatalConditions(app_.session().fatalConditions());
        if (pane) {
            comparePane_->setChapterArea(pane->geometry());
        }
        comparePane_->setFont(zoomedFont(normalPaneFont_));
        connect(comparePane_, &ComparePane::copyAllRequested, this,
                [this] { command(mw::CmdCopyComparison); });
        compareUpdate_ = new QTimer(this);
        compareUpdate_->setSingleShot(true);
        compareUpdate_->setInterval(0);
        connect(compareUpdate_, &QTimer::timeout, this, &MainWindow::updateCompare);
        if (pane) {
            // The selection moves when a verse is shown and when the user
            // moves through the chapter; the comparison follows once the
            // move is done.
            connect(pane, &QPlainTextEdit::cursorPositionChanged, this,
                    &MainWindow::scheduleCompareUpdate);
        }
        for (const std::string& name : addedVersions_) {
            comparePane_->addVersion(name);  // those listed after a start too
        }
    }
    checkMenuItem(mw::CmdCompareVersions, show);
    if (!comparePane_) {
        return;
    }
    comparePane_->setVisible(show);
    placeComparePane();
    // The chapter pane is narrower or wider now: its verse stays in view.
    placeSelectionInView();
    if (show) {
        updateCompare();
    }
}

bool MainWindow::isCompareShown() const {
    return comparePane_ && !comparePane_->isHidden();
}

void MainWindow::scheduleCompareUpdate() {
    if (isCompareShown()) {
        compareUpdate_->start();
    }
}

void MainWindow::updateCompare() {
    Reference ref;
    if (!isCompareShown() || !selectedVerse(ref)) {
        return;
    }
    Bible& bible = getBible();
    StringList words = bible.lastQueryWords();
    comparePane_->showVerse(ref, words);
    bible.freeWordList(words);
}

void MainWindow::controlsPlaced() {
    // The text pane has just been given its place for the window's size.
    if (QPlainTextEdit* pane = textPane(mw::TextPane); pane && comparePane_) {
        comparePane_->setChapterArea(pane->geometry());
        placeComparePane();
    }
    placeSidePane();
}

void MainWindow::placeComparePane() {
    QPlainTextEdit* pane = textPane(mw::TextPane);
    if (!pane || !comparePane_) {
        return;
    }
    const QRect area = comparePane_->chapterArea();
    if (comparePane_->isHidden()) {
        pane->setGeometry(area);
    } else {
        QRect chapter;
        comparePane_->setGeometry(comparePane_->placeIn(area, chapter));
        pane->setGeometry(chapter);
    }
    placeSidePane();
}
