/*
 * Lays out a table of books, hit counts and proportional bars, and ties its rows to those of a
 * list in both directions. showHits keeps a copy of the hits in the same order as the table's
 * rows, so a row's index is also the index into hits_. Choosing a row turns that index into the
 * list row of the book's first hit and passes it to the callback. followRow goes the other way by
 * binary search, so the hits must come sorted by rising first.
 */
#include "reader/hits_per_book_pane.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/text_form.h"
#include "platform/text_pane.h"

namespace {

constexpr int CountColumn = 1;
constexpr int BarColumn = 2;
// The bar column's items keep their count and the largest of the table.
constexpr int CountRole = Qt::UserRole + 1;
constexpr int MostRole = Qt::UserRole + 2;

// The bar column: a bar as long as the book's count is against the largest of
// the table.
class BarDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const double most = index.data(MostRole).toDouble();
        const double count = index.data(CountRole).toDouble();
        // Testing most also keeps the division below from a zero divisor, as when the data is
        // missing and reads as 0. A selected row gets no bar, only the base class's drawing.
        if (most > 0 && !(option.state & QStyle::State_Selected)) {
            QRect bar = option.rect.adjusted(2, 3, -2, -3);
            // In a cell 104 pixels wide the full bar is 100: a count of 3 against a largest of 40
            // gives 7.5, cut to 7. A count of 1 against 500 would give 0, so the floor of one
            // pixel keeps that book's bar visible.
            bar.setWidth(std::max(1, static_cast<int>(bar.width() * count / most)));
            painter->fillRect(bar, markBackground(option.palette));
        }
        // The base class draws after the bar, so whatever it paints lies on top.
        QStyledItemDelegate::paint(painter, option, index);
    }
};

}  // namespace

HitsPerBookPane::HitsPerBookPane(QWidget* parent, std::function<void(std::size_t)> bookChosen,
                                 std::function<void()> closed)
    : QFrame(parent), table_(new QTreeWidget(this)), close_(new QToolButton(this)) {
    setFrameShape(QFrame::NoFrame);
    auto* title = new QLabel(QStringLiteral("Hits per Book"), this);
    close_->setText(QStringLiteral("\u00d7"));
    close_->setAutoRaise(true);
    close_->setToolTip(QStringLiteral("Close Hits per Book"));
    close_->setAccessibleName(QStringLiteral("Close Hits per Book"));
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(title, 1);
    head->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(head);
    layout->addWidget(table_, 1);

    table_->setColumnCount(3);
    table_->setHeaderLabels({QStringLiteral("Book"), QStringLiteral("Hits"), QString()});
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setAllColumnsShowFocus(true);
    table_->setAccessibleName(QStringLiteral("Hits per Book"));
    // The names and counts as wide as they need, the bars in the rest.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->header()->setStretchLastSection(true);
    table_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->header()->setSectionResizeMode(CountColumn, QHeaderView::ResizeToContents);
    // The view does not take ownership of a delegate, so the table is made its parent and deletes
    // it.
    table_->setItemDelegateForColumn(BarColumn, new BarDelegate(table_));
    title->setBuddy(table_);

    auto choose = [this, bookChosen = std::move(bookChosen)](QTreeWidgetItem* item) {
        // The index is -1 for an item that is not a top-level row. Both bounds are checked before
        // hits_ is read, because the row and its entry are linked by position alone.
        const int at = table_->indexOfTopLevelItem(item);
        if (at >= 0 && static_cast<std::size_t>(at) < hits_.size()) {
            bookChosen(hits_[static_cast<std::size_t>(at)].first);
        }
    };
    connect(table_, &QTreeWidget::itemClicked, this,
            [choose](QTreeWidgetItem* item, int) { choose(item); });
    connect(table_, &QTreeWidget::itemActivated, this,
            [choose](QTreeWidgetItem* item, int) { choose(item); });
    connect(close_, &QToolButton::clicked, this, [closed = std::move(closed)] { closed(); });
}

void HitsPerBookPane::showHits(const std::vector<BookHits>& hits,
                               const std::function<std::string(int)>& bookName) {
    hits_ = hits;
    std::size_t most = 0;
    // The largest count is needed before the first row is made, since each row stores it: the
    // delegate sees one index at a time and cannot compare rows itself.
    for (const BookHits& book : hits) {
        most = std::max(most, book.count);
    }
    table_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const BookHits& book : hits) {
        auto* row = new QTreeWidgetItem(
            {toQt(bookName(book.book)), QString::number(static_cast<qulonglong>(book.count))});
        row->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(BarColumn, CountRole, static_cast<double>(book.count));
        row->setData(BarColumn, MostRole, static_cast<double>(most));
        rows.push_back(row);
    }
    // The rows are made without a parent and handed over in one call, which gives the table
    // ownership of them.
    table_->addTopLevelItems(rows);
}

// With first hits at rows 0, 12 and 30, row 12 makes the search stop at the entry for 30, and one
// step back is the book starting at 12; row 11 stops at 12 and gives the book starting at 0.
void HitsPerBookPane::followRow(int row) {
    if (row < 0) {
        return;
    }
    // The last book whose first hit is at row or before it.
    const auto after =
        std::upper_bound(hits_.begin(), hits_.end(), static_cast<std::size_t>(row),
                         [](std::size_t at, const BookHits& book) { return at < book.first; });
    // Nothing lies before the entry found: there are no hits, or the row comes before the first
    // book's first hit. The current row then stays as it is.
    if (after == hits_.begin()) {
        return;
    }
    if (QTreeWidgetItem* item =
            table_->topLevelItem(static_cast<int>(std::distance(hits_.begin(), after) - 1))) {
        // Setting the current item raises neither itemClicked nor itemActivated, so following the
        // list does not call bookChosen back.
        table_->setCurrentItem(item);
        table_->scrollToItem(item);
    }
}
