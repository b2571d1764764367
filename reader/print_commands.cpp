// Printing the selection, the chapter, the verses found or the clipboard's text,
// and the printer set-up; what the list and the clipboard hold, as a printed
// page names it.

#include "reader/dialogs/print_options_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/marking.h"
#include "winbits/print_engine.h"
#include "winbits/window_helpers.h"

namespace {

// Read whole: the clipboard is compared with what the reader put there.
constexpr std::size_t WholeClipboard = std::size_t{64} << 20;

}  // namespace

void MainWindow::printCommand() {
    PrintOptionsDialog dialog(*this);
    dialog.exec();
}

void MainWindow::printPreviewCommand() {
    PrintOptionsDialog dialog(*this, PrintOptionsDialog::Preview);
    dialog.exec();
}

void MainWindow::printSetupCommand() {
    printSetup(this);
}

std::pair<int, int> MainWindow::paneSelectionBounds() const {
    const Selection selection = editSelection(mw::TextPane);
    if (!paneMarksShown() || selection.end <= selection.start) {
        return {selection.start, selection.end};
    }
    // In the text paneText gives, the searched words in braces.
    auto marked = [this](int shown) {
        return static_cast<int>(markedOffset(paneMarks_, static_cast<std::size_t>(shown)));
    };
    return {marked(selection.start), marked(selection.end)};
}

void MainWindow::clipboardWritten(const std::string& title, bool appended) {
    const std::string now = getClipboardText(this, WholeClipboard);
    if (!appended) {
        clipboardTitle_ = title;
    } else if (!clipboardTitle_.empty() && !clipboardText_.empty() &&
               now.compare(0, clipboardText_.size(), clipboardText_) == 0) {
        clipboardTitle_ += "; " + title;
    } else {
        // Ours behind another program's text: a text without one name.
        clipboardTitle_.clear();
    }
    clipboardText_ = now;
}

std::string MainWindow::clipboardTitle(const std::string& clipboardText) const {
    return !clipboardText_.empty() && clipboardText == clipboardText_ ? clipboardTitle_
                                                                      : std::string();
}
