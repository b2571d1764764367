// View > Side by Side: the window's side of the view beside the chapter (which
// is reader/side_pane.h): the command, the chapter shown there as it is shown
// in the text pane, and the choice kept between runs.

#include <optional>

#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_settings.h"
#include "reader/side_pane.h"

SidePane* MainWindow::makeSidePane() {
    if (!sidePane_) {
        sidePane_ = new SidePane(textPane(mw::TextPane), app_);
        sidePane_->setOnChosen([this] { saveSideBySideChoice(); });
    }
    return sidePane_;
}

void MainWindow::sideBySideCommand() {
    if (sidePane_ && sidePane_->isOpen()) {
        sidePane_->close();
    } else {
        const std::optional<SideBySideChoice> saved = savedSideBySide();
        SidePane* pane = makeSidePane();
        if (pane->open(pane->version().empty() && saved ? saved->version : pane->version())) {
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

void MainWindow::restoreSideBySide() {
    const std::optional<SideBySideChoice> saved = savedSideBySide();
    if (saved && saved->open && makeSidePane()->open(saved->version)) {
        checkMenuItem(mw::CmdSideBySide, true);
        showBeside();
    }
}

void MainWindow::saveSideBySideChoice() {
    if (sidePane_) {
        saveSideBySide({sidePane_->isOpen(), sidePane_->version()});
    }
}
