// Every Alt letter of the reader reaches one thing: no two controls of a window,
// or a control and a menu-bar title, share a letter, and no two items of one
// menu do; in each template, after each search range and in every dialog.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "platform/help_viewer.h"
#include "reader/dialogs/about_dialog.h"
#include "reader/dialogs/books_dialog.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/dialogs/export_dialog.h"
#include "reader/dialogs/print_options_dialog.h"
#include "reader/dialogs/topic_dialogs.h"
#include "reader/dialogs/verse_dialogs.h"
#include "reader/main_window_ids.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/alt_letters.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Gathers clashes from each window and dialog into one list that is asserted once at the end, so a
// single run names them all instead of stopping at the first.
class AltLetters : public RealDataTest {
  protected:
    // Adds the state to each clash, as in "... (Books dialog)", because the same window is checked
    // many times and its name alone would not tell which state failed.
    void check(QWidget& window, const std::string& when) {
        for (const std::string& clash : altletters::clashesIn(window)) {
            clashes_.push_back(clash + " (" + when + ")");
        }
    }
    // Builds the dialog from the forwarded constructor arguments and sets it up without running it
    // modally, so no event loop has to be driven. The setup must come before check, which looks at
    // the finished controls.
    template <typename D, typename... Args>
    void checkDialog(const std::string& when, Args&&... args) {
        D dialog(std::forward<Args>(args)...);
        dialog.ensureSetUp();
        check(dialog, when);
    }
    std::vector<std::string> clashes_;
};

// Tries the checker itself on a window with two planted clashes. The label and its buddy button
// both claim A, and the two menu items both claim N. ElementsAre also fixes the order, the menu's
// clash before the window's, and that nothing else is reported, so the S of the menu title must
// stay free.
TEST(AltLetterCheck, FindsTwoControlsAndTwoItemsWithOneLetter) {
    QWidget window;
    window.setObjectName("sample");
    auto* label = new QLabel("or Se&arch:", &window);
    label->setBuddy(new QPushButton("&All Books", &window));
    auto* bar = new QMenuBar(&window);
    QMenu* menu = bar->addMenu("&Search");
    menu->addAction("Mi&nor Prophets");
    menu->addAction("&New Testament");
    EXPECT_THAT(altletters::clashesIn(window),
                ElementsAre("sample > &Search: Alt+N reaches \"Mi&nor Prophets\" and "
                            "\"&New Testament\"",
                            StartsWith("sample: Alt+A reaches")));
}

TEST_F(AltLetters, NoWindowOrMenuOfTheReaderGivesOneLetterToTwoThings) {
    for (const char* res : {"/res=low", "/res=med", "/res=high"}) {
        ReaderSession s(dir_, {res});
        MainWindow& w = s.window();
        check(w, res);
        // The scope button takes each range's name.
        for (int id = mw::CmdAllBooks; id <= mw::CmdLastRange; ++id) {
            // This command opens a modal dialog, so a plain trigger would not return until
            // somebody closed it. runModalCommand checks the dialog and then cancels it; the other
            // ranges need only the trigger.
            if (id == mw::CmdSpecificBooks) {
                runModalCommand(w, id, [&](Dialog& books) { check(books, "Books dialog"); });
            } else {
                w.menuAction(id)->trigger();
            }
            processEvents();
            check(w, std::string(res) + " after " + w.menuItemText(id));
        }
        // A chapter shown and a search done: the chapter buttons and the list hold texts.
        s.goTo("Genesis", 2, 1);
        w.setControlText(mw::FirstWord, "light");
        s.click(IdOk);
        check(w, std::string(res) + " after a search");
    }

    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("Genesis", 1, 1);
    // The caller owns this menu, hence the delete once its items have been checked.
    QMenu* context = w.paneContextMenu();
    for (const std::string& clash : altletters::clashesInMenu("pane", *context)) {
        clashes_.push_back(clash);
    }
    delete context;
    checkDialog<AboutDialog>("About", w);
    checkDialog<BooksDialog>("Books", w.getBible(), &w);
    checkDialog<CopyDialog>("Copy", w);
    checkDialog<AppendDialog>("Append", w);
    checkDialog<PrintOptionsDialog>("Print", w);
    checkDialog<InsertTopicDialog>("Insert Topic", w);
    checkDialog<RenameTopicDialog>("Rename Topic", w);
    checkDialog<DeleteTopicDialog>("Delete Topic", w);
    checkDialog<InsertVerseDialog>("Insert Verse", w);
    checkDialog<DeleteVerseDialog>("Delete Verse", w);
    checkDialog<DictionaryDialog>("Dictionary", w, w.getDictionary(), std::string());
    ASSERT_TRUE(helpShowIndex(&w, w.helpFilePath()));
    // The viewer is looked up by its help file, so it has to be shown first. helpQuitFile closes
    // it again before the test ends.
    QWidget* help = helpViewerWindow(w.helpFilePath());
    ASSERT_NE(help, nullptr);
    check(*help, "help viewer");
    helpQuitFile(w.helpFilePath());

    EXPECT_THAT(clashes_, IsEmpty());
}

}  // namespace
