// The searched words in the text pane: drawn on the mark background instead of
// put in braces, while what is copied, printed or exported from the pane holds
// them in braces as the marked text always had them.

#include <string>
#include <utility>

#include "common/util.h"
#include "platform/text_form.h"
#include "platform/text_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "winbits/controls.h"

void MainWindow::showPaneMarks(const std::string& shown, std::string marked) {
    paneMarks_ = findMarks(shown, marked);
    paneMarkedText_ = std::move(marked);
    auto* pane = dynamic_cast<TextPane*>(textPane(mw::TextPane));
    if (!pane) {
        return;
    }
    const QString lf = pane->toPlainText();
    QList<TextMark> marks;
    for (const MarkSpan& mark : paneMarks_) {
        marks.push_back({lineFeedPosition(lf, static_cast<int>(mark.start)),
                         lineFeedPosition(lf, static_cast<int>(mark.end))});
    }
    pane->setMarks(std::move(marks));
}

bool MainWindow::paneMarksShown() const {
    const auto* pane = dynamic_cast<const TextPane*>(textPane(mw::TextPane));
    // The pane drops its marks with its text.
    return pane && !pane->marks().isEmpty() && !paneMarks_.empty();
}

void MainWindow::setupPaneCopy() {
    if (auto* pane = dynamic_cast<TextPane*>(textPane(mw::TextPane))) {
        pane->setCopyText([this] { return toLineFeeds(paneSelection(std::string::npos)); });
    }
}

std::string MainWindow::paneSelection(std::size_t maxChars) const {
    if (!paneMarksShown()) {
        return getEditSelection(*this, mw::TextPane, maxChars);
    }
    const Dialog::Selection selection = editSelection(mw::TextPane);
    if (selection.end <= selection.start) {
        return {};
    }
    const std::size_t from = markedOffset(paneMarks_, static_cast<std::size_t>(selection.start));
    const std::size_t to = markedOffset(paneMarks_, static_cast<std::size_t>(selection.end));
    if (from >= paneMarkedText_.size()) {
        return {};
    }
    return paneMarkedText_.substr(from, std::min(to - from, maxChars));
}

std::string MainWindow::paneText(std::size_t maxChars) const {
    if (!paneMarksShown()) {
        return getItemText(*this, mw::TextPane, maxChars);
    }
    std::string text = paneMarkedText_;
    if (text.size() > (maxChars > 0 ? maxChars - 1 : 0)) {
        text.resize(maxChars > 0 ? maxChars - 1 : 0);
    }
    return stripLeading(' ', stripTrailing(' ', text));
}
