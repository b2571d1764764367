/*
 * Draws each row of a list as its reference followed by as much of the verse as fits, with the
 * marked parts on a background of their own, and shows the whole verse as a tooltip. The model
 * supplies only the reference; the verse and its marks are asked for by row number through a
 * callback, at the time of painting or of the tip. Without a callback the rows show the reference
 * alone.
 */
#include "reader/found_list_rows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "platform/text_form.h"
#include "platform/text_pane.h"

namespace {

// Room between the reference and its verse, in average characters.
constexpr int GapCharacters = 2;

}  // namespace

FoundRowDelegate::FoundRowDelegate(VerseOfRow verseOfRow, QObject* parent)
    : QStyledItemDelegate(parent), verseOfRow_(std::move(verseOfRow)) {}

void FoundRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    const QString reference = row.text;
    // The row's background, selection and focus as the style draws them.
    row.text.clear();
    const QWidget* widget = row.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

    // The margin Qt's common style leaves beside an item's text, so the text drawn here starts
    // where the style would have put it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &row, widget)
                           .adjusted(margin, 0, -margin, 0);
    const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (row.state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
    const bool selected = row.state & QStyle::State_Selected;
    const QColor textColour =
        row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QFontMetrics metrics(row.font);
    // drawText() at a point takes the baseline, not the top. In an area 20 high, a font of height
    // 14 and ascent 11 gets its baseline 3 + 11 = 14 below the top.
    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();

    painter->save();
    painter->setClipRect(area);
    painter->setFont(row.font);
    painter->setPen(textColour);
    int x = area.left();
    painter->drawText(x, baseline, reference);
    x += metrics.horizontalAdvance(reference) + GapCharacters * metrics.averageCharWidth();
    if (x < area.right() && verseOfRow_) {
        const FoundVerseText verse = verseOfRow_(index.row());
        const QString text = toQt(verse.text);
        const QString elided = metrics.elidedText(text, Qt::ElideRight, area.right() - x);
        // The part of the verse shown whole; an ellipsis ends a verse cut short.
        const bool cut = elided != text;
        // The last character of a cut text is the ellipsis, so 11 characters mean 10 of the verse.
        // The lower bound of 0 covers a space so narrow that the elided text is empty.
        const int shown = cut ? std::max<int>(0, static_cast<int>(elided.size()) - 1)
                              : static_cast<int>(text.size());
        // Draws one piece and moves x past it, so pieces must be drawn from left to right. A
        // marked piece takes the ordinary text colour even in a selected row, because it lies on
        // the mark's background and not on the highlight.
        auto draw = [&](int from, int to, bool marked) {
            if (to <= from) {
                return;
            }
            const QString piece = text.mid(from, to - from);
            const int width = metrics.horizontalAdvance(piece);
            if (marked) {
                painter->fillRect(QRect(x, area.top() + 1, width, area.height() - 2),
                                  markBackground(row.palette));
                painter->setPen(row.palette.color(group, QPalette::Text));
            }
            painter->drawText(x, baseline, piece);
            painter->setPen(textColour);
            x += width;
        };
        int at = 0;
        // Expects the marks in ascending order and without overlap. With 20 characters shown and
        // marks 4-9 and 18-25, it draws 0-4 plain, 4-9 marked, 9-18 plain and 18-20 marked; the
        // call after the loop then has nothing left.
        for (const MarkSpan& mark : verse.marks) {
            const int start = std::min(static_cast<int>(mark.start), shown);
            const int end = std::min(static_cast<int>(mark.end), shown);
            draw(at, start, false);
            draw(start, end, true);
            at = end;
        }
        draw(at, shown, false);
        if (cut) {
            painter->drawText(x, baseline, QString(QChar(0x2026)));
        }
    }
    painter->restore();
}

bool FoundRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid() || !verseOfRow_) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const FoundVerseText verse = verseOfRow_(index.row());
    // As rich text a long verse wraps.
    const QString tip =
        QStringLiteral("<p>") +
        (index.data(Qt::DisplayRole).toString() + QStringLiteral("  ") + toQt(verse.text))
            .trimmed()
            .toHtmlEscaped() +
        QStringLiteral("</p>");
    // The row's rectangle is passed so that the tip goes away when the pointer leaves the row. The
    // text was escaped above because the tip is rich text, where a "<" in it would be read as
    // markup.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
    return true;
}
