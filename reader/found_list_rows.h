#pragma once
// How a row of the "Verses Found" list is drawn: its reference, then as much of
// its verse as the list's width holds, the searched words on the mark
// background. The row's text stays the reference alone, so keys, copy, print
// and screen readers go on working on references; the verse is read only
// when its row is drawn (or its tooltip asked for).

#include <QStyledItemDelegate>
#include <functional>

#include "store/found_verses.h"

class FoundRowDelegate final : public QStyledItemDelegate {
  public:
    using VerseOfRow = std::function<FoundVerseText(int row)>;
    FoundRowDelegate(VerseOfRow verseOfRow, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The row's tooltip: the reference and the whole verse.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  private:
    VerseOfRow verseOfRow_;
};
