// How the chapter reads on today's screens: the chosen verse placed a third of
// the way down the pane, the pane's text zoomed (and the zoom kept between
// runs) and kept to a readable measure, and the window's restored size.

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>

#include "platform/text_pane.h"
#include "reader/compare_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_settings.h"
#include "winbits/window_helpers.h"

namespace {

// The zoom is kept in steps of about 12 % between these bounds.
constexpr int MinZoom = -4;
constexpr int MaxZoom = 8;
constexpr double ZoomFactor = 1.125;
// The longest line the chapter text is given, in average characters of the
// pane's font at its zoom.
constexpr int ReadingMeasure = 80;
// How long a window manager is given to draw the restored window's frame.
constexpr int RefitDelayMs = 300;

}  // namespace

QSize MainWindow::restoredSize() const {
    QSize size = templatePixelSize();
    if (const QScreen* screen = this->screen()) {
        const QSize frame = frameGeometry().size() - geometry().size();
        size = size.boundedTo(screen->availableGeometry().size() - frame);
    }
    return size.expandedTo(minimumSize());
}

void MainWindow::placeSelectionInView() {
    QPlainTextEdit* pane = textPane(mw::TextPane);
    if (!pane || !pane->textCursor().hasSelection()) {
        return;
    }
    QTextCursor start = pane->textCursor();
    start.setPosition(start.selectionStart());
    // The scroll bar counts lines; a few rounds settle wrapped lines.
    QScrollBar* bar = pane->verticalScrollBar();
    const int target = pane->viewport()->height() / 3;
    const int line = std::max(1, pane->fontMetrics().lineSpacing());
    for (int round = 0; round < 4; ++round) {
        const int lines = (pane->cursorRect(start).top() - target) / line;
        const int before = bar->value();
        bar->setValue(before + lines);
        if (lines == 0 || bar->value() == before) {
            break;
        }
    }
}

void MainWindow::setupReadingView() {
    if (QPlainTextEdit* pane = textPane(mw::TextPane)) {
        // Select-all is discarded in the pane and Ctrl+A chooses a version, so
        // the menu offers only what works there, and what acts on a verse.
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pane, &QWidget::customContextMenuRequested, this, [this, pane](QPoint at) {
            paneContextMenuAt(at)->popup(pane->viewport()->mapToGlobal(at));
        });
        normalPaneFont_ = pane->font();
    }
    setupPaneCopy();
    if (auto* pane = dynamic_cast<TextPane*>(textPane(mw::TextPane))) {
        // Lines as long as a comfortable page's, whatever the window's width.
        pane->setMeasure(ReadingMeasure);
    }
    applyZoom(savedZoom());
}

QFont MainWindow::zoomedFont(QFont normal) const {
    const double factor = std::pow(ZoomFactor, zoom_);
    if (normal.pointSizeF() > 0) {
        normal.setPointSizeF(normal.pointSizeF() * factor);
    } else if (normal.pixelSize() > 0) {
        normal.setPixelSize(
            std::max(1, static_cast<int>(std::lround(normal.pixelSize() * factor))));
    }
    return normal;
}

void MainWindow::applyZoom(int steps) {
    zoom_ = std::clamp(steps, MinZoom, MaxZoom);
    if (QPlainTextEdit* pane = textPane(mw::TextPane)) {
        pane->setFont(zoomedFont(normalPaneFont_));
    }
    if (comparePane_) {
        comparePane_->setFont(zoomedFont(normalPaneFont_));
        placeComparePane();
    }
    enableMenuItem(mw::CmdZoomIn, zoom_ < MaxZoom);
    enableMenuItem(mw::CmdZoomOut, zoom_ > MinZoom);
}

void MainWindow::zoomCommand(int id) {
    const int steps = id == mw::CmdZoomIn ? zoom_ + 1 : id == mw::CmdZoomOut ? zoom_ - 1 : 0;
    applyZoom(steps);
    saveZoom(zoom_);
    placeSelectionInView();
}

void MainWindow::changeEvent(QEvent* event) {
    Dialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMaximized) &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        // Restored: the size and place the window had before it was
        // maximized; never having had one, the template's size on the
        // screen's free area, centred.
        QTimer::singleShot(0, this, [this, place = userPlace_] {
            if (place.isValid()) {
                setGeometry(placeOnScreen(place));
            } else {
                resize(restoredSize());
                centerWindow(*this);
            }
            // The smaller pane would leave the chosen verse out of sight.
            placeSelectionInView();
        });
        // The size above counts the frame of the maximized window, which a
        // window manager may draw without borders; once the restored frame is
        // drawn, the window is fitted again when it reaches past the free area.
        QTimer::singleShot(RefitDelayMs, this, &MainWindow::fitRestoredWindow);
    }
}

void MainWindow::fitRestoredWindow() {
    const QScreen* screen = this->screen();
    if (!screen ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) ||
        screen->availableGeometry().contains(frameGeometry())) {
        return;
    }
    if (userPlace_.isValid()) {
        setGeometry(placeOnScreen(userPlace_));
    } else {
        resize(restoredSize());
        centerWindow(*this);
    }
    placeSelectionInView();
}
