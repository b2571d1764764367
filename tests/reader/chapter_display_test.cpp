// Choosing a place in the reference row and reading it: the chapter in the
// pane with its verse selected, the status text and the chapter buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <filesystem>

#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_checks.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

class RealChapters : public RealDataTest {};

// Checks everything that one visit to a verse sets: status text, pane, selection, chapter buttons,
// menu items and reference row. Genesis 1 is the first chapter, so the button for the previous one
// has to be disabled and blank.
TEST_F(RealChapters, OkShowsTheChapterWithTheVerseSelected) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    // rfind from position 0 tests that the text begins with this verse, without fixing the rest of
    // the chapter.
    EXPECT_EQ(s.paneText().rfind("1 In the beginning God created the heaven and the earth.", 0),
              0u);
    EXPECT_EQ(s.selectedText(), "3 And God said, Let there be light: and there was light.");
    EXPECT_FALSE(s.isEnabled(mw::PreviousChapter));
    EXPECT_EQ(s.buttonText(mw::PreviousChapter), "");
    EXPECT_TRUE(s.isEnabled(mw::NextChapter));
    EXPECT_EQ(s.buttonText(mw::NextChapter), "Genesis 2");
    EXPECT_TRUE(s.window().isCopyEnabled());
    EXPECT_TRUE(s.window().isMenuItemEnabled(mw::CmdPrint));
    // The reference row keeps what the user chose.
    EXPECT_EQ(s.comboText(mw::BookBox), "Genesis");
    Reference current;
    ASSERT_TRUE(s.window().getCurrentReference(current));
    // Book, chapter and verse, with books counted from 1.
    EXPECT_EQ(current, (Reference{1, 1, 3}));
}

TEST_F(RealChapters, EnterInTheVerseBoxGoesToTheTypedReference) {
    ReaderSession s(dir_);
    s.chooseBook("John");
    s.typeInto(mw::ChapterBox, "3");
    QComboBox* verse = s.window().comboBox(mw::VerseBox);
    // The keys are sent here one by one because Return must arrive while the verse box still has
    // the focus and its typed number has not been confirmed in any other way.
    verse->setFocus(Qt::TabFocusReason);
    verse->lineEdit()->selectAll();
    QTest::keyClicks(verse->lineEdit(), "16");
    QTest::keyClick(verse->lineEdit(), Qt::Key_Return);
    processEvents();
    EXPECT_EQ(s.labelText(mw::StatusText), "John 3");
    EXPECT_EQ(s.selectedText().rfind("16 \xB6 For God so loved the world", 0), 0u);
}

// The verse is selected at the start, so Delete, Backspace, Ctrl+X or a typed letter would replace
// or remove it if the pane could be edited.
TEST_F(RealChapters, TypingIntoThePaneChangesNothing) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    const std::string before = s.paneText();
    QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
    // Gives Ctrl+V something to paste; with an empty clipboard that key would prove nothing.
    QApplication::clipboard()->setText("pasted");
    QTest::keyClicks(pane, "typed words");
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        QTest::keyClick(pane, key);
    }
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_X, Qt::ControlModifier);
    processEvents();
    EXPECT_EQ(s.paneText(), before);
    EXPECT_TRUE(s.window().isVisible());
}

TEST_F(RealChapters, DoubleClickSelectsTheWordUnderTheMouse) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
    QTextCursor at(pane->document());
    // "beginning" starts at offset 9 of "1 In the beginning", and 2 more puts the cursor inside
    // the word. The Latin-1 text has one byte for each character, so its offset also serves as a
    // position in the document.
    at.setPosition(static_cast<int>(s.paneText().find("beginning")) + 2);
    const QPoint word = pane->cursorRect(at).center();
    // The double-clicked word is looked up: BEGINNING is no head word, so the
    // dictionary window opens on it beside the nearest.
    MessageRecorder messages;
    // The double click opens a modal dialog and does not return until that closes, so the check of
    // the dialog's word is handed over to run while it is open. The rectangle from cursorRect is
    // in the viewport's coordinates, which is why the click goes there.
    whileModal([&] { QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, word); },
               [&](Dialog& d) { EXPECT_EQ(d.controlText(dd::Word), "beginning"); });
    processEvents();
    EXPECT_EQ(s.selectedText(), "beginning");
    EXPECT_TRUE(s.window().isVisible());
}

TEST_F(RealChapters, TabbingIntoThePaneKeepsTheVerseSelection) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    QWidget* pane = s.window().control(mw::TextPane);
    // The limit of 40 keys turns a pane that cannot be reached by Tab into a failed check instead
    // of an endless loop.
    for (int i = 0; i < 40 && s.focusWidget() != pane; ++i) {
        QTest::keyClick(s.focusWidget(), Qt::Key_Tab);
        processEvents();
    }
    ASSERT_EQ(s.focusWidget(), pane);
    EXPECT_EQ(s.selectedText(), "3 And God said, Let there be light: and there was light.");
}

// Crosses the border between two books in both directions. Either button leads to verse 1 of the
// chapter, also on the way back to Genesis 50, where verse 26 had been chosen.
TEST_F(RealChapters, NextFromTheLastChapterOfABookShowsChapterOneOfTheNext) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 50, 26);
    EXPECT_EQ(s.buttonText(mw::NextChapter), "Exodus 1");
    s.click(mw::NextChapter);
    EXPECT_EQ(s.labelText(mw::StatusText), "Exodus 1");
    EXPECT_EQ(s.selectedText().rfind("1 Now these are the names of the children of Israel", 0), 0u);
    EXPECT_EQ(s.buttonText(mw::PreviousChapter), "Genesis 50");
    // The reference row names what the pane shows after each button.
    EXPECT_EQ(s.comboText(mw::BookBox), "Exodus");
    // Numbers in the boxes are padded with spaces to three places: "  1", " 50", "150".
    EXPECT_EQ(s.comboText(mw::ChapterBox), "  1");
    EXPECT_EQ(s.comboText(mw::VerseBox), "  1");
    EXPECT_EQ(s.comboItems(mw::ChapterBox).size(), 41u);  // "Chp" and Exodus' 40
    s.click(mw::PreviousChapter);
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 50");
    EXPECT_EQ(s.selectedText().rfind("1 And Joseph fell upon his father's face", 0), 0u);
    EXPECT_EQ(s.comboText(mw::BookBox), "Genesis");
    EXPECT_EQ(s.comboText(mw::ChapterBox), " 50");
    EXPECT_EQ(s.comboText(mw::VerseBox), "  1");
    // The placeholder "Vse" and the 26 verses of Genesis 50.
    EXPECT_EQ(s.comboItems(mw::VerseBox).size(), 27u);
}

TEST_F(RealChapters, TheEndsOfTheBibleHaveNoButtonBeyondThem) {
    ReaderSession s(dir_);
    s.goTo("Revelation", 22, 21);
    EXPECT_EQ(s.labelText(mw::StatusText), "Revelation 22");
    EXPECT_FALSE(s.isEnabled(mw::NextChapter));
    EXPECT_EQ(s.buttonText(mw::NextChapter), "");
    EXPECT_EQ(s.buttonText(mw::PreviousChapter), "Revelation 21");
    // The button is disabled here, so the click must leave the last chapter in place.
    s.click(mw::NextChapter);
    EXPECT_EQ(s.labelText(mw::StatusText), "Revelation 22");
}

TEST_F(RealChapters, TheSearchedWordIsMarkedInTheChosenVerseOnly) {
    ReaderSession s(dir_);
    RefList found;
    // The search is made on the Bible directly, without the window's search fields; the verse
    // shown afterwards still has its words marked.
    s.app().getBible().searchWords(found, {"light"}, {}, false);
    ASSERT_FALSE(found.empty());
    s.goTo("Genesis", 1, 3);
    EXPECT_EQ(s.markedSelection(), "3 And God said, Let there be {light}: and there was {light}.");
    EXPECT_NE(s.paneText().find("4 And God saw the light, that it was good"), std::string::npos);
}

TEST_F(RealChapters, ChoosingAFoundVerseShowsItsChapter) {
    ReaderSession s(dir_);
    QListWidget* list = s.window().listBox(mw::FoundList);
    // Fills the list without a search, so the test depends on the two references alone: Genesis
    // 1:1 and Exodus 3:14.
    s.window().fillFoundList({Reference{1, 1, 1}, Reference{2, 3, 14}});
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    processEvents();
    EXPECT_EQ(s.labelText(mw::StatusText), "Exodus 3");
    EXPECT_EQ(s.selectedText().rfind("14 And God said unto Moses, I AM THAT I AM", 0), 0u);

    // A click on an entry shows it too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    processEvents();
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    EXPECT_EQ(s.selectedText().rfind("1 In the beginning God created", 0), 0u);
}

// The list sizes include the placeholder: 150 Psalms give 151 entries, the 176 verses of Psalm 119
// give 177, and the 8 of Psalm 3 give 9. A chapter that does not exist, 151, leaves the verse box
// with its placeholder alone, as does a book with no chapter chosen yet.
TEST_F(RealChapters, TheChapterAndVerseBoxesFollowTheBookAndChapter) {
    ReaderSession s(dir_);
    s.chooseBook("Psalms");
    std::vector<std::string> chapters = s.comboItems(mw::ChapterBox);
    ASSERT_EQ(chapters.size(), 151u);
    EXPECT_EQ(chapters[1], "  1");
    EXPECT_EQ(chapters[150], "150");
    EXPECT_EQ(s.comboItems(mw::VerseBox), std::vector<std::string>{"Vse"});

    s.chooseChapter(119);
    EXPECT_EQ(s.comboItems(mw::VerseBox).size(), 177u);
    // A typed chapter counts once the box loses the focus.
    s.typeInto(mw::ChapterBox, "3");
    EXPECT_EQ(s.comboItems(mw::VerseBox).size(), 9u);
    s.typeInto(mw::ChapterBox, "151");
    EXPECT_EQ(s.comboItems(mw::VerseBox), std::vector<std::string>{"Vse"});
    // A new book starts again from its placeholders.
    s.chooseBook("Jude");
    // The placeholder and Jude's single chapter.
    EXPECT_EQ(s.comboItems(mw::ChapterBox).size(), 2u);
    EXPECT_EQ(s.comboText(mw::VerseBox), "Vse");
}

struct InvalidCase {
    const char* chapter;  // typed into the chapter box ("" leaves "Chp")
    const char* verse;    // typed into the verse box ("" leaves "Vse")
    const char* message;
};

class InvalidReference : public RealChapters, public ::testing::WithParamInterface<InvalidCase> {};

// Shows Psalms 23 first, so there is a passage that a refused reference could wrongly replace. The
// recorder is created after that, which leaves it with the message of the refusal alone.
TEST_P(InvalidReference, IsRefusedWithItsMessageAndNothingShown) {
    ReaderSession s(dir_);
    s.goTo("Psalms", 23, 1);
    const std::string shown = s.paneText();
    MessageRecorder messages;
    s.chooseBook("Genesis");
    // Looks at the first character: an empty string means that the box is not touched and keeps
    // its placeholder.
    if (*GetParam().chapter) {
        s.typeInto(mw::ChapterBox, GetParam().chapter);
    }
    if (*GetParam().verse) {
        s.typeInto(mw::VerseBox, GetParam().verse);
    }
    s.click(IdOk);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, GetParam().message);
    EXPECT_EQ(messages.last().caption, "Versalume");
    EXPECT_EQ(messages.last().owner, static_cast<MessageOwner>(&s.window()));
    EXPECT_EQ(s.paneText(), shown);
    EXPECT_EQ(s.labelText(mw::StatusText), "Psalms 23");
}

// Genesis has 50 chapters and its first has 31 verses, so 51 and 32 are the first numbers past the
// end. Text that is no number, and an untouched placeholder, are read as 0. The large numbers must
// be refused and reported as typed: cut to 8 bits, 300 would become 44 and 259 would become 3,
// both of which exist in Genesis.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidReference,
    ::testing::Values(InvalidCase{"1", "0", "Genesis 1:0 is not a valid reference"},
                      InvalidCase{"", "", "Genesis 0:0 is not a valid reference"},
                      InvalidCase{"1", "32", "Genesis 1:32 is not a valid reference"},
                      InvalidCase{"51", "1", "Genesis 51:1 is not a valid reference"},
                      InvalidCase{"300", "1", "Genesis 300:1 is not a valid reference"},
                      InvalidCase{"1", "259", "Genesis 1:259 is not a valid reference"},
                      InvalidCase{"x", "1", "Genesis 0:1 is not a valid reference"},
                      // the verse box left at its placeholder: the verse as read
                      InvalidCase{"99", "", "Genesis 99:0 is not a valid reference"},
                      InvalidCase{"300", "", "Genesis 300:0 is not a valid reference"}));

// Choosing the placeholder "Book" means that no book is chosen. That is passed over in silence,
// unlike a book without a chapter, which is refused as 0:0.
TEST_F(RealChapters, OkWithNoBookChosenShowsNothingAndSaysNothing) {
    ReaderSession s(dir_);
    s.goTo("Psalms", 23, 1);
    const std::string shown = s.paneText();
    MessageRecorder messages;
    s.chooseBook("Book");
    s.click(IdOk);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(s.paneText(), shown);
    EXPECT_EQ(s.labelText(mw::StatusText), "Psalms 23");
}

// A missing verse counts as verse 1 if the chapter exists; with a chapter that does not, such as
// 99, the refusal names verse 0 instead.
TEST_F(RealChapters, ABookAndChapterWithoutAVerseShowTheChapterFromItsFirstVerse) {
    ReaderSession s(dir_);
    MessageRecorder messages;
    s.chooseBook("John");
    s.typeInto(mw::ChapterBox, "3");
    QTest::keyClick(s.window().comboBox(mw::ChapterBox), Qt::Key_Return);
    processEvents();
    // The text streamed after the check is evaluated if the check fails, so last() is not called
    // on an empty recorder.
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    EXPECT_EQ(s.labelText(mw::StatusText), "John 3");
    EXPECT_EQ(s.selectedText().rfind("1 There was a man of the Pharisees", 0), 0u);
    EXPECT_EQ(s.comboText(mw::VerseBox), "  1");
}

// Choosing the verse is enough to show it, without OK. The second choice stays in the same chapter
// and has to move the selection.
TEST_F(RealChapters, ChoosingAVerseInTheVerseBoxShowsIt) {
    ReaderSession s(dir_);
    MessageRecorder messages;
    s.chooseBook("Psalms");
    s.chooseChapter(23);
    s.chooseVerse(4);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(s.labelText(mw::StatusText), "Psalms 23");
    EXPECT_EQ(s.selectedText().rfind("4 Yea, though I walk", 0), 0u);
    s.chooseVerse(6);
    EXPECT_EQ(s.selectedText().rfind("6 Surely goodness and mercy", 0), 0u);
}

// ---- small data sets ----

TEST(FixtureChapters, TheCommentaryNeedsNoVerse) {
    FixtureDataSet data({smallCommentary("mhenry", "Matthew Henry's Concise Commentary")});
    ReaderSession s(data.dir());
    MessageRecorder messages;
    s.chooseBook("Genesis");
    s.chooseChapter(1);
    s.click(IdOk);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(s.paneText(), "The first verse of the Bible gives a satisfying account.");
    EXPECT_EQ(s.selectedText(), "");
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    EXPECT_EQ(s.buttonText(mw::NextChapter), "Genesis 2");
}

TEST(FixtureChapters, AChapterTheVersionLacksIsRefusedAndThePassageShownStays) {
    FixtureDataSet data({newTestamentOnly("weymouth", "Weymouth New Testament")});
    ReaderSession s(data.dir());
    s.goTo("Matthew", 1, 2);
    ASSERT_EQ(s.labelText(mw::StatusText), "Matthew 1");
    const std::string pane = s.paneText();
    const std::string next = s.buttonText(mw::NextChapter);
    ASSERT_NE(pane, "");
    MessageRecorder messages;
    // Called on the window directly, because the book box of this version offers no Genesis to
    // choose.
    s.window().showChapter(Reference{1, 1, 1});
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text,
              "Weymouth New Testament does not have Genesis 1: it has only the book Matthew");
    EXPECT_EQ(s.paneText(), pane);
    EXPECT_EQ(s.labelText(mw::StatusText), "Matthew 1");
    EXPECT_EQ(s.buttonText(mw::NextChapter), next);
    EXPECT_EQ(s.comboItems(mw::BookBox), (std::vector<std::string>{"Book", "Matthew"}));
    EXPECT_EQ(s.comboText(mw::BookBox), "Matthew");
    // The box holds the number padded with spaces, so it is compared as a number.
    EXPECT_EQ(typedNumber(s.comboText(mw::VerseBox)), 2);
    Reference current;
    ASSERT_TRUE(s.window().getCurrentReference(current));
    // Matthew keeps its number in the whole Bible, 40, even where it is the one book present.
    EXPECT_EQ(current, (Reference{40, 1, 2}));
}

TEST(DamagedText, AnEmptiedTextFileIsNamedAndTheReaderGoesOn) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    // The file is emptied before the reader opens it, while the version's other files stay whole,
    // so books and chapters can still be chosen and the damage is met on reading the text.
    std::filesystem::resize_file(data.dir() + "/kjv.ref", 0);
    // Created before the session, so that a message shown while the reader starts is recorded too
    // and not put on the screen.
    MessageRecorder recorder;
    ReaderSession s(data.dir());
    s.goTo("Genesis", 1, 3);
    ASSERT_FALSE(recorder.empty());
    EXPECT_EQ(recorder.last().text,
              data.dir() + "/kjv.ref is damaged: the text of Genesis 1 lies past its end");
    EXPECT_EQ(recorder.last().style, mb::Ok | mb::IconExclamation);
    EXPECT_EQ(s.paneText(), "");
    // Each command that meets the damage says so; none says a chapter is missing.
    processEvents();
    // Clears what the first visit reported once pending events are done, so the count of 1 belongs
    // to Exodus 2 alone.
    recorder.clear();
    s.goTo("Exodus", 2, 1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.last().text,
              data.dir() + "/kjv.ref is damaged: the text of Exodus 2 lies past its end");
    for (const auto& m : recorder.messages()) {
        EXPECT_EQ(m.text.find("does not have"), std::string::npos);
    }
    EXPECT_TRUE(s.window().isVisible());
}

}  // namespace
