// The Search menu: the range of books that searches cover.

#include "platform/text_form.h"
#include "reader/dialogs/books_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/search_range.h"

void MainWindow::checkSearchRange(int id) {
    for (int item = mw::CmdAllBooks; item <= mw::CmdLastRange; ++item) {
        checkMenuItem(item, false);
    }
    checkMenuItem(id, true);
    // The radio button takes the item's text (30 characters at most) without its
    // letter, which belongs to the menu: it would clash with the window's own.
    setControlText(mw::RadioRange, withoutMnemonic(menuItemText(id).substr(0, 30)));
}

// The new range applies from the next search; nothing is searched again.
void MainWindow::searchRangeCommand(int id) {
    checkSearchRange(id);
    if (id == mw::CmdAllBooks) {
        getBible().includeAllBooks();
    } else if (id == mw::CmdSpecificBooks) {
        BooksDialog books(getBible(), this);
        books.exec();
    } else if (const std::size_t group = static_cast<std::size_t>(id - mw::CmdFirstGroup);
               group < bookGroups().size()) {
        applyBookGroup(getBible(), bookGroups()[group]);
    }
}
