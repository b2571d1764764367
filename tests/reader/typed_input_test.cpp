// What the user types, pastes and reaches in the reader's fields and boxes,
// by control and key: text beyond Latin-1 taken by velumi-cli's rule, the
// book and topic boxes taking typed names with spaces, real radio groups,
// names for screen readers, and the dictionary opened on a selected verse.
// (Append after another program's text: tests/reader/export_dialog_test.cpp.)

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "common/messages.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/dialogs/topic_dialogs.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/user_topics.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

class TypedInput : public SmallDataTest {};
using TypedInputOnRealText = OnRealText<TypedInput>;

void focusOn(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    widget->setFocus(Qt::TabFocusReason);
    processEvents();
}

// Types UTF-8 text into a field as a keyboard (or an input method) gives it.
void typeUtf8(Dialog& dialog, int id, const char* utf8) {
    QWidget* w = dialog.control(id);
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        edit = box->lineEdit();
    }
    ASSERT_NE(edit, nullptr) << id;
    focusOn(w);
    edit->selectAll();
    // Each character as a key of a layout that has it gives it.
    for (const QChar c : QString::fromUtf8(utf8)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Pastes UTF-8 text into a field with Ctrl+V, as from another program.
void pasteUtf8(Dialog& dialog, int id, const char* utf8) {
    QApplication::clipboard()->setText(QString::fromUtf8(utf8));
    QLineEdit* edit = dialog.lineEdit(id);
    ASSERT_NE(edit, nullptr) << id;
    focusOn(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

constexpr const char* Greek = "\xCE\xB1\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7";  // agape
// As the message box shows it, in UTF-8.
constexpr const char* GreekRefused =
    "I'm sorry but \"\xCE\xB1\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7\" cannot be used: it holds "
    "\xCE\xB1 (U+03B1), a character outside Latin-1, which no text here holds";

// ---- text beyond Latin-1 ----

TEST_F(TypedInput, GreekInTheWordOrPhraseFieldIsRefusedNamingItAndNothingIsSearched) {
    for (int id : {mw::FirstWord, mw::SecondWord, mw::PhraseField}) {
        ReaderSession s(dir_);
        MainWindow& w = s.window();
        typeUtf8(w, id, Greek);
        MessageRecorder messages;
        QTest::keyClick(w.control(id), Qt::Key_Return);
        processEvents();
        ASSERT_EQ(messages.messages().size(), 1u) << id;
        EXPECT_EQ(messageTextUtf8(messages.last().text), GreekRefused);
        EXPECT_EQ(w.itemCount(mw::FoundList), 0) << id;
        EXPECT_EQ(s.focusWidget(), w.control(id));
        EXPECT_EQ(w.lineEdit(id)->selectedText(), QString::fromUtf8(Greek));
    }
}

// The word as the user typed it, in the message box the reader shows: its
// characters beyond Latin-1 as themselves, never as escapes.
TEST_F(TypedInput, AWordBeyondLatin1IsShownAsItselfInTheMessageBox) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    typeUtf8(w, mw::FirstWord, "Ag\xC3\xA1p\xC4\x93");
    installGuiMessageSink();
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    QTest::keyClick(w.control(mw::FirstWord), Qt::Key_Return);
    processEvents();
    setMessageSink({});
    EXPECT_EQ(shown,
              QString::fromUtf8("I'm sorry but \"Ag\xC3\xA1p\xC4\x93\" cannot be used: it holds "
                                "\xC4\x93 (U+0113), a character outside Latin-1, which no "
                                "text here holds"));
}

TEST_F(TypedInputOnRealText, TypographicCharactersAreTakenInTheirPlainForms) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    MessageRecorder messages;
    // A curly quote inside a word is punctuation, not a wildcard that finds DAVID.
    typeUtf8(w, mw::FirstWord,
             "dav\xE2\x80\x9C"
             "d");
    s.click(IdOk);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(
        messages.last().text.rfind("I'm sorry but search words cannot contain punctuation", 0), 0u)
        << messages.last().text;
    EXPECT_EQ(w.itemCount(mw::FoundList), 0);

    // A phrase pasted with a typographic apostrophe is searched with the plain one.
    messages.clear();
    pasteUtf8(w, mw::PhraseField, "lord\xE2\x80\x99s house");
    s.click(IdOk);
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    ASSERT_GT(w.itemCount(mw::FoundList), 0);
    RefList plain;
    ASSERT_TRUE(w.getBible().searchPhrase(plain, "lord's house", false));
    EXPECT_EQ(w.itemCount(mw::FoundList), static_cast<int>(plain.size()));
}

TEST_F(TypedInput, InsertTopicRefusesGreekAndStoresTheTypographicNameInItsPlainForm) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    UserTopics& topics = w.getBible().userTopics();
    MessageRecorder messages;
    runModalCommand(w, mw::CmdInsertTopic, [&](Dialog& d) {
        typeUtf8(d, td::Topic, Greek);
        d.sendCommand(IdOk);
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messageTextUtf8(messages.last().text), GreekRefused);
        EXPECT_TRUE(d.isVisible());
        typeUtf8(d, td::Topic, "The Lord\xE2\x80\x99s Day");
        d.sendCommand(IdOk);
    });
    StringList names;
    topics.listTopics(names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(QString::fromLatin1(names[0]).toLower(), "the lord's day");
    EXPECT_EQ(messages.messages().size(), 1u);
}

// ---- the book and topic boxes ----

TEST_F(TypedInputOnRealText, TheBookBoxTakesTypedNamesWithSpacesAndASpaceNeverOpensItsList) {
    struct Case {
        const char* typed;
        const char* book;
    } cases[] = {{"1 john", "1 John"}, {"2 tim", "2 Timothy"}, {"song", "Song of Songs"}};
    for (const Case& c : cases) {
        ReaderSession s(dir_);
        MainWindow& w = s.window();
        QComboBox* box = w.comboBox(mw::BookBox);
        focusOn(box);
        QTest::keyClicks(box, c.typed);
        processEvents();
        EXPECT_EQ(s.comboText(mw::BookBox), c.book) << c.typed;
        EXPECT_FALSE(box->view()->isVisible()) << c.typed;
        // The book chosen so fills the chapter box, as a click on it does.
        EXPECT_GT(w.itemCount(mw::ChapterBox), 1) << c.typed;
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_FALSE(box->view()->isVisible()) << c.typed;
    }
}

TEST_F(TypedInputOnRealText, TheTopicBoxTakesATypedNameWithSpaces) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    int wanted = -1;
    for (int i = 0; i < w.itemCount(mw::TopicBox) && wanted < 0; ++i) {
        if (w.itemText(mw::TopicBox, i).find(' ') != std::string::npos &&
            w.itemText(mw::TopicBox, i)[0] != ' ') {
            wanted = i;
        }
    }
    ASSERT_GE(wanted, 0);
    const std::string name = w.itemText(mw::TopicBox, wanted);
    QComboBox* box = w.comboBox(mw::TopicBox);
    focusOn(box);
    QTest::keyClicks(box, toQt(name.substr(0, name.find(' ') + 2)));
    processEvents();
    EXPECT_EQ(s.comboText(mw::TopicBox).substr(0, name.find(' ') + 2),
              name.substr(0, name.find(' ') + 2));
    EXPECT_FALSE(box->view()->isVisible());
}

// ---- radio groups and names for screen readers ----

TEST_F(TypedInput, TabEntersARadioGroupAtItsCheckedButton) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    ASSERT_TRUE(w.isChecked(mw::RadioOr));
    focusOn(w.control(mw::FirstWord));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.control(mw::RadioOr));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(w.isChecked(mw::RadioAndNot));
    // Out of the group and back: the focus comes back to the one now checked.
    focusOn(w.control(mw::FirstWord));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.control(mw::RadioAndNot));
}

TEST_F(TypedInput, RadioButtonsAreAnnouncedAsSuchAndUnlabelledControlsHaveNames) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("Genesis", 1, 3);
    for (int id : {mw::RadioAnd, mw::RadioOr, mw::RadioAndNot, mw::RadioFound, mw::RadioRange}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.control(id));
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->role(), QAccessible::RadioButton) << id;
    }
    const std::pair<int, const char*> names[] = {
        {mw::FoundList, "Verses Found"},
        {mw::TextPane, "Chapter text"},
        {mw::SecondWord, "Second word"},
        {mw::ChapterBox, "Chapter"},
        {mw::VerseBox, "Verse"},
        {mw::PreviousChapter, "Previous chapter"},
        {mw::NextChapter, "Next chapter, Genesis 2"},
    };
    for (const auto& [id, name] : names) {
        // A box that takes typing is named in its edit field (on Linux a combo
        // box's own name is its text).
        QWidget* named = w.comboBox(id) ? w.comboBox(id)->lineEdit() : w.control(id);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(named);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), name) << id;
    }
}

// ---- the dictionary ----

TEST_F(TypedInputOnRealText, CtrlEOnASelectedVerseOpensTheDictionaryForAWordToBeTyped) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("Exodus", 2, 10);
    ASSERT_NE(s.selectedText().find(' '), std::string::npos);
    MessageRecorder messages;
    focusOn(w.control(mw::TextPane));
    whileModal([&] { QTest::keyClick(w.control(mw::TextPane), Qt::Key_E, Qt::ControlModifier); },
               [&](Dialog& d) {
                   EXPECT_EQ(d.controlText(dd::Word), "");
                   EXPECT_EQ(QApplication::focusWidget(), d.control(dd::Word));
                   QTest::keyClicks(d.lineEdit(dd::Word), "moses");
                   QTest::keyClick(d.lineEdit(dd::Word), Qt::Key_Return);
                   processEvents();
                   EXPECT_EQ(d.controlText(dd::Word), "Moses");
                   // Selected: the next word typed replaces it.
                   EXPECT_EQ(d.lineEdit(dd::Word)->selectedText(), "Moses");
                   QTest::keyClicks(d.lineEdit(dd::Word), "aaron");
                   EXPECT_EQ(d.controlText(dd::Word), "aaron");
               });
    EXPECT_TRUE(messages.empty()) << messages.last().text;
}

// ---- the delete-topic question ----

TEST_F(TypedInput, TheDeleteTopicQuestionHasNoAsItsDefault) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    ASSERT_TRUE(w.getBible().userTopics().addTopic("Love"));
    MessageRecorder messages;
    runModalCommand(w, mw::CmdDeleteTopic, [&](Dialog& d) {
        chooseItem(d, td::Topic, "Love");
        d.sendCommand(IdOk);
    });
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, "Are you sure you want to delete Love?");
    EXPECT_EQ(messages.last().style & 0x0F, mb::YesNo);
    EXPECT_TRUE(messages.last().style & mb::DefaultSecond);
}

}  // namespace
