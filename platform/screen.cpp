/*
 * Reads the screen and font metrics from Qt afresh at each call, so the application object must
 * exist before letterHeight measures its font.
 */
#include "platform/screen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

QSize primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(0, 0);
}

int screenWidth() {
    return primaryScreenSize().width();
}

int letterHeight() {
    return QFontMetrics(QApplication::font())
        .size(Qt::TextSingleLine, QStringLiteral("I"))
        .height();
}
