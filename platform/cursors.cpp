#include "platform/cursors.h"

#include <QGuiApplication>

#include "common/wait.h"

// Resources of a static library are registered by hand (outside any namespace).
static void registerResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(platform);
        return true;
    }();
    (void)done;
}

QPixmap waitFramePixmap(int frame) {
    registerResources();
    const int k = std::clamp(frame, 0, WaitFrameCount - 1) + 1;
    return QPixmap(QStringLiteral(":/velumi/BOOK_%1").arg(k));
}

QCursor waitFrameCursor(int frame) {
    const QPixmap picture = waitFramePixmap(frame);
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

QIcon bookIcon() {
    registerResources();
    return QIcon(QStringLiteral(":/velumi/BOOK"));
}

void installWaitCursor() {
    WaitHooks hooks;
    hooks.begin = [] { QGuiApplication::setOverrideCursor(waitFrameCursor(0)); };
    hooks.frame = [](int frame) { QGuiApplication::changeOverrideCursor(waitFrameCursor(frame)); };
    hooks.end = [] { QGuiApplication::restoreOverrideCursor(); };
    setWaitHooks(std::move(hooks));
}
