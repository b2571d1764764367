/*
 * Empties a dialog's list, then adds the optional placeholder and the entries in order, so the
 * placeholder shifts each entry's index by one.
 */
#include "reader/reference_boxes.h"

#include "platform/dialog.h"
#include "store/bible.h"

namespace {

std::string numberEntry(int n) {
    std::string text = std::to_string(n);
    // The size test keeps the unsigned 3 - size from wrapping at four digits; 7 gets two spaces,
    // 42 one, 119 none.
    return text.size() < 3 ? std::string(3 - text.size(), ' ') + text : text;
}

}  // namespace

void fillBookList(Dialog& dialog, int id, Bible& bible, bool withPlaceholder) {
    dialog.resetContent(id);
    if (withPlaceholder) {
        dialog.addString(id, "Book");
    }
    for (const std::string& name : bible.bookNames()) {
        dialog.addString(id, name);
    }
    dialog.setCurrentSelection(id, 0);
}

void fillNumberList(Dialog& dialog, int id, const std::string& placeholder, int count,
                    bool withPlaceholder) {
    dialog.resetContent(id);
    if (withPlaceholder) {
        dialog.addString(id, placeholder);
    }
    for (int n = 1; n <= count; ++n) {
        dialog.addString(id, numberEntry(n));
    }
    dialog.setCurrentSelection(id, 0);
}
