#include "platform/focus_style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyleOption>

FocusFrameStyle::FocusFrameStyle() : QProxyStyle(QApplication::style()->name()) {}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!(option->state & State_HasFocus)) {
        return;
    }
    const QColor mark = option->palette.color(QPalette::Active, QPalette::Highlight);
    if (element == CE_PushButton) {
        // The style gives a focused button the outline of the default button,
        // so the default button would show no change: a frame inside it does.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(mark, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(
            subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    // Panes and lists draw their frame through CE_ShapedFrame; the style marks
    // their focus nowhere else (a read-only pane shows no caret to speak of).
    if (element != CE_ShapedFrame || !qobject_cast<const QAbstractScrollArea*>(widget)) {
        return;
    }
    const int width = pixelMetric(PM_DefaultFrameWidth, option, widget);
    if (width <= 0) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(mark, 1));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    if (width > 1) {
        QColor inner = mark;
        inner.setAlpha(160);
        painter->setPen(QPen(inner, 1));
        painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

void installFocusFrameStyle() {
    if (!qobject_cast<FocusFrameStyle*>(QApplication::style())) {
        QApplication::setStyle(new FocusFrameStyle);
    }
}
