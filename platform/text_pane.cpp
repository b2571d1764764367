/*
 * Keeps a text column centred by setting equal viewport margins, and paints marked words over the
 * finished text. A new measure, a resize or a font change leads to applyMeasure, which works out
 * the margins afresh. Marks are positions in the current text and a text change clears them, so
 * setMarks has to come after the text is set. While marks exist, paintEvent adds a second pass and
 * copying may use the supplied text instead of the selection.
 */
#include "platform/text_pane.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// Each channel is 60% base and 40% highlight, rounded: base 255 with highlight 48 gives 153 +
// 19.2, so 172.
QColor markBackground(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
    constexpr double Accent = 0.4;
    auto mix = [](int a, int b) {
        return static_cast<int>(std::lround(a * (1 - Accent) + b * Accent));
    };
    return QColor(mix(base.red(), accent.red()), mix(base.green(), accent.green()),
                  mix(base.blue(), accent.blue()));
}

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {
    // The side margins are the pane's own area, outside the viewport.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { marks_.clear(); });
}

void TextPane::setMarks(QList<TextMark> marks) {
    marks_ = std::move(marks);
    viewport()->update();
}

QMimeData* TextPane::createMimeDataFromSelection() const {
    if (!copyText_ || marks_.isEmpty()) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    // The caller takes ownership of the returned object, as with the base class.
    auto* copied = new QMimeData;
    copied->setText(copyText_());
    return copied;
}

void TextPane::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (marks_.isEmpty()) {
        return;
    }
    // The marked words are drawn again over what the pane drew, the selection
    // included: each on its background, in the text's own colour.
    QTextCharFormat format;
    format.setBackground(markBackground(palette()));
    format.setForeground(palette().brush(QPalette::Active, QPalette::Text));
    QPainter painter(viewport());
    const QPointF origin = contentOffset();
    const QRect area = event->rect();
    // Starts at the first visible block and stops at the first one wholly below the area to
    // repaint, so the cost does not grow with the length of the text.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(origin);
        if (box.top() > area.bottom()) {
            break;
        }
        QTextLayout* layout = block.layout();
        const int from = block.position();
        const int to = from + block.length();
        QList<QTextLayout::FormatRange> ranges;
        QRegion clip;
        for (const TextMark& mark : marks_) {
            const int start = std::max(mark.start, from);
            // A block's length counts its separator, which is left out here. For a block at 10
            // with 5 characters, to is 16; a mark [12, 20) is cut to [12, 15) and becomes a range
            // at 2 of length 3.
            const int end = std::min(mark.end, to - 1);
            if (end <= start) {
                continue;
            }
            ranges.push_back({start - from, end - start, format});
            // A mark that wraps gets one rectangle on each line it touches.
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int lineStart = std::max(start - from, line.textStart());
                const int lineEnd = std::min(end - from, line.textStart() + line.textLength());
                if (lineEnd <= lineStart) {
                    continue;
                }
                const qreal left = line.cursorToX(lineStart);
                const qreal right = line.cursorToX(lineEnd);
                // In right-to-left text the end can lie left of the start, hence the minimum and
                // the absolute width. Aligning outward to whole pixels keeps the edges of the word
                // inside the clip.
                clip += QRectF(box.left() + std::min(left, right), box.top() + line.y(),
                               std::abs(right - left), line.height())
                            .toAlignedRect();
            }
        }
        if (!ranges.isEmpty()) {
            painter.save();
            // The layout draws the whole block, so the clip confines this second drawing to the
            // marked words and leaves the rest, selection included, as first painted.
            painter.setClipRegion(clip & area);
            layout->draw(&painter, box.topLeft(), ranges, area);
            painter.restore();
        }
    }
}

void TextPane::setMeasure(int characters) {
    measure_ = std::max(0, characters);
    applyMeasure();
}

int TextPane::lineWidth() const {
    // The document margin lies inside the viewport on both sides and is not available to the
    // lines.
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

// The room is taken from contentsRect, which the viewport margins do not change, so the result
// does not depend on the margins set before. With 980 pixels of room and a text width of 600, each
// side gets 190; a pane narrower than the text gets 0.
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
        // isVisibleTo also answers for a pane not yet shown, so the bar's width is counted before
        // the window appears.
        const int bar = verticalScrollBar()->isVisibleTo(this) ||
                                verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                            ? verticalScrollBar()->sizeHint().width()
                            : 0;
        const int room = contentsRect().width() - bar;
        side = std::max(0, (room - text) / 2);
    }
    // New margins resize the viewport, which leads back here through resizeEvent; setting them
    // only when they differ ends that round.
    if (viewportMargins().left() != side) {
        setViewportMargins(side, 0, side, 0);
    }
}
