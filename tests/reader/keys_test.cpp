// The main window's keys as a desktop user presses them, by control and key:
// Escape never ends the program, a field keeps its own editing keys, the zoom
// keys work in each form a keyboard gives them, Enter in the list shows the
// entry, and the scope button names its range whole and without a letter.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <map>
#include <set>

#include "platform/text_form.h"
#include "reader/main_window_ids.h"
#include "reader/main_window_template.h"
#include "store/bible.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// Sends key presses to the controls of a running main window and checks what the window does:
// whether it stays open, which version, zoom or entry it shows, and where the focus goes. The
// fixture gives a test its own settings directory and a search that fills the list; ExitKeys and
// ZoomKeys build on it to run one test body over a table of keys. A test usually moves the focus
// with focusOn(), sends the key to whatever widget then has it, and lets processEvents() finish
// the work before it looks at the result. Commands that open a modal dialog go through
// runModalCommand() or whileModal(), which act while the dialog is open.
class Keys : public SmallDataTest {
  protected:
    void SetUp() override {
        // QSettings::setPath() does not reach QSettings objects that already exist, so the path is
        // set here, before a test builds its ReaderSession.
        SmallDataTest::SetUp();
        // The zoom is kept in the user's settings: here in a scratch directory.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(settings_.path()));
    }
    // A search whose entries fill the list, so that every control can take the focus.
    static void search(ReaderSession& s, const char* word) {
        s.window().setControlText(mw::FirstWord, word);
        s.click(IdOk);
    }
    // As a member it outlives the ReaderSession, which is a local of the test body, so the
    // directory is still there when the session ends.
    TempDir settings_;
};
using KeysOnRealText = OnRealText<Keys>;

void focusOn(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // Given as if by the Tab key, on which a QLineEdit selects its text. The events are then run
    // so that the focus has settled before a key is sent.
    widget->setFocus(Qt::TabFocusReason);
    processEvents();
}

// ---- Escape ----

TEST_F(Keys, EscapeInAnyControlOfTheMainWindowLeavesItOpen) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    search(s, "light");
    // Kept to show at the end that the Escapes did not empty or change the list either.
    const int found = w.itemCount(mw::FoundList);
    ASSERT_GT(found, 0);
    for (int id : {mw::PhraseField, mw::FirstWord, mw::SecondWord, mw::TextPane, mw::FoundList,
                   mw::BookBox, mw::ChapterBox, mw::VerseBox, mw::TopicBox, mw::RadioOr,
                   mw::RadioRange, IdOk, mw::NextChapter}) {
        focusOn(w.control(id));
        // Sent to the widget that has the focus and not to the control itself, because a control
        // may pass the focus on to a widget inside it, as an editable combo box does with its line
        // edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        processEvents();
        EXPECT_TRUE(w.isVisible()) << "Escape in control " << id;
    }
    EXPECT_EQ(w.itemCount(mw::FoundList), found);
}

TEST_F(Keys, EscapeStillClosesADialogAndAnOpenList) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("Genesis", 1, 1);
    runModalCommand(w, mw::CmdCopy, [](Dialog& copy) {
        QTest::keyClick(&copy, Qt::Key_Escape);
        processEvents();
        // Checked inside the callback, while the dialog object still exists.
        EXPECT_FALSE(copy.isVisible());
    });
    QComboBox* book = w.comboBox(mw::BookBox);
    focusOn(book);
    book->showPopup();
    processEvents();
    ASSERT_TRUE(book->view()->isVisible());
    // The open list is a popup of its own, so the key goes to its view. It must close the list and
    // stop there: the window behind it stays open.
    QTest::keyClick(book->view(), Qt::Key_Escape);
    processEvents();
    EXPECT_FALSE(book->view()->isVisible());
    EXPECT_TRUE(w.isVisible());
}

// ---- a field's own keys ----

TEST_F(Keys, InAFieldCtrlASelectsAllAndCtrlCVXZEditElsewhereTheVersionKeysWork) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    QLineEdit* phrase = w.lineEdit(mw::PhraseField);
    focusOn(phrase);
    QTest::keyClicks(phrase, "in the beginning");
    // The steps build on each other: Ctrl+A selects what Ctrl+C copies and Ctrl+X cuts, Ctrl+Z
    // brings it back, and the text left on the clipboard is what Ctrl+V puts into the other field
    // further down.
    QTest::keyClick(phrase, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(phrase->selectedText(), "in the beginning");
    QTest::keyClick(phrase, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "in the beginning");
    QTest::keyClick(phrase, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(phrase->text(), "");
    QTest::keyClick(phrase, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(phrase->text(), "in the beginning");
    QLineEdit* word = w.lineEdit(mw::FirstWord);
    focusOn(word);
    QTest::keyClick(word, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(word->text(), "in the beginning");
    // The chapter box is a combo box, so its text and selection are those of the line edit inside
    // it.
    QLineEdit* chapter = w.comboBox(mw::ChapterBox)->lineEdit();
    focusOn(w.comboBox(mw::ChapterBox));
    QTest::keyClick(chapter, Qt::Key_A, Qt::ControlModifier);
    ASSERT_FALSE(chapter->text().isEmpty());
    EXPECT_EQ(chapter->selectedText(), chapter->text());
    EXPECT_EQ(w.getBible().displayName(), "Authorized Version");

    // Outside the fields the keys choose the version, as they always did.
    s.goTo("Genesis", 1, 1);
    focusOn(w.control(mw::TextPane));
    // Ctrl+D comes before Ctrl+A because the window is already on the Authorized Version; only
    // after the change to Darby can Ctrl+A be seen to do something.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    processEvents();
    EXPECT_EQ(w.getBible().displayName(), "1890 Darby Translation");
    focusOn(w.control(mw::TextPane));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    processEvents();
    EXPECT_EQ(w.getBible().displayName(), "Authorized Version");
}

// ---- the ways out ----

enum class ExitBy { AltX, AltXInPhraseField, CtrlQ, CtrlQInList, ExitItem, Frame };

// Runs the same body once for each way of leaving, so that a failure names the way that broke.
class ExitKeys : public Keys, public ::testing::WithParamInterface<ExitBy> {};

TEST_P(ExitKeys, EndTheProgram) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    // Fills the list first, so that the key sent to the list meets one with entries.
    search(s, "light");
    switch (GetParam()) {
        case ExitBy::AltX:
            QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier);
            break;
        case ExitBy::AltXInPhraseField:
            // Sent straight to the field, which edits with Ctrl+X itself: with Alt the same letter
            // must pass through it and reach the window.
            QTest::keyClick(w.control(mw::PhraseField), Qt::Key_X, Qt::AltModifier);
            break;
        case ExitBy::CtrlQ:
            QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
            break;
        case ExitBy::CtrlQInList:
            QTest::keyClick(w.control(mw::FoundList), Qt::Key_Q, Qt::ControlModifier);
            break;
        case ExitBy::ExitItem:
            w.menuAction(mw::CmdExit)->trigger();
            break;
        case ExitBy::Frame:
            w.close();
            break;
    }
    processEvents();
    // The end of the program is seen by the window being gone; the test process itself goes on to
    // the next case.
    EXPECT_FALSE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitKeys,
                         ::testing::Values(ExitBy::AltX, ExitBy::AltXInPhraseField, ExitBy::CtrlQ,
                                           ExitBy::CtrlQInList, ExitBy::ExitItem, ExitBy::Frame));

// ---- zoom ----

struct ZoomKey {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The zoom expected after one press from the reset state: 1 for a step in, -1 for a step out.
    int steps;
};

class ZoomKeys : public Keys, public ::testing::WithParamInterface<ZoomKey> {};

TEST_P(ZoomKeys, ZoomThePane) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    for (int id : {mw::PhraseField, mw::TextPane}) {
        // The zoom stays from one round to the next. Without the reset, a plus key pressed in the
        // second control would give 2 instead of 1.
        w.sendCommand(mw::CmdZoomReset);
        focusOn(w.control(id));
        QTest::keyClick(QApplication::focusWidget(), GetParam().key, GetParam().modifiers);
        EXPECT_EQ(w.zoom(), GetParam().steps) << GetParam().name << " in control " << id;
    }
}

// A plus may arrive as Key_Plus with or without Shift, as Key_Equal on keyboards where the two
// share a key, or with the keypad modifier. Each form is a key combination of its own to Qt and
// needs its own row.
INSTANTIATE_TEST_SUITE_P(
    Forms, ZoomKeys,
    ::testing::Values(
        ZoomKey{"CtrlPlus", Qt::Key_Plus, Qt::ControlModifier, 1},
        ZoomKey{"CtrlShiftPlus", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1},
        ZoomKey{"CtrlShiftEqual", Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier, 1},
        ZoomKey{"CtrlEqual", Qt::Key_Equal, Qt::ControlModifier, 1},
        ZoomKey{"KeypadPlus", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1},
        ZoomKey{"CtrlMinus", Qt::Key_Minus, Qt::ControlModifier, -1},
        ZoomKey{"KeypadMinus", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, -1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// ---- Enter in the list ----

TEST_F(KeysOnRealText, EnterOnAnEntryOfTheListShowsThatEntryAndSearchesNothing) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    search(s, "firmament");
    QListWidget* list = w.listBox(mw::FoundList);
    // More than three entries are needed, because three presses of Down lead from row 0 to row 3.
    ASSERT_GT(list->count(), 3);
    // The search itself must leave the focus in the list; the test does not move it there.
    ASSERT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    processEvents();
    const std::string entry = fromQt(list->currentItem()->text());
    // The user reads on in the pane, then comes back to the entry.
    s.click(mw::NextChapter);
    focusOn(list);
    MessageRecorder messages;
    QTest::keyClick(list, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(w.currentSelection(mw::FoundList), 3);
    // A verse in the pane begins with its number, so an entry ending in "1:7" must give a
    // selection that starts with "7 ". The blank keeps 1 from passing for 17.
    EXPECT_EQ(s.selectedText().rfind(entry.substr(entry.find(':') + 1) + " ", 0), 0u)
        << s.selectedText();
    Reference shown;
    ASSERT_TRUE(w.getCurrentReference(shown));
    Reference wanted;
    ASSERT_TRUE(w.getBible().parseReference(wanted, entry));
    // Book and chapter are compared here; the verse was checked above through the selected text.
    EXPECT_EQ(shown.book, wanted.book);
    EXPECT_EQ(shown.chapter, wanted.chapter);
    EXPECT_TRUE(messages.empty());
}

// ---- the desktop's own keys ----

// Ctrl+P opens the Print dialog from any control, as File > Print does.
TEST_F(Keys, CtrlPOpensThePrintDialogFromAnyControl) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("Genesis", 1, 1);
    for (int id : {mw::TextPane, mw::PhraseField, mw::FoundList}) {
        focusOn(w.control(id));
        // Declared anew in each round: if the dialog does not open, the caption stays empty and
        // the comparison fails, instead of passing on the text of the round before.
        std::string caption;
        // The first function opens the dialog and does not return while it is open; the second
        // runs in the meantime and reads the title.
        whileModal(
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier); },
            [&](Dialog& d) { caption = fromQt(d.windowTitle()); });
        EXPECT_EQ(caption, "Print") << "control " << id;
    }
}

// Ctrl+F puts the caret in the first word field with its word selected, so
// that the word typed next is searched for.
TEST_F(Keys, CtrlFPutsTheCaretInTheWordFieldReadyForANewWord) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    search(s, "light");
    for (int id : {mw::TextPane, mw::FoundList, mw::PhraseField, mw::BookBox}) {
        focusOn(w.control(id));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w.control(mw::FirstWord)) << "control " << id;
    }
    // Nothing is cleared before typing. Were the old word not selected, the field would end up
    // with both words in it.
    QTest::keyClicks(QApplication::focusWidget(), "firmament");
    EXPECT_EQ(w.controlText(mw::FirstWord), "firmament");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    processEvents();
    EXPECT_GT(w.itemCount(mw::FoundList), 0);
    EXPECT_EQ(fromQt(w.listBox(mw::FoundList)->item(0)->text()).rfind("Gen", 0), 0u);
}

// Every key reaches one command: no key of the window's table is given twice,
// and a key a menu item shows is the key of that item.
TEST_F(Keys, NoKeyReachesTwoCommands) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    // Maps a key to the set of commands it reaches. As a set it counts a command once, even when
    // both the window's table and the menu item give the same key.
    std::map<std::string, std::set<int>> commandsOf;
    for (const Accelerator& a : mainAccelerators()) {
        // Passing the text through QKeySequence brings it to one spelling, so that a key from the
        // table and the same key from a menu item meet under one entry.
        commandsOf[QKeySequence(toQt(a.key), QKeySequence::PortableText)
                       .toString(QKeySequence::PortableText)
                       .toStdString()]
            .insert(a.id);
    }
    for (const MenuPopup& popup : mainMenu().popups) {
        for (const MenuItem& item : popup.items) {
            // An item with id 0 has no command to look up and is passed over.
            const QAction* action = item.id ? w.menuAction(item.id) : nullptr;
            if (action && !action->shortcut().isEmpty()) {
                commandsOf[action->shortcut().toString(QKeySequence::PortableText).toStdString()]
                    .insert(item.id);
            }
        }
    }
    for (const char* key : {"F1", "Ctrl+P", "Ctrl+F", "Ctrl+A", "Ctrl+D", "Ctrl+W", "Ctrl+Y",
                            "Ctrl+M", "Ctrl+S", "Ctrl+L"}) {
        // Asking the map for a key that is not there creates an empty set, so a key that reaches
        // no command fails here with size 0.
        EXPECT_EQ(commandsOf[key].size(), 1u) << key;
    }
    for (const auto& [key, ids] : commandsOf) {
        EXPECT_EQ(ids.size(), 1u) << key << " reaches " << ids.size() << " commands";
    }
}

// ---- the scope button ----

TEST_F(Keys, TheScopeButtonNamesEachRangeWholeWithoutALetterOfItsOwn) {
    for (const char* res : {"/res=low", "/res=med", "/res=high"}) {
        ReaderSession s(dir_, {res});
        MainWindow& w = s.window();
        QAbstractButton* scope = w.button(mw::RadioRange);
        // Relies on the range commands having consecutive ids, from the first to CmdLastRange.
        for (int id = mw::CmdAllBooks; id <= mw::CmdLastRange; ++id) {
            if (id == mw::CmdSpecificBooks) {
                // This command opens a modal dialog, so it goes through the helper, with nothing
                // to do inside; the others take effect as soon as they are triggered.
                runModalCommand(w, id, [](Dialog&) {});
            } else {
                w.menuAction(id)->trigger();
            }
            processEvents();
            const std::string item = w.menuItemText(id);
            // The menu's text carries an & before its letter and the button's must not, so the two
            // are compared after the mark is taken out.
            EXPECT_EQ(fromQt(scope->text()), withoutMnemonic(item)) << res;
            EXPECT_TRUE(QKeySequence::mnemonic(scope->text()).isEmpty()) << item;
            // A button narrower than its size hint would cut its text off, so this is checked for
            // every range at each of the three template sizes.
            EXPECT_GE(scope->width(), scope->sizeHint().width()) << res << " " << item;
            // Whole inside the window and clear of the results beside it.
            EXPECT_LE(scope->geometry().right(), w.control(mw::SearchFrame)->geometry().right())
                << res << " " << item;
        }
    }
}

}  // namespace
