/*
 * Places windows by frame size and exchanges clipboard text as std::string, converting line ends
 * in both directions.
 */
#include "winbits/winhelp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QWidget>

#include "platform/text_form.h"

// An 800x600 window on a 1920x1080 screen lands at (560, 160); one larger than the screen gets
// negative coordinates.
QPoint centeredPosition(QSize screen, QSize window) {
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 3};
}

void centerWindow(QWidget& window, QSize screen) {
    // move() positions the frame's corner, so the size must include the frame too.
    window.move(centeredPosition(screen, window.frameGeometry().size()));
    window.update();
}

void centerWindow(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    centerWindow(window, screen->geometry().size());
}

void putClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(toLineFeeds(text), QClipboard::Clipboard);
}

std::string getClipboardText(QWidget*, std::size_t maxChars) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) {
        return {};
    }
    std::string text = toCrLf(data->text());
    // The limit applies after conversion, so a line end counts as two characters.
    if (text.size() > maxChars) {
        text.resize(maxChars);
    }
    return text;
}
