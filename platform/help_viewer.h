#pragma once
// The program's help viewer: one window per help file, holding the file (HTML)
// in a text browser with Contents, Back, Forward and Find. The window belongs to the
// window that asked for it and goes with it.

#include <string>

class QLineEdit;
class QTextBrowser;
class QWidget;

// Shows the start (contents) of helpFile, opening the viewer when it is not
// open and going back to the start when it is. False, with nothing shown,
// when the file cannot be read.
bool helpShowIndex(QWidget* owner, const std::string& helpFile);
// Closes the viewer of helpFile, if one is open.
void helpQuitFile(const std::string& helpFile);
// The viewer window of helpFile and its browser while open; null otherwise.
QWidget* helpViewerWindow(const std::string& helpFile);
QTextBrowser* helpViewerBrowser(const std::string& helpFile);
// The viewer's Find field (Ctrl+F opens it; Enter, F3 or Next finds the next
// place, Shift+Enter, Shift+F3 or Previous the one before) while open.
QLineEdit* helpViewerFindField(const std::string& helpFile);
