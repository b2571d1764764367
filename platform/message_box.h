#pragma once
// The message boxes of the GUI: the sink of common/messages.h shown as a
// QMessageBox owned by the window given.

#include <string>

#include "common/messages.h"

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

// Makes showMessageBox the message sink of the process.
void installGuiMessageSink();
