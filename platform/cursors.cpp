#include "platform/cursors.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "common/wait.h"

// Resources of a static library are registered by hand (outside any namespace).
static void registerResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(platform);
        return true;
    }();
    (void)done;
}

namespace {

// The pictures are drawn at one, two and three times their 32-pixel size.
constexpr int MaxPictureScale = 3;

int pictureScale(qreal devicePixelRatio) {
    return std::clamp(static_cast<int>(std::ceil(devicePixelRatio - 0.01)), 1, MaxPictureScale);
}

// The resource name at a scale: BOOK_1, BOOK_1@2x, BOOK_1@3x.
QString pictureName(const QString& base, int scale) {
    return scale == 1 ? base : QStringLiteral("%1@%2x").arg(base).arg(scale);
}

}  // namespace

QPixmap waitFramePixmap(int frame, qreal devicePixelRatio) {
    registerResources();
    const int k = std::clamp(frame, 0, WaitFrameCount - 1) + 1;
    const int scale = pictureScale(devicePixelRatio);
    QPixmap picture(pictureName(QStringLiteral(":/velumi/BOOK_%1").arg(k), scale));
    picture.setDevicePixelRatio(scale);
    return picture;
}

QCursor waitFrameCursor(int frame) {
    // The densest screen's picture; the platform scales it down on the others.
    const QPixmap picture = waitFramePixmap(frame, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    // The hot spot is in logical pixels: the middle of the 32 by 32 book.
    const QSizeF size = picture.deviceIndependentSize();
    return QCursor(picture, static_cast<int>(size.width() / 2),
                   static_cast<int>(size.height() / 2));
}

QIcon bookIcon() {
    registerResources();
    QIcon icon;
    for (int scale = 1; scale <= MaxPictureScale; ++scale) {
        icon.addFile(pictureName(QStringLiteral(":/velumi/BOOK"), scale));
    }
    return icon;
}

void installWaitCursor() {
    WaitHooks hooks;
    hooks.begin = [] { QGuiApplication::setOverrideCursor(waitFrameCursor(0)); };
    hooks.frame = [](int frame) { QGuiApplication::changeOverrideCursor(waitFrameCursor(frame)); };
    hooks.end = [] { QGuiApplication::restoreOverrideCursor(); };
    setWaitHooks(std::move(hooks));
}
