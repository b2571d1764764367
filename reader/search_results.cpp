// What the window shows of a search beside the pane: the rows of the "Verses
// Found" list with the start of each verse (drawn by FoundRowDelegate), and the
// hits per book (View > Hits per Book, or the button over the list), whose
// books lead to their first hit in the list.

#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "reader/found_list_rows.h"
#include "reader/hits_per_book_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_settings.h"
#include "store/bible.h"
#include "store/hits_per_book.h"

namespace {

const char* const HitsPerBookKey = "view/hitsPerBook";
// The hits pane's share of the list's width, and the least it takes.
constexpr double HitsShare = 0.4;
constexpr int HitsLeastWidth = 170;
constexpr int Gap = 4;

}  // namespace

void MainWindow::setupSearchResults() {
    QListWidget* list = listBox(mw::FoundList);
    if (!list) {
        return;
    }
    list->setItemDelegate(new FoundRowDelegate(
        [this](int row) {
            if (row < 0 || static_cast<std::size_t>(row) >= foundRefs_.size()) {
                return FoundVerseText{};
            }
            return foundTexts_.verse(getBible(), foundRefs_[static_cast<std::size_t>(row)]);
        },
        list));
    // Both stand in the list's frame, beside the list and the count.
    hitsPane_ = new HitsPerBookPane(
        list->parentWidget(), [this](std::size_t row) { showFirstHitOfBook(row); },
        [this] { showHitsPerBook(false); });
    connect(list, &QListWidget::currentRowChanged, hitsPane_,
            [this](int row) { hitsPane_->followRow(row); });
    QWidget* count = control(mw::FoundCount);
    hitsButton_ = new QToolButton(count ? count->parentWidget() : list->parentWidget());
    hitsButton_->setText(QStringLiteral("Hits per Book"));
    hitsButton_->setToolTip(QStringLiteral("Show or hide the hits per book of the last search"));
    hitsButton_->setCheckable(true);
    hitsButton_->setAutoRaise(true);
    connect(hitsButton_, &QToolButton::clicked, this, [this](bool on) { showHitsPerBook(on); });
    // As the user left it; kept again only when the user changes it.
    applyHitsPerBook(readerSettings().value(HitsPerBookKey, false).toBool());
}

void MainWindow::foundListFilled() {
    Bible& bible = getBible();
    foundTexts_.reset(bible.lastQueryWords(), bible.isCommentary());
    if (hitsPane_) {
        hitsPane_->showHits(hitsPerBook(foundRefs_), [&bible](int book) {
            return book > 0 && book <= bible.nBooks()
                       ? bible.bookName(Reference{static_cast<std::uint8_t>(book), 1, 1})
                       : std::string();
        });
    }
    if (QListWidget* list = listBox(mw::FoundList)) {
        if (hitsPane_) {
            hitsPane_->followRow(list->currentRow());
        }
        list->viewport()->update();
    }
}

bool MainWindow::isHitsPerBookShown() const {
    return hitsPane_ && !hitsPane_->isHidden();
}

void MainWindow::showHitsPerBook(bool show) {
    if (hitsPane_ && show != isHitsPerBookShown()) {
        readerSettings().setValue(HitsPerBookKey, show);
    }
    applyHitsPerBook(show);
}

void MainWindow::applyHitsPerBook(bool show) {
    if (!hitsPane_) {
        return;
    }
    hitsPane_->setVisible(show);
    hitsButton_->setChecked(show);
    checkMenuItem(mw::CmdHitsPerBook, show);
    placeHitsPerBook();
    if (!show && hitsPane_->table()->hasFocus()) {
        if (QWidget* list = control(mw::FoundList)) {
            list->setFocus(Qt::OtherFocusReason);
        }
    }
}

void MainWindow::placeHitsPerBook() {
    QListWidget* list = listBox(mw::FoundList);
    connect(list, &QListWidget::currentRowChanged, hitsPane_,
            [this](int row) { hitsPane_->followRow(row); });
    QWidget* count = control(mw::FoundCount);
    if (!list || !count || !hitsPane_) {
        return;
    }
    // From the places the template gives, whatever the pane took before.
    placeControls();
    // The button ends the row of the count; the count keeps the rest of it.
    const QRect countArea = count->geometry();
    // No taller than the row of the count, which stands on the frame's edge.
    const QSize button(hitsButton_->sizeHint().width(),
                       std::min(hitsButton_->sizeHint().height(), countArea.height() + 4));
    const int countRight = std::max(countArea.left(), countArea.right() - button.width() - Gap);
    hitsButton_->setGeometry(countRight + Gap, countArea.center().y() - button.height() / 2,
                             button.width(), button.height());
    hitsButton_->raise();
    if (!hitsPane_->isVisible()) {
        return;
    }
    // Open, the pane takes the right part of the list's place.
    const QRect area = list->geometry();
    const int width = std::min(
        area.width() / 2, std::max(HitsLeastWidth, static_cast<int>(area.width() * HitsShare)));
    list->setGeometry(area.left(), area.top(), area.width() - width - Gap, area.height());
    hitsPane_->setGeometry(area.right() - width + 1, area.top(), width, area.height());
    hitsPane_->raise();
}

void MainWindow::showFirstHitOfBook(std::size_t row) {
    QListWidget* list = listBox(mw::FoundList);
    if (!list || row >= foundRefs_.size()) {
        return;
    }
    setCurrentSelection(mw::FoundList, static_cast<int>(row));
    list->scrollToItem(list->item(static_cast<int>(row)), QAbstractItemView::PositionAtTop);
    list->setFocus(Qt::OtherFocusReason);
    foundVerseSelected();
}
