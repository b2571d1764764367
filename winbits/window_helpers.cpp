/*
 * Places windows on the screen and passes text between the program and the clipboard. Text read
 * for the program is converted to Latin-1 with CR LF line ends, while text written goes through
 * toLineFeeds first.
 */
#include "winbits/window_helpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QWidget>

#include "common/text_map.h"
#include "platform/text_form.h"

namespace {

// Text another program put on the clipboard may hold any character: typographic
// ones take the plain forms the system writes for them, the others outside
// Latin-1 become '?', one for each character. Line ends become CR LF.
std::string systemFormOfOutsideText(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) + 64);
    char32_t previous = 0;
    // Going by whole code points makes a character stored as a surrogate pair count once, so it
    // becomes a single '?' when it has no plain form.
    for (const char32_t c : text.toUcs4()) {
        // A line feed that already follows a carriage return gets no second one.
        if (c == U'\n' && previous != U'\r') {
            out += '\r';
        }
        if (const char* plain = plainFormOf(static_cast<long>(c))) {
            out += plain;
        } else {
            out += c < 256 ? static_cast<char>(c) : '?';
        }
        previous = c;
    }
    return out;
}

}  // namespace

QPoint centeredPosition(QSize screen, QSize window) {
    // A third of the spare height goes above the window: 400 by 300 on a 1920 by 1080 screen lands
    // at 760, 260.
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 3};
}

void centerWindow(QWidget& window, QSize screen) {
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
    std::string text = systemFormOfOutsideText(data->text());
    // The limit applies to the converted text, so added carriage returns and longer plain forms
    // count towards it.
    if (text.size() > maxChars) {
        text.resize(maxChars);
    }
    return text;
}

void appendClipboardText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    // Taken as the clipboard holds it, without conversion, so earlier characters beyond Latin-1
    // survive. Content that is not text is replaced.
    const QString before = data && data->hasText() ? data->text() : QString();
    clipboard->setText(before + toLineFeeds(text), QClipboard::Clipboard);
}
