#pragma once
// The message boxes of the GUI: the sink of common/messages.h shown as a
// QMessageBox owned by the window given.

#include <string>

#include "common/messages.h"

class QString;
class QWidget;

// The owner handle of a window, and back.
inline MessageOwner messageOwner(QWidget* window) {
    return window;
}
inline QWidget* ownerWindow(MessageOwner owner) {
    return static_cast<QWidget*>(owner);
}

// Shows one box: the style's buttons (OK, OK and Cancel, or Yes and No) and icon (stop,
// exclamation); application-modal with SystemModal. The arrow cursor is shown
// while the box is up and the previous cursor comes back after. Returns
// mb::IdOk, mb::IdCancel, mb::IdYes or mb::IdNo (closing a Yes/No box without a choice: No).
int showMessageBox(QWidget* owner, const std::string& caption, int style, const std::string& text);

// The same for texts that are Qt's already.
int showQtMessageBox(QWidget* owner, const QString& caption, int style, const QString& text);

// How the texts of a program's messages are written: Latin-1 (the reader, whose
// texts are the store's), or UTF-8 (the installer, whose messages name paths
// as the file system writes them).
enum class MessageText { Latin1, Utf8 };
// Makes showMessageBox the message sink of the process.
void installGuiMessageSink(MessageText form = MessageText::Latin1);
