/*
 * Centres the text by giving the viewport equal side margins, worked out from the measure, the
 * font and the room inside the frame. The margins are refitted whenever the measure, the size or
 * the font changes, and a measure of 0 takes them away.
 */
#include "platform/text_pane.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QString>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {
    // The side margins are the pane's own area, outside the viewport.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TextPane::setMeasure(int characters) {
    measure_ = std::max(0, characters);
    applyMeasure();
}

int TextPane::lineWidth() const {
    return viewport()->width() - 2 * static_cast<int>(std::ceil(document()->documentMargin()));
}

void TextPane::resizeEvent(QResizeEvent* event) {
    applyMeasure();
    QPlainTextEdit::resizeEvent(event);
}

void TextPane::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyMeasure();
    }
}

void TextPane::applyMeasure() {
    int side = 0;
    if (measure_ > 0) {
        // Characters as ordinary prose has them, capitals, blanks and
        // punctuation included (a font's average width is that of its lower case).
        static const QString Prose = QStringLiteral(
            "And God said, Let there be light: and there was light. And God saw the light, "
            "that it was good.");
        const double perCharacter =
            QFontMetricsF(font()).horizontalAdvance(Prose) / static_cast<double>(Prose.size());
        const int text = static_cast<int>(std::ceil(measure_ * perCharacter)) +
                         2 * static_cast<int>(std::ceil(document()->documentMargin()));
        // The scroll bar's width is taken off only when the bar is shown or always on.
        const int bar = verticalScrollBar()->isVisibleTo(this) ||
                                verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                            ? verticalScrollBar()->sizeHint().width()
                            : 0;
        // Room comes from the frame's contents and not from the viewport, whose width already
        // depends on the margins set here. With room 800 and text 500 each side gets 150; with
        // room 400 the margin is 0.
        const int room = contentsRect().width() - bar;
        side = std::max(0, (room - text) / 2);
    }
    // Setting margins resizes the viewport, which leads back to resizeEvent and here; leaving
    // equal margins alone ends that round.
    if (viewportMargins().left() != side) {
        setViewportMargins(side, 0, side, 0);
    }
}
