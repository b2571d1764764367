// View > Side by Side: the window's side of the view beside the chapter (which
// is reader/side_pane.h): the command, the view's place (the text pane's, less
// what Compare Versions takes; where two columns do not fit, Compare Versions
// is shown with the chapter instead), the chapter shown there as it is shown
// in the text pane, and the choice kept between runs.

#include <QPlainTextEdit>
#include <optional>

#include "reader/compare_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_settings.h"
#include "reader/side_pane.h"

SidePane* MainWindow::makeSidePane() {
    if (!sidePane_) {
        sidePane_ = new SidePane(textPane(mw::TextPane), app_);
        sidePane_->setOnChosen([this] { saveSideBySideChoice(); });
        sidePane_->setOnWordDoubleClicked([this](const std::string& word, bool shift) {
            if (shift) {
                searchForWord(word);
            } else {
                lookUpWord(word);
            }
        });
        sidePane_->setReferenceLinks([this] { return versification(); },
                                     [this](Reference passage) { followReference(passage); });
        sidePane_->setOnRoomChanged([this](bool narrow) {
            if (narrow && !isCompareShown()) {
                compareForNarrow_ = true;
                showCompare(true);
            } else if (!narrow && compareForNarrow_) {
                compareForNarrow_ = false;
                showCompare(false);
            }
        });
    }
    return sidePane_;
}

void MainWindow::sideBySideCommand() {
    if (sidePane_ && sidePane_->isOpen()) {
        sidePane_->close();
        if (compareForNarrow_) {
            compareForNarrow_ = false;
            showCompare(false);
        }
    } else {
        const std::optional<SideBySideChoice> saved = savedSideBySide();
        SidePane* pane = makeSidePane();
        if (pane->open(pane->version().empty() && saved ? saved->version : pane->version())) {
            placeSidePane();
            showBeside();
        }
    }
    checkMenuItem(mw::CmdSideBySide, sidePane_->isOpen());
    saveSideBySideChoice();
}

void MainWindow::showBeside() {
    if (sidePane_ && sidePane_->isOpen()) {
        Reference shown;
        getCurrentReference(shown);
        sidePane_->showPassage(shown);
    }
}

void MainWindow::placeSidePane() {
    QPlainTextEdit* chapter = textPane(mw::TextPane);
    if (!sidePane_ || !sidePane_->isOpen() || !chapter) {
        return;
    }
    // Compare Versions shown for want of room gives its room back when the
    // view is placed; shown by the user, it keeps it.
    const bool compareHasRoom = isCompareShown() && !compareForNarrow_;
    sidePane_->place(compareHasRoom || !comparePane_ ? chapter->geometry()
                                                     : comparePane_->chapterArea());
}

void MainWindow::restoreSideBySide() {
    const std::optional<SideBySideChoice> saved = savedSideBySide();
    if (saved && saved->open && makeSidePane()->open(saved->version)) {
        checkMenuItem(mw::CmdSideBySide, true);
        placeSidePane();
        showBeside();
    }
}

void MainWindow::saveSideBySideChoice() {
    if (sidePane_) {
        saveSideBySide({sidePane_->isOpen(), sidePane_->version()});
    }
}
