/*
 * Each link is drawn as a character format whose anchor reference is the link's index in links_.
 * The mouse finds a link by reading that index back from under the pointer, while the keyboard
 * compares the selection with the stored spans. Input arrives through one event filter on the pane
 * and its viewport, and a link is followed only after the current event is done. The text has to
 * be in the pane before setLinks is called, because a later text change empties the list.
 */
#include "reader/pane_links.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>

namespace {

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

PaneLinks::PaneLinks(QPlainTextEdit* pane, std::function<void(std::size_t)> follow)
    : QObject(pane), pane_(pane), follow_(std::move(follow)) {
    // Keys, focus and palette changes reach the pane itself, mouse events its viewport, so both
    // are filtered. Mouse tracking delivers moves with no button held, which the hand cursor
    // needs.
    pane_->installEventFilter(this);
    pane_->viewport()->installEventFilter(this);
    pane_->viewport()->setMouseTracking(true);
    // A new text has none of the links of the one before.
    connect(pane_, &QPlainTextEdit::textChanged, this, [this] { links_.clear(); });
}

// Applying a format raises textChanged, whose handler in the constructor empties links_. With the
// pane's signals blocked the list survives the loop that is drawing it.
void PaneLinks::setLinks(std::vector<Link> links) {
    // Formats are no change of the text: the pane tells nobody of one.
    const QSignalBlocker quiet(pane_);
    // A new text takes the format at the caret, which may be a link's.
    QTextCursor all(pane_->document());
    all.select(QTextCursor::Document);
    all.setCharFormat(QTextCharFormat());
    links_ = std::move(links);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setFontUnderline(true);
    format.setForeground(pane_->palette().link());
    for (std::size_t i = 0; i < links_.size(); ++i) {
        QTextCursor span(pane_->document());
        span.setPosition(links_[i].start);
        span.setPosition(links_[i].end, QTextCursor::KeepAnchor);
        // The third link carries "2", which linkAt turns back into the index.
        format.setAnchorHref(QString::number(i));
        span.mergeCharFormat(format);
    }
    // A remembered press is an index into the old list and may mean another link in the new one.
    pressed_.reset();
}

// The selection must lie wholly inside one link. For a link [5, 9) a bare caret counts from 5 to 8
// but not at 9, while the selection 5 to 9 that selectLink leaves does count.
std::optional<std::size_t> PaneLinks::linkAtCursor() const {
    const QTextCursor cursor = pane_->textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    for (std::size_t i = 0; i < links_.size(); ++i) {
        if (from >= links_[i].start && to <= links_[i].end &&
            (cursor.hasSelection() || from < links_[i].end)) {
            return i;
        }
    }
    return std::nullopt;
}

// Where there is no anchor the text is empty and the conversion fails, so ok tells index 0 from no
// link.
std::optional<std::size_t> PaneLinks::linkAt(const QPoint& viewportPos) const {
    bool ok = false;
    const std::size_t index = pane_->anchorAt(viewportPos).toULongLong(&ok);
    return ok && index < links_.size() ? std::optional(index) : std::nullopt;
}

// The next (previous) link after (before) the selection, or from the text's
// start (end); false when there is none.
bool PaneLinks::selectLink(bool forward, bool fromEdge) {
    const QTextCursor cursor = pane_->textCursor();
    std::optional<std::size_t> target;
    if (forward) {
        // With links [5, 9) and [20, 24) and the first selected, the search starts at 9 and finds
        // the second. From the second it starts at 24 and finds none, so the Tab key is passed on.
        const int after = fromEdge ? 0 : cursor.selectionEnd();
        for (std::size_t i = 0; i < links_.size() && !target; ++i) {
            if (links_[i].start >= after) {
                target = i;
            }
        }
    } else {
        // The character count lies past the last text position, so from the edge even a link that
        // ends the text qualifies.
        const int before = fromEdge ? pane_->document()->characterCount() : cursor.selectionStart();
        for (std::size_t i = links_.size(); i > 0 && !target; --i) {
            if (links_[i - 1].end <= before) {
                target = i - 1;
            }
        }
    }
    if (!target) {
        return false;
    }
    QTextCursor select(pane_->document());
    select.setPosition(links_[*target].start);
    select.setPosition(links_[*target].end, QTextCursor::KeepAnchor);
    pane_->setTextCursor(select);
    pane_->ensureCursorVisible();
    return true;
}

void PaneLinks::followLater(std::size_t index) {
    // After the event that follows it: the link may change the pane's text or
    // close its window.
    QTimer::singleShot(0, this, [this, index] {
        // A new text or list may have come in before the timer fires, so the index is checked
        // again.
        if (index < links_.size()) {
            follow_(index);
        }
    });
}

// Returning true keeps an event from the pane. The double-click test stands before the check for
// empty links, because the followed link may already have put a text without links in the pane.
bool PaneLinks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == pane_->viewport()) {
        return nowMs() - followedAt_ < QApplication::doubleClickInterval();
    }
    if (links_.empty()) {
        return false;
    }
    if (watched == pane_) {
        if (event->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                // Only Tab and Shift+Tab move the selection on entry; focus gained by a click or
                // otherwise leaves it alone.
                selectLink(reason == Qt::TabFocusReason, true);
            }
            return false;
        }
        if (event->type() == QEvent::PaletteChange) {
            // The link colour is fixed in the formats when they are applied, so a new palette
            // needs them applied again.
            setLinks(std::vector<Link>(links_));
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries the keypad modifier, which would otherwise fail the test for
        // no modifiers.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
            return selectLink(true, false);
        }
        // Shift+Tab arrives as Backtab with Shift still set, so Shift is masked out before the
        // test for other modifiers.
        if (key->key() == Qt::Key_Backtab && (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
            return selectLink(false, false);
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier) {
            // Off a link, Enter falls through to the pane.
            if (const std::optional<std::size_t> link = linkAtCursor()) {
                followLater(*link);
                return true;
            }
        }
        return false;
    }
    if (watched != pane_->viewport()) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pane_->viewport()->setCursor(
                linkAt(mouse->position().toPoint()) ? Qt::PointingHandCursor : Qt::IBeamCursor);
            return false;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press beside the links or with another button clears the memory, so its release
            // follows nothing.
            pressed_ = mouse->button() == Qt::LeftButton ? linkAt(mouse->position().toPoint())
                                                         : std::nullopt;
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press and release on one link without a selection dragged.
            if (mouse->button() == Qt::LeftButton && pressed_ &&
                linkAt(mouse->position().toPoint()) == pressed_ &&
                !pane_->textCursor().hasSelection()) {
                // The double-click test at the top measures from this moment.
                followedAt_ = nowMs();
                followLater(*pressed_);
            }
            pressed_.reset();
            return false;
        }
        default:
            return false;
    }
}
