#pragma once
// Driving the reader's modal dialogs in a test: the command that opens one is
// sent, the dialog is handed to the test once it runs, and a dialog still open
// when the test is done with it is cancelled.

#include <functional>
#include <string>

class Dialog;

// Runs trigger, which opens a modal dialog, and drive on that dialog once it
// runs; a dialog still open after drive is cancelled. False when no dialog
// opened.
bool whileModalOpens(const std::function<void()>& trigger,
                     const std::function<void(Dialog&)>& drive);
// The same, failing the test when no dialog opened.
void whileModal(const std::function<void()>& trigger, const std::function<void(Dialog&)>& drive);

// Sends command id to window and runs drive on the modal dialog it opens.
// False when no dialog opened.
bool runDialog(Dialog& window, int id, const std::function<void(Dialog&)>& drive);
// The same, failing the test when no dialog opened.
void runModalCommand(Dialog& window, int id, const std::function<void(Dialog&)>& drive);

// Picks the item with this text from a combo box, as a click on it does.
void chooseItem(Dialog& dialog, int id, const std::string& text);
// Types text into an edit field or a combo box's edit field, replacing its text.
void typeText(Dialog& dialog, int id, const std::string& text);
// Moves the keyboard focus to the next control, as Tab does.
void tabAway(Dialog& dialog);
