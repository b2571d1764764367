/*
 * Moves text between a dialog's controls and strings, and refills lists while keeping what the
 * control showed. Text read from fields and list items is trimmed at both ends; text to be set or
 * searched for loses only its trailing spaces, in the caller's own string. The three
 * fillComboKeepSelection forms differ in how the names are handed over and share refill.
 */
#include "winbits/controls.h"

#include <QWidget>
#include <vector>

#include "common/messages.h"
#include "common/typed_text.h"
#include "common/util.h"
#include "platform/dialog.h"
#include "platform/message_box.h"

namespace {

std::string& trimSpaces(std::string& s) {
    return stripLeading(' ', stripTrailing(' ', s));
}

// The text the control shows, as refill keeps it: at most 127 characters.
std::string shownBefore(const Dialog& dialog, int control) {
    std::string shown = dialog.controlText(control);
    // A longer name is therefore searched for by its first 127 characters.
    if (shown.size() > 127) {
        shown.resize(127);
    }
    return shown;
}

// All items in one step: a list of many thousand names costs one model change,
// not one per name.
template <typename Items>
void refill(Dialog& dialog, int control, Items&& items) {
    // Read before the items are replaced, since that may change what the control shows. The search
    // has to come after it, because the index must belong to the new list.
    const std::string shown = shownBefore(dialog, control);
    dialog.setItems(control, std::forward<Items>(items));
    dialog.setCurrentSelection(control, dialog.findPrefix(control, shown));
}

}  // namespace

// size counts one place for a terminating zero: 80 allows 79 characters, and 0 or 1 gives an empty
// string. The cut comes before the trimming. Text that typedText refuses is replaced by what the
// control shows.
std::string getItemText(const Dialog& dialog, int control, std::size_t size) {
    std::string text;
    std::string reason;
    if (!dialog.typedText(control, text, reason)) {
        text = dialog.controlText(control);
    }
    if (text.size() > (size > 0 ? size - 1 : 0)) {
        text.resize(size > 0 ? size - 1 : 0);
    }
    return trimSpaces(text);
}

// False means the user has been told why, and the field has the focus again for correcting.
bool checkTypedText(Dialog& dialog, int control) {
    std::string text;
    std::string reason;
    if (dialog.typedText(control, text, reason)) {
        return true;
    }
    showMessage(messageOwner(&dialog), MessageCaption, mb::Ok,
                "I'm sorry but \"%s\" cannot be used: %s",
                shownTyped(dialog.typedUtf8(control)).c_str(), reason.c_str());
    if (QWidget* field = dialog.control(control)) {
        field->setFocus(Qt::OtherFocusReason);
    }
    dialog.setEditSelection(control, 0, -1);
    return false;
}

void setItemText(Dialog& dialog, int control, std::string& text) {
    stripTrailing(' ', text);
    dialog.setControlText(control, text);
}

// Reads the selected list item, not what may be typed in the field; empty when nothing is
// selected.
std::string getComboSelection(const Dialog& dialog, int control) {
    const int index = dialog.currentSelection(control);
    if (index < 0) {
        return {};
    }
    std::string text = dialog.itemText(control, index);
    return trimSpaces(text);
}

void clearComboSelection(Dialog& dialog, int control) {
    dialog.setCurrentSelection(control, -1);
}

void setComboSelection(Dialog& dialog, int control, int index) {
    dialog.setCurrentSelection(control, index);
}

void selectComboPrefix(Dialog& dialog, int control, std::string& text) {
    if (QWidget* w = dialog.control(control)) {
        w->setUpdatesEnabled(true);
    }
    stripTrailing(' ', text);
    // An empty prefix would fit any item, so it clears the selection instead.
    if (text.empty()) {
        clearComboSelection(dialog, control);
        return;
    }
    dialog.setCurrentSelection(control, dialog.findPrefix(control, text));
}

void fillComboKeepSelection(Dialog& dialog, int control, std::span<const std::string> strings) {
    // Pointers spare a copy of each string; they point into strings, which has to live until
    // refill returns.
    std::vector<const std::string*> items;
    items.reserve(strings.size());
    for (const std::string& s : strings) {
        items.push_back(&s);
    }
    refill(dialog, control, items);
}

void fillComboKeepSelection(Dialog& dialog, int control,
                            std::span<const std::string* const> strings) {
    refill(dialog, control, strings);
}

void fillComboKeepSelection(Dialog& dialog, int control, NameList strings) {
    refill(dialog, control, std::move(strings));
}

std::string getEditSelection(const Dialog& dialog, int control, std::size_t maxChars) {
    const Dialog::Selection selection = dialog.editSelection(control);
    // end is exclusive, so equal ends mean that nothing is selected.
    if (selection.end <= selection.start) {
        return {};
    }
    const std::string text = dialog.controlText(control);
    const auto start = static_cast<std::size_t>(selection.start);
    if (start >= text.size()) {
        return {};
    }
    // A selection from 3 to 10 with maxChars 5 gives the five characters from 3 on; substr itself
    // stops at the end of the text.
    const std::size_t count =
        std::min(static_cast<std::size_t>(selection.end - selection.start), maxChars);
    return text.substr(start, count);
}

void setEditSelection(Dialog& dialog, int control, int start, int end) {
    dialog.setEditSelection(control, start, end);
}
