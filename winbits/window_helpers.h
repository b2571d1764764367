#pragma once
// Window placement and the clipboard's text.

#include <QPoint>
#include <QSize>
#include <cstddef>
#include <string>

class QWidget;

// Where centerWindow puts a window of size window on a screen of size screen:
// x = (screen width - window width) / 2, y = (screen height - window height) / 3,
// in whole pixels.
QPoint centeredPosition(QSize screen, QSize window);
// Moves the window, keeping its size, to the centred position on its screen.
void centerWindow(QWidget& window);
// The same on a screen of the size given.
void centerWindow(QWidget& window, QSize screen);

// Replaces the clipboard's content by text (Latin-1; CR LF line ends become the
// desktop's LF).
void putClipboardText(const std::string& text);
// At most maxChars characters of the clipboard's text, line ends as CR LF and
// characters outside Latin-1 in their plain forms ("--" for an em dash) or as
// '?'; empty when the clipboard holds no text. owner is the window that asks (may be null).
std::string getClipboardText(QWidget* owner, std::size_t maxChars);
// Adds text (Latin-1; CR LF line ends become the desktop's LF) behind the
// clipboard's text, which stays exactly as another program left it, characters
// outside Latin-1 included.
void appendClipboardText(const std::string& text);
