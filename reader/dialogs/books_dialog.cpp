/*
 * Lays out one check box per standard book and ties each to its book by a number computed from the
 * book. Set-up disables the boxes outside the version and fills the rest from the Bible's search
 * range; after that the boxes alone hold the choice until OK passes it on. Each change made by a
 * click or by the two All buttons rechecks whether OK may be pressed.
 */
#include "reader/dialogs/books_dialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/book_names.h"
#include "store/bible.h"
#include "store/search_range.h"
#include "winbits/window_helpers.h"

namespace {

constexpr int Columns = 4;
constexpr int RowsPerColumn = 17;  // 17, 17, 17 and 15 books
constexpr int ColumnStep = 88;
constexpr int RowStep = 11;
constexpr int BoxesTop = 9;

// Book 1 has box 101 and book 66 has box 166; notify relies on this unbroken run to recognise a
// book's box.
int boxId(int book) {
    return bd::FirstBook + book - 1;
}

}  // namespace

BooksDialog::BooksDialog(Bible& bible, QWidget* parent)
    : Dialog(booksTemplate(), parent), bible_(bible) {}

DialogTemplate BooksDialog::booksTemplate() {
    using K = ControlKind;
    // With 17 rows of 11 from 9, the boxes end at 196 and the buttons start at 205, which makes
    // the dialog 356 wide and 225 high.
    const int boxesBottom = BoxesTop + RowsPerColumn * RowStep;
    const int buttonsTop = boxesBottom + 9;
    DialogTemplate t;
    t.name = "books";
    t.caption = "Books";
    t.w = 4 + Columns * ColumnStep;
    t.h = buttonsTop + 20;
    for (int column = 0; column < Columns; ++column) {
        t.controls.push_back(
            {K::Frame, IdStatic, "", 4 + column * ColumnStep, 4, ColumnStep - 4, boxesBottom - 2});
    }
    const auto& names = standardBookNameTable();
    for (int book = 1; book <= StandardBookCount; ++book) {
        // Books run down a column before the next begins: book 18 is column 1, row 0, at x 98 and
        // y 9, and book 66 is column 3, row 14, at x 274 and y 163.
        const int column = (book - 1) / RowsPerColumn;
        const int row = (book - 1) % RowsPerColumn;
        t.controls.push_back({K::CheckBox, boxId(book), std::string(names[book - 1]),
                              10 + column * ColumnStep, BoxesTop + row * RowStep, ColumnStep - 12,
                              10, book == 1 ? cs::Group : 0u});
    }
    t.controls.push_back(
        {K::PushButton, bd::IncludeAll, "Include All", 8, buttonsTop, 60, 14, cs::Group});
    t.controls.push_back({K::PushButton, bd::ExcludeAll, "Exclude All", 74, buttonsTop, 60, 14});
    t.controls.push_back({K::DefPushButton, IdOk, "", t.w - 116, buttonsTop - 3, 52, 20});
    t.controls.push_back({K::PushButton, IdCancel, "", t.w - 58, buttonsTop - 3, 52, 20});
    return t;
}

// Together with lastBook this limits the version's books to those with a box; a version that
// reaches further is cut to the standard range.
int BooksDialog::firstBook() const {
    return std::max(bible_.firstBook(), 1);
}

int BooksDialog::lastBook() const {
    return std::min(bible_.lastBook(), StandardBookCount);
}

void BooksDialog::setupWindow() {
    centerWindow(*this);
    const int first = firstBook();
    const int last = lastBook();
    for (int book = 1; book < first && book <= StandardBookCount; ++book) {
        enableControl(boxId(book), false);
    }
    const auto names = bible_.bookNames();
    for (int book = first; book <= last; ++book) {
        // Names count from the version's own first book, not from book 1: if that is 40, book 40
        // takes names[0]. A book without a name there keeps the standard label.
        const std::size_t index = static_cast<std::size_t>(book - bible_.firstBook());
        if (index < names.size()) {
            setControlText(boxId(book), names[index]);
        }
        setChecked(boxId(book), bible_.isBookIncluded(book));
    }
    // If the version has no book in range, last is below first; starting from first then avoids
    // going over boxes the loop above has disabled.
    for (int book = std::max(last + 1, first); book <= StandardBookCount; ++book) {
        enableControl(boxId(book), false);
    }
    applyOkRule();
}

// Boxes of books outside the version are left alone, so Include All does not check a disabled box.
void BooksDialog::checkVersionBooks(bool checked) {
    for (int book = firstBook(); book <= lastBook(); ++book) {
        setChecked(boxId(book), checked);
    }
}

void BooksDialog::applyOkRule() {
    bool any = false;
    for (int book = firstBook(); book <= lastBook() && !any; ++book) {
        any = isChecked(boxId(book));
    }
    enableControl(IdOk, any);
}

void BooksDialog::command(int id) {
    if (id == bd::IncludeAll) {
        checkVersionBooks(true);
    } else if (id == bd::ExcludeAll) {
        checkVersionBooks(false);
    } else if (id == IdOk) {
        // Indexed by book number, so entry 0 is unused; books outside the version stay false.
        std::array<bool, MaxBooks + 1> chosen{};
        for (int book = firstBook(); book <= lastBook(); ++book) {
            chosen[book] = isChecked(boxId(book));
        }
        applyChosenBooks(bible_, chosen);
    }
    // The boxes are read before the base class handles OK, while the dialog is still open.
    Dialog::command(id);
    if (id != IdOk && id != IdCancel) {
        // The All buttons change boxes from code, so the rule is applied here directly: Exclude
        // All disables OK and Include All enables it again.
        applyOkRule();
    }
}

void BooksDialog::notify(int id, Notify code) {
    if (code == Notify::Clicked && id >= bd::FirstBook && id <= bd::LastBook) {
        applyOkRule();
    }
    Dialog::notify(id, code);
}
