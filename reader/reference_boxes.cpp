#include "reader/reference_boxes.h"

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "store/bible.h"

namespace {

std::string numberEntry(int n) {
    std::string text = std::to_string(n);
    // The size test keeps the unsigned 3 - size from wrapping at four digits; 7 gets two spaces,
    // 42 one, 119 none.
    return text.size() < 3 ? std::string(3 - text.size(), ' ') + text : text;
}

// Fills the box with these items and selects the one at select. A box that holds them
// already keeps them: emptying and filling it again would tell a screen reader
// of every item, and a flood of such news drowns what it should say (the new
// chapter).
void fill(Dialog& dialog, int id, const std::vector<std::string>& items, int select) {
    bool same = dialog.itemCount(id) == static_cast<int>(items.size());
    for (std::size_t i = 0; same && i < items.size(); ++i) {
        same = dialog.itemText(id, static_cast<int>(i)) == items[i];
    }
    if (!same) {
        dialog.resetContent(id);
        for (const std::string& item : items) {
            dialog.addString(id, item);
        }
    }
    dialog.setCurrentSelection(id, select);
    // What was typed into the box goes, as it goes with the items.
    if (select >= 0 && select < static_cast<int>(items.size()) &&
        dialog.controlText(id) != items[static_cast<std::size_t>(select)]) {
        dialog.setControlText(id, items[static_cast<std::size_t>(select)]);
    }
}

}  // namespace

void fillBookList(Dialog& dialog, int id, Bible& bible, bool withPlaceholder, int select) {
    std::vector<std::string> items;
    if (withPlaceholder) {
        items.emplace_back("Book");
    }
    for (const std::string& name : bible.bookNames()) {
        items.push_back(name);
    }
    fill(dialog, id, items, select);
}

void fillNumberList(Dialog& dialog, int id, const std::string& placeholder, int count,
                    bool withPlaceholder, int select) {
    std::vector<std::string> items;
    if (withPlaceholder) {
        items.push_back(placeholder);
    }
    for (int n = 1; n <= count; ++n) {
        items.push_back(numberEntry(n));
    }
    fill(dialog, id, items, select);
}
