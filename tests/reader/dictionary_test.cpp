// The dictionary window on the real data set: opened from a word of the
// chapter, looking further words up inside it, and its Copy and Append.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "platform/message_box.h"
#include "platform/subclass.h"
#include "platform/text_form.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/main_window_ids.h"
#include "tests/reader/export_test_support.h"
#include "tests/reader/reader_fixture.h"

namespace {

// The opening of the entry for Abraham, enough to tell that entry from others without holding its
// whole text.
constexpr const char* AbrahamBegins = "Father of a multitude, son of Terah";

// Double-clicks the first occurrence of word, from position from on, in the pane.
void doubleClickWord(QPlainTextEdit* pane, const std::string& word, std::size_t from = 0) {
    // The cursor goes one character into the word so that the click falls inside it. The pane must
    // be scrolled before cursorRect is taken, because that rectangle is relative to the visible
    // part.
    const QString text = pane->toPlainText();
    const qsizetype at = text.indexOf(toQt(word), static_cast<qsizetype>(from));
    ASSERT_GE(at, 0) << word;
    QTextCursor cursor(pane->document());
    cursor.setPosition(static_cast<int>(at) + 1);
    pane->setTextCursor(cursor);
    pane->ensureCursorVisible();
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, pane->cursorRect(cursor).center());
    processEvents();
}

std::string wordField(Dialog& d) {
    return fromQt(d.lineEdit(dd::Word)->text());
}

std::string definition(Dialog& d) {
    return fromQt(d.textPane(dd::Definition)->toPlainText());
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

class DictionaryOnRealData : public RealDataTest {};

// The double-click runs the dialog inside its own handling, so it goes through whileModal and the
// checks are made while the window is open. The comma in the search text picks the place only; the
// word looked up has none.
TEST_F(DictionaryOnRealData, DoubleClickOnAWordOfTheChapterOpensItsEntry) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    ASSERT_NE(s.selectedText().find("And God said unto Abraham, Thou"), std::string::npos);
    // Counted before opening, since other windows may hold entries of their own. The dialog adds
    // exactly one and must give it back.
    const int subclassed = subclassEntriesInUse();
    whileModal([&] { doubleClickWord(s.window().textPane(mw::TextPane), "Abraham,"); },
               [&](Dialog& d) {
                   EXPECT_NE(dynamic_cast<DictionaryDialog*>(&d), nullptr);
                   EXPECT_EQ(fromQt(d.windowTitle()), "Easton's 1897 Bible Dictionary");
                   EXPECT_EQ(wordField(d), "Abraham");
                   EXPECT_TRUE(startsWith(definition(d), AbrahamBegins)) << definition(d);
                   EXPECT_EQ(d.lineEdit(dd::Word)->maxLength(), MaxHeadWord);
                   EXPECT_EQ(subclassEntriesInUse(), subclassed + 1);
               });
    // The definition's procedure goes with the window.
    EXPECT_EQ(subclassEntriesInUse(), subclassed);
}

// Three selections are tried in one session: a comma after the word, a blank before it, and none
// at all. The first two must give the same head word, and the last opens the window with both
// fields empty.
TEST_F(DictionaryOnRealData, CtrlELooksUpTheSelectionWithoutItsPunctuation) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    const std::string pane = s.window().controlText(mw::TextPane);
    const struct {
        std::string selection;  // "" for none
        const char* headWord;   // "" for the empty window
    } cases[] = {{"Abraham,", "Abraham"}, {" Abraham", "Abraham"}, {"", ""}};
    for (const auto& c : cases) {
        if (c.selection.empty()) {
            // A start of -1 removes the selection, the verse that goTo had selected included.
            s.window().setEditSelection(mw::TextPane, -1, 0);
        } else {
            const auto at = static_cast<int>(pane.find(c.selection));
            ASSERT_GE(at, 0) << c.selection;
            s.window().setEditSelection(mw::TextPane, at,
                                        at + static_cast<int>(c.selection.size()));
        }
        runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
            EXPECT_EQ(wordField(d), c.headWord) << c.selection;
            // Compares emptiness on both sides: a head word must come with a definition, and the
            // empty window with none.
            EXPECT_EQ(definition(d).empty(), std::string(c.headWord).empty()) << c.selection;
        });
    }
}

TEST_F(DictionaryOnRealData, WordWithoutEntryShowsTheNotFoundMessageAndNoWindow) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    const std::string pane = s.window().controlText(mw::TextPane);
    // The longer text finds the right "said" in the chapter. The selection is then 7 characters
    // long: a blank, the four letters, the comma and a blank.
    const auto at = static_cast<int>(pane.find(" said, Let "));
    // One word with the blanks and the comma around it.
    s.window().setEditSelection(mw::TextPane, at, at + 7);
    MessageRecorder messages;
    // Sent without a driver because no dialog may open. The message quotes the word without the
    // blanks and the comma.
    s.window().sendCommand(mw::CmdDictionary);
    processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, "\"said\" was not found in the dictionary");
    EXPECT_EQ(messages.last().caption, "Versalume");
}

TEST_F(DictionaryOnRealData, TypedWordAndEnterLooksItUpAndTheWindowStays) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    // Without a selection the window opens empty, so the word typed below is the only text in the
    // field.
    s.window().setEditSelection(mw::TextPane, -1, 0);
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        QLineEdit* word = d.lineEdit(dd::Word);
        word->setFocus();
        QTest::keyClicks(word, "moses");
        QTest::keyClick(word, Qt::Key_Return);
        processEvents();
        EXPECT_TRUE(d.isVisible());
        // The field takes the spelling of the entry found, so "moses" becomes "Moses".
        EXPECT_EQ(wordField(d), "Moses");
        const std::string moses = definition(d);
        EXPECT_NE(moses.find("Pharaoh"), std::string::npos);

        // A word without entry: the message, blanks collapsed; both fields stay.
        MessageRecorder messages;
        word->selectAll();
        QTest::keyClicks(word, "  no   such  word, ");
        QTest::keyClick(word, Qt::Key_Return);
        processEvents();
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.last().text, "\"no such word\" was not found in the dictionary");
        EXPECT_EQ(wordField(d), "  no   such  word, ");
        EXPECT_EQ(definition(d), moses);
    });
}

// Looks up a second word from within the window: the double-click puts it into the word field,
// moves the focus there and replaces the definition. The selection of 7 characters covers
// "Abraham".
TEST_F(DictionaryOnRealData, DoubleClickInsideADefinitionLooksThatWordUp) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    s.window().setEditSelection(
        mw::TextPane, static_cast<int>(s.window().controlText(mw::TextPane).find("Abraham")),
        static_cast<int>(s.window().controlText(mw::TextPane).find("Abraham")) + 7);
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        ASSERT_EQ(wordField(d), "Abraham");
        doubleClickWord(d.textPane(dd::Definition), "Terah");
        EXPECT_EQ(wordField(d), "Terah");
        EXPECT_EQ(d.focusWidget(), d.lineEdit(dd::Word));
        EXPECT_FALSE(startsWith(definition(d), AbrahamBegins));
        // Typing into the definition changes nothing.
        const std::string terah = definition(d);
        QTest::keyClicks(d.textPane(dd::Definition), "xyz");
        EXPECT_EQ(definition(d), terah);
    });
}

// Follows the clipboard through both buttons. Copy with nothing selected takes the whole
// definition, and it also turns Append on, in the dialog and in the main window alike.
TEST_F(DictionaryOnRealData, CopyWithoutSelectionTakesTheWholeDefinitionAndEnablesAppend) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    // Text left on the clipboard by an earlier test must not count here; Append has to start
    // disabled for the change to be seen.
    QGuiApplication::clipboard()->clear();
    const auto at = static_cast<int>(s.window().controlText(mw::TextPane).find("Abraham"));
    s.window().setEditSelection(mw::TextPane, at, at + 7);
    ASSERT_FALSE(s.window().isAppendEnabled());
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        QPlainTextEdit* pane = d.textPane(dd::Definition);
        EXPECT_FALSE(d.button(dd::Append)->isEnabled());
        QTest::mouseClick(d.button(dd::Copy), Qt::LeftButton);
        const std::string whole = definition(d);
        EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()), whole);
        EXPECT_TRUE(startsWith(whole, AbrahamBegins));
        EXPECT_TRUE(d.button(dd::Append)->isEnabled());
        EXPECT_TRUE(s.window().isAppendEnabled());

        // Append with a selection adds just that, after one line break.
        QTextCursor cursor(pane->document());
        cursor.setPosition(0);
        // Positions 0 to 6 cover "Father", the first word of the definition. KeepAnchor leaves the
        // start in place and so makes a selection.
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
        QTest::mouseClick(d.button(dd::Append), Qt::LeftButton);
        EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()), whole + "\nFather");
    });
}

// The reverse direction of the test above: the main window's state is set first, and the dialog
// must take it over when it opens, without a Copy of its own.
TEST_F(DictionaryOnRealData, AppendStartsEnabledWhenTheMainWindowsAppendIs) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    s.window().setEditSelection(mw::TextPane, -1, 0);
    s.window().enableAppend(true);
    ASSERT_TRUE(s.window().isAppendEnabled());
    runModalCommand(s.window(), mw::CmdDictionary,
                    [&](Dialog& d) { EXPECT_TRUE(d.button(dd::Append)->isEnabled()); });
}

// The data set holds a Bible and no dictionary. The menu item is disabled, yet the command is sent
// directly and so still arrives; it must answer with a message and open no window. Only the
// beginning of the message is compared, as more text follows it.
TEST(DictionaryMissing, CommandShowsTheMessageAndOpensNothing) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    ReaderSession s(data.dir());
    EXPECT_FALSE(s.window().isMenuItemEnabled(mw::CmdDictionary));
    MessageRecorder messages;
    s.window().sendCommand(mw::CmdDictionary);
    processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(startsWith(messages.last().text,
                           "Easton's 1897 dictionary was not found and therefore has not been "
                           "opened. "));
}

}  // namespace
