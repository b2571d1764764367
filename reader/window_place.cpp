// Where the window stands between runs: its normal size and place and whether
// it was maximized are kept when it closes and given back at the next start,
// on a screen that is there.

#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "reader/main_window.h"
#include "reader/reader_settings.h"

namespace {

bool inNormalState(const QWidget& window) {
    return !(window.windowState() &
             (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

}  // namespace

QRect MainWindow::placeOnScreen(QRect rect) const {
    const QScreen* best = nullptr;
    long long bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry() & rect;
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best) {
        // On no screen now (one unplugged since): the nearest one.
        long long nearest = -1;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QPoint d = screen->availableGeometry().center() - rect.center();
            const long long distance =
                static_cast<long long>(d.x()) * d.x() + static_cast<long long>(d.y()) * d.y();
            if (nearest < 0 || distance < nearest) {
                best = screen;
                nearest = distance;
            }
        }
    }
    if (!best) {
        return rect;
    }
    // The frame goes round the client area, so both fit in the free area.
    const QRect free = best->availableGeometry();
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    const QRect inside = free.marginsRemoved(frame);
    const QSize size = rect.size().expandedTo(minimumSize()).boundedTo(inside.size());
    rect.setSize(size);
    rect.moveLeft(std::clamp(rect.left(), inside.left(), inside.right() + 1 - size.width()));
    rect.moveTop(std::clamp(rect.top(), inside.top(), inside.bottom() + 1 - size.height()));
    return rect;
}

void MainWindow::showAtSavedPlace() {
    const std::optional<WindowPlace> saved = savedWindowPlace();
    if (!saved) {
        showWindow();
        return;
    }
    ensureSetUp();
    userPlace_ = placeOnScreen(saved->normal);
    if (saved->maximized) {
        // Maximized as at the first start; restoring gives the size kept.
        showWindow();
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(userPlace_);
    show();
    // The frame is known once the window is shown: the frame too fits then.
    setGeometry(placeOnScreen(geometry()));
    activateWindow();
}

void MainWindow::saveWindowPlace() {
    if (inNormalState(*this) && isVisible()) {
        userPlace_ = geometry();
    }
    ::saveWindowPlace({userPlace_, bool(windowState() & Qt::WindowMaximized)});
}

void MainWindow::moveEvent(QMoveEvent* event) {
    Dialog::moveEvent(event);
    if (inNormalState(*this) && isVisible()) {
        userPlace_ = geometry();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    placeHitsPerBook();
    if (inNormalState(*this) && isVisible()) {
        userPlace_ = geometry();
    }
}
