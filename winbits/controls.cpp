#include "winbits/controls.h"

#include "common/util.h"
#include "platform/dialog.h"

namespace {

std::string& trimSpaces(std::string& s) {
    return stripLeading(' ', stripTrailing(' ', s));
}

template <typename TextOf>
void refill(Dialog& dialog, int control, std::size_t count, TextOf textOf) {
    std::string shown = dialog.controlText(control);
    if (shown.size() > 127) {
        shown.resize(127);
    }
    dialog.resetContent(control);
    for (std::size_t i = 0; i < count; ++i) {
        dialog.insertString(control, -1, textOf(i));
    }
    dialog.setCurrentSelection(control, dialog.findPrefix(control, shown));
}

}  // namespace

std::string getItemText(const Dialog& dialog, int control, std::size_t size) {
    std::string text = dialog.controlText(control);
    if (text.size() > (size > 0 ? size - 1 : 0)) {
        text.resize(size > 0 ? size - 1 : 0);
    }
    return trimSpaces(text);
}

void setItemText(Dialog& dialog, int control, std::string& text) {
    stripTrailing(' ', text);
    dialog.setControlText(control, text);
}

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
    if (text.empty()) {
        clearComboSelection(dialog, control);
        return;
    }
    dialog.setCurrentSelection(control, dialog.findPrefix(control, text));
}

void fillComboKeepSelection(Dialog& dialog, int control, std::span<const std::string> strings) {
    refill(dialog, control, strings.size(), [&](std::size_t i) { return strings[i]; });
}

void fillComboKeepSelection(Dialog& dialog, int control,
                            std::span<const std::string* const> strings) {
    refill(dialog, control, strings.size(), [&](std::size_t i) { return *strings[i]; });
}

int getListCount(const Dialog& dialog, int control) {
    return dialog.itemCount(control);
}

std::string getListText(const Dialog& dialog, int control, int index) {
    return dialog.itemText(control, index);
}

std::optional<std::string> getListSelection(const Dialog& dialog, int control) {
    const int index = dialog.currentSelection(control);
    if (index < 0) {
        return std::nullopt;
    }
    return dialog.itemText(control, index);
}

std::string getEditSelection(const Dialog& dialog, int control, std::size_t maxChars) {
    const Dialog::Selection selection = dialog.editSelection(control);
    if (selection.end <= selection.start) {
        return {};
    }
    const std::string text = dialog.controlText(control);
    const auto start = static_cast<std::size_t>(selection.start);
    if (start >= text.size()) {
        return {};
    }
    const std::size_t count =
        std::min(static_cast<std::size_t>(selection.end - selection.start), maxChars);
    return text.substr(start, count);
}

void setEditSelection(Dialog& dialog, int control, int start, int end) {
    dialog.setEditSelection(control, start, end);
}
