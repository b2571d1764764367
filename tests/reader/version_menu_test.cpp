// The Version menu on the real data set: what a switch shows again, what it
// enables and disables, what it keeps, and the menu's check mark.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "common/messages.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_checks.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the reader's main window through a ReaderSession as a user would: go to a passage,
// trigger a version item or its key, then compare the status text, pane, boxes and buttons with
// what that version should show. A MessageRecorder is set up before the step under test, so the
// messages a switch gives can be counted and read. The small helpers wait for events after each
// action, and the checks that follow rely on this. The last test brings its own data set with a
// single Bible instead of using the real one.
class VersionMenu : public RealDataTest {};

// Collects every checked id rather than stopping at the first, so comparing with a one-element
// list fails both when no item is marked and when two are. The walk needs the ids from CmdKjv to
// CmdMhenry to be consecutive.
std::vector<int> checkedVersionItems(MainWindow& w) {
    std::vector<int> checked;
    for (int id = mw::CmdKjv; id <= mw::CmdMhenry; ++id) {
        if (w.isMenuItemChecked(id)) {
            checked.push_back(id);
        }
    }
    return checked;
}

// The item as a user chooses it from the open menu.
void chooseMenuItem(MainWindow& w, int id) {
    w.menuAction(id)->trigger();
    // Lets events the switch has queued run before the caller looks at the window.
    processEvents();
}

// A key pressed where the keyboard focus is, as the user presses it.
void press(ReaderSession& s, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Qt gives null when no widget has the focus; the key then goes to the window itself.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &s.window(), key, modifiers);
    processEvents();
}

// The passage shown: the status text and the selected verse's number.
std::string shown(ReaderSession& s) {
    // The selected line starts with its verse number, so "4 Yea, though" under the status "Psalms
    // 23" gives "Psalms 23:4". With no space in the line, find gives npos and the whole text is
    // kept.
    std::string verse = s.selectedText();
    verse = verse.substr(0, verse.find(' '));
    return s.labelText(mw::StatusText) + ":" + verse;
}

TEST_F(VersionMenu, WeymouthLacksGenesisAndShowsItsFirstChapterInstead) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    // Makes sure a passage was on show before the switch, so the later checks see a real change.
    ASSERT_NE(s.paneText(), "");
    MessageRecorder messages;
    chooseMenuItem(s.window(), mw::CmdWeymouth);

    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text,
              "Weymouth New Testament in Modern Speech does not have Genesis 1: it has the New "
              "Testament only");
    // The nearest passage the version has: its first chapter, in the pane,
    // the status, the chapter buttons and the reference row.
    EXPECT_EQ(shown(s), "Matthew 1:1");
    EXPECT_NE(s.paneText().find("Abraham"), std::string::npos);
    // Matthew 1 is the first chapter this version has, so there is nothing before it to go back
    // to.
    EXPECT_FALSE(s.isEnabled(mw::PreviousChapter));
    EXPECT_EQ(s.buttonText(mw::NextChapter), "Matthew 2");
    const std::vector<std::string> books = s.comboItems(mw::BookBox);
    // The heading "Book" and the 27 books of the New Testament.
    ASSERT_EQ(books.size(), 28u);
    EXPECT_EQ(books[0], "Book");
    EXPECT_EQ(books[1], "Matthew");
    EXPECT_EQ(books.back(), "Revelation");
    EXPECT_EQ(s.comboText(mw::BookBox), "Matthew");
    // One entry more than Matthew's 28 chapters, as the book box has one more than its books.
    EXPECT_EQ(s.comboItems(mw::ChapterBox).size(), 29u);
    Reference current;
    ASSERT_TRUE(s.window().getCurrentReference(current));
    // Books keep their number in the whole Bible, so Matthew is 40 even where it is the first
    // book.
    EXPECT_EQ(current, (Reference{40, 1, 1}));

    EXPECT_NE(fromQt(s.window().windowTitle()).find("Weymouth New Testament"), std::string::npos);
    EXPECT_EQ(checkedVersionItems(s.window()), std::vector<int>{mw::CmdWeymouth});
    EXPECT_EQ(s.focusWidget(), s.window().control(mw::FoundList));
}

TEST_F(VersionMenu, ASwitchToAVersionWithoutThePlaceAndBackShowsThePlaceAgain) {
    ReaderSession s(dir_);
    s.goTo("Psalms", 23, 4);
    MessageRecorder messages;
    // The way out is by key and the way back by menu, so both routes to a switch are used.
    press(s, Qt::Key_W, Qt::ControlModifier);  // Weymouth
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text,
              "Weymouth New Testament in Modern Speech does not have Psalms 23: it has the New "
              "Testament only");
    EXPECT_EQ(shown(s), "Matthew 1:1");
    messages.clear();
    chooseMenuItem(s.window(), mw::CmdKjv);
    // The text after << is evaluated only when the check fails, so last() is not called on an
    // empty recorder.
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    EXPECT_EQ(shown(s), "Psalms 23:4");
    EXPECT_EQ(s.comboText(mw::BookBox), "Psalms");
    EXPECT_EQ(typedNumber(s.comboText(mw::VerseBox)), 4);
}

TEST_F(VersionMenu, ThePlaceMovesOnlyWhereTheUserGoes) {
    ReaderSession s(dir_);
    s.goTo("Psalms", 23, 4);
    MessageRecorder messages;
    chooseMenuItem(s.window(), mw::CmdWeymouth);
    // Going somewhere in the New Testament makes that the place.
    s.goTo("John", 3, 16);
    chooseMenuItem(s.window(), mw::CmdKjv);
    EXPECT_EQ(shown(s), "John 3:16");
    // The one message belongs to the switch away from Psalms 23. John 3:16 is in both versions, so
    // going back adds none.
    EXPECT_EQ(messages.messages().size(), 1u);
}

TEST_F(VersionMenu, TheNextStartShowsThePassageLastShown) {
    // Closing in the version that lacks the place saves what it showed;
    // closing after the switch back saves the place.
    struct Case {
        // Chosen in this order before the window is closed.
        std::vector<int> switches;
        const char* version;
        const char* passage;
    };
    for (const Case& c : {Case{{mw::CmdWeymouth}, "Weymouth", "Matthew 1:1"},
                          Case{{mw::CmdWeymouth, mw::CmdKjv}, "Authorized", "Psalms 23:4"}}) {
        SCOPED_TRACE(c.passage);
        TempDir settings;
        {
            // Both sessions get the same settings directory, which is how the second learns what
            // the first saved. It is new for each case, so the first case's passage can't reach
            // the second. The inner block ends the first session before the next one starts.
            ReaderSession first(dir_, {}, settings.path());
            first.goTo("Psalms", 23, 4);
            MessageRecorder messages;
            for (int id : c.switches) {
                chooseMenuItem(first.window(), id);
            }
            first.window().close();
        }
        ReaderSession next(dir_, {}, settings.path());
        EXPECT_NE(fromQt(next.window().windowTitle()).find(c.version), std::string::npos)
            << fromQt(next.window().windowTitle());
        EXPECT_EQ(shown(next), c.passage);
        next.window().close();
    }
}

TEST_F(VersionMenu, ASwitchShowsTheChapterAgainInTheNewVersion) {
    ReaderSession s(dir_);
    s.goTo("Psalms", 119, 105);
    MessageRecorder messages;
    chooseMenuItem(s.window(), mw::CmdDarby);
    EXPECT_TRUE(messages.empty());
    std::string verse;
    Reference ref{19, 119, 105};
    ASSERT_TRUE(s.window().getBible().getVerse(verse, ref));
    // getVerse writes the reference in front of the text, so "Psalms 119:" is put before the
    // selection to compare them. The verse is read from the Bible now open, so a line left over
    // from the former version would not match.
    EXPECT_EQ(s.window().getBible().displayName(), "1890 Darby Translation");
    // The selection is the verse's line, its number first.
    EXPECT_EQ("Psalms 119:" + s.selectedText(), verse);
    EXPECT_EQ(s.labelText(mw::StatusText), "Psalms 119");
    EXPECT_EQ(s.buttonText(mw::NextChapter), "Psalms 120");
    EXPECT_EQ(checkedVersionItems(s.window()), std::vector<int>{mw::CmdDarby});
}

TEST_F(VersionMenu, TheCommentaryDisablesTheSearchInputsAndABibleEnablesThemAgain) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    QTest::keyClicks(w.lineEdit(mw::FirstWord), "light");
    QTest::keyClicks(w.lineEdit(mw::SecondWord), "dark");
    w.setControlText(mw::PhraseField, "let there be");
    const std::vector<int> inputs = {mw::FirstWord,   mw::SecondWord,  mw::WordsLabel,
                                     mw::RadioAnd,    mw::RadioOr,     mw::RadioAndNot,
                                     mw::PhraseField, mw::PhraseLabel, mw::VerseBox};
    const std::vector<int> topicItems = {mw::CmdInsertTopic, mw::CmdRenameTopic, mw::CmdDeleteTopic,
                                         mw::CmdInsertVerse, mw::CmdDeleteVerse};

    chooseMenuItem(w, mw::CmdMhenry);
    ASSERT_TRUE(w.getBible().isCommentary());
    for (int id : inputs) {
        EXPECT_FALSE(s.isEnabled(id)) << id;
    }
    for (int id : topicItems) {
        EXPECT_FALSE(w.isMenuItemEnabled(id)) << id;
    }
    EXPECT_EQ(w.controlText(mw::FirstWord), "");
    EXPECT_EQ(w.controlText(mw::SecondWord), "");
    EXPECT_EQ(w.controlText(mw::PhraseField), "");
    // A greyed command's key does nothing either.
    MessageRecorder messages;
    // The key goes straight to the list, which would have taken it as a command had the item been
    // enabled.
    QTest::keyClick(w.control(mw::FoundList), Qt::Key_S, Qt::ControlModifier);
    processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    chooseMenuItem(w, mw::CmdKjv);
    for (int id : inputs) {
        EXPECT_TRUE(s.isEnabled(id)) << id;
    }
    for (int id : topicItems) {
        EXPECT_TRUE(w.isMenuItemEnabled(id)) << id;
    }
    // The fields can be used again, but what was typed before the commentary was opened does not
    // come back.
    EXPECT_EQ(w.controlText(mw::FirstWord), "");
    EXPECT_EQ(w.controlText(mw::PhraseField), "");
    EXPECT_TRUE(messages.empty());
}

TEST_F(VersionMenu, ASwitchBetweenBiblesKeepsTheInputsTheListAndTheRange) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    w.setControlText(mw::FirstWord, "light");
    w.checkRadioButton(mw::RadioAnd, mw::RadioAndNot, mw::RadioAndNot);
    // The New Testament as the range, as the Search menu leaves it.
    w.getBible().excludeAllBooks();
    for (int book = 40; book <= 66; ++book) {
        w.getBible().includeBook(book);
    }
    w.setControlText(mw::RadioRange, "New Testament");
    w.setCurrentSelection(mw::TopicBox, 3);
    // Remembered as text, so the later check is that the same topic is chosen, whatever its row.
    const std::string topic = s.comboText(mw::TopicBox);
    w.fillFoundList({Reference{1, 1, 3}, Reference{43, 3, 16}});
    w.setControlText(mw::FoundCount, "2");

    chooseMenuItem(w, mw::CmdYoungs);
    ASSERT_EQ(w.getBible().displayName(), "1898 Young's Literal Translation");
    EXPECT_EQ(w.controlText(mw::FirstWord), "light");
    EXPECT_TRUE(w.isChecked(mw::RadioAndNot));
    EXPECT_EQ(s.buttonText(mw::RadioRange), "New Testament");
    // The switch opens another version, so the flags must have been carried over to it: Genesis
    // stays out and Matthew stays in.
    EXPECT_FALSE(w.getBible().isBookIncluded(1));
    EXPECT_TRUE(w.getBible().isBookIncluded(40));
    EXPECT_EQ(s.comboText(mw::TopicBox), topic);
    EXPECT_EQ(s.labelText(mw::FoundCount), "2");
    ASSERT_EQ(w.itemCount(mw::FoundList), 2);

    // An entry of the list opens its verse in the version now open.
    w.listBox(mw::FoundList)->setCurrentRow(1);
    processEvents();
    std::string verse;
    ASSERT_TRUE(w.getBible().getVerse(verse, Reference{43, 3, 16}));
    EXPECT_EQ("John 3:" + s.selectedText(), verse);
    EXPECT_EQ(s.labelText(mw::StatusText), "John 3");

    // A phrase (which empties the words as it is typed) is kept as well.
    w.setControlText(mw::PhraseField, "in the beginning");
    chooseMenuItem(w, mw::CmdDarby);
    EXPECT_EQ(w.controlText(mw::PhraseField), "in the beginning");
}

TEST_F(VersionMenu, ChoosingTheCheckedItemAgainKeepsItsMark) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    chooseMenuItem(w, mw::CmdKjv);
    EXPECT_EQ(checkedVersionItems(w), std::vector<int>{mw::CmdKjv});
    chooseMenuItem(w, mw::CmdDarby);
    // Triggering a checkable QAction by itself flips its mark, so a second choice of the same item
    // could clear it. The window has to end with the mark set.
    chooseMenuItem(w, mw::CmdDarby);
    EXPECT_EQ(checkedVersionItems(w), std::vector<int>{mw::CmdDarby});
    EXPECT_EQ(w.getBible().displayName(), "1890 Darby Translation");
}

TEST(VersionMenuFixture, TheKeyOfAVersionNotInstalledDoesNothing) {
    // Only the one Bible is installed, which is what leaves the Darby item disabled.
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    ReaderSession s(data.dir());
    MainWindow& w = s.window();
    s.goTo("Genesis", 1, 3);
    ASSERT_FALSE(w.isMenuItemEnabled(mw::CmdDarby));
    MessageRecorder messages;
    QTest::keyClick(w.control(mw::FoundList), Qt::Key_D, Qt::ControlModifier);
    // Sends the command without going through the menu item or its key, so the disabled item alone
    // can't stop it; the window must ignore the command itself.
    w.sendCommand(mw::CmdDarby);
    processEvents();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w.getBible().displayName(), "Authorized Version");
    EXPECT_EQ(checkedVersionItems(w), std::vector<int>{mw::CmdKjv});
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
}

}  // namespace
