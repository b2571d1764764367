// The main window at start, its menu and keys, and how it closes, driven by
// control id as a user would drive it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "common/messages.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/main_window_ids.h"
#include "tests/reader/reader_fixture.h"

namespace {

// Each test starts its own ReaderSession over a data directory and then asks the window for its
// state, mostly by control or command id. The tests on this fixture use the real data set in dir_,
// so literal expectations such as 67 entries in the book list hold only for that data. The last
// test builds a small data set with a single Bible instead. One test runs the application's event
// loop itself and closes the window from a timer, because a window can end only a loop that is
// already running.
class MainWindowStart : public RealDataTest {};

TEST_F(MainWindowStart, MenuHoldsEveryItemInOrder) {
    ReaderSession s(dir_);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"&File",
         {"&Print...\tCtrl+P", "Print Pre&view...", "P&rint setup...", "", "E&xit\tAlt+X"}},
        {"&Edit", {"&Copy...", "&Append..."}},
        {"V&iew",
         {"Zoom &In\tCtrl++", "Zoom &Out\tCtrl+-", "&Normal Size\tCtrl+0", "",
          "&Compare Versions\tCtrl+Shift+C", "&Side by Side\tCtrl+Shift+S", "&Hits per Book"}},
        {"&Go",
         {"&Go to Reference\tCtrl+L", "", "&Next Chapter\tAlt+PgDown",
          "&Previous Chapter\tAlt+PgUp", "", "&Back\tAlt+Left", "&Forward\tAlt+Right"}},
        {"&Search",
         {"&All Books", "&Specific Books...", "&Old Testament", "&New Testament", "&Pentateuch",
          "Old Testament &History", "Po&etry", "Ma&jor Prophets", "&Minor Prophets",
          "New Testament H&istory", "Paul's &Letters", "&General Epistles"}},
        {"&Topics",
         {"&Insert Topic...", "&Rename topic...", "&Delete topic...", "",
          "In&sert verse...\tCtrl+S", "De&lete verse..."}},
        {"&Version",
         {"&Authorized Version\tCtrl+A", "1890 &Darby Translation\tCtrl+D",
          "1898 &Young's Literal Translation\tCtrl+Y",
          "&Weymouth New Testament in Modern Speech\tCtrl+W",
          "&Matthew Henry's Concise Commentary\tCtrl+M",
          "Easton's 1897 Bible Dictionary (or Double Click)\tCtrl+E", "", "Add a &Translation..."}},
        {"&Help", {"&How To...\tF1", "&About..."}},
    };
    const QList<QAction*> popups = s.window().menuBar()->actions();
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(fromQt(popups[p]->text()), expected[p].first);
        std::vector<std::string> items;
        for (QAction* item : popups[p]->menu()->actions()) {
            // The key after a tab is the item's shortcut, shown beside its words.
            std::string shown = fromQt(item->text());
            if (!item->shortcut().isEmpty()) {
                shown += "\t" + item->shortcut().toString(QKeySequence::PortableText).toStdString();
            }
            items.push_back(item->isSeparator() ? "" : shown);
        }
        EXPECT_EQ(items, expected[p].second) << expected[p].first;
    }
}

TEST_F(MainWindowStart, ItemsAndControlsStartInTheirStates) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    // The first start shows Genesis 1, so Copy and Print can be had at once.
    for (int id : {mw::CmdAppend, mw::CmdBack, mw::CmdForward}) {
        EXPECT_FALSE(w.isMenuItemEnabled(id)) << id;
    }
    for (int id : {mw::CmdCopy, mw::CmdPrint, mw::CmdGoTo, mw::CmdNextChapterKey}) {
        EXPECT_TRUE(w.isMenuItemEnabled(id)) << id;
    }
    for (int id : {mw::CmdKjv, mw::CmdDarby, mw::CmdYoungs, mw::CmdWeymouth, mw::CmdMhenry,
                   mw::CmdDictionary, mw::CmdPrintSetup, mw::CmdInsertTopic, mw::CmdDeleteVerse,
                   mw::CmdAllBooks, mw::CmdExit}) {
        EXPECT_TRUE(w.isMenuItemEnabled(id)) << id;
    }
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdKjv));
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdDarby));
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdAllBooks));
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdSpecificBooks));

    EXPECT_EQ(fromQt(w.button(mw::RadioRange)->text()), "All Books");
    EXPECT_TRUE(w.isChecked(mw::RadioRange));
    EXPECT_FALSE(s.isEnabled(mw::RadioFound));
    EXPECT_TRUE(w.isChecked(mw::RadioOr));
    EXPECT_FALSE(w.isChecked(mw::RadioAnd));

    const std::vector<std::string> books = s.comboItems(mw::BookBox);
    ASSERT_EQ(books.size(), 67u);
    EXPECT_EQ(books.front(), "Book");
    EXPECT_EQ(books[1], "Genesis");
    EXPECT_EQ(books.back(), "Revelation");
    // The reference row names the passage shown.
    EXPECT_EQ(s.comboText(mw::BookBox), "Genesis");
    EXPECT_EQ(s.comboItems(mw::ChapterBox).size(), 51u);  // "Chp" and 50 chapters
    EXPECT_EQ(s.comboText(mw::ChapterBox), "  1");
    EXPECT_EQ(s.comboItems(mw::VerseBox).size(), 32u);
    EXPECT_EQ(s.comboText(mw::VerseBox), "  1");
    // The topic list's first line, " All Topics", sorts first by its leading blank.
    EXPECT_EQ(s.comboText(mw::TopicBox), " All Topics");

    EXPECT_EQ(s.paneText().rfind("1 In the beginning God created", 0), 0u);
    EXPECT_EQ(s.selectedText(), "1 In the beginning God created the heaven and the earth.");
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    EXPECT_NE(fromQt(w.windowTitle()).find("Authorized Version"), std::string::npos);
    EXPECT_EQ(s.focusWidget(), w.control(mw::FirstWord));
    EXPECT_FALSE(w.windowIcon().isNull());
    // The store's own messages are owned by the window from now on.
    EXPECT_EQ(mainOwner(), static_cast<MessageOwner>(&w));
}

// The controls whose label does not say what they do tell it, with their keys,
// when the mouse rests on them.
TEST_F(MainWindowStart, ControlsThatTheirLabelsDoNotExplainHaveTooltips) {
    ReaderSession s(dir_);
    const struct {
        int id;
        const char* says;
    } cases[] = {
        {mw::RadioRange, "Search these books"},
        {mw::RadioFound, "verses the last search found"},
        {mw::PreviousChapter, "Alt+Page Up"},
        {mw::NextChapter, "Alt+Page Down"},
        {IdOk, "or search (Enter)"},
        {mw::StatusText, "Ctrl+L"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(s.window().control(c.id), nullptr) << c.id;
        EXPECT_TRUE(s.window().control(c.id)->toolTip().contains(c.says))
            << c.id << ": " << fromQt(s.window().control(c.id)->toolTip());
    }
}

// "Ctrl+L: go to" at the right end of the status text while the centred
// chapter name has room beside it, and the key does what it says.
TEST_F(MainWindowStart, TheStatusTextShowsTheGoToKeyWhereItFits) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("2 Thessalonians", 3, 1);  // the longest name
    auto* hint = w.findChild<QLabel*>("goToHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Ctrl+L: go to");
    QLabel* status = w.label(mw::StatusText);
    auto clearOfTheName = [&] {
        const QRect frame = w.control(mw::StatusFrame)->geometry();
        const int nameWidth = status->fontMetrics().horizontalAdvance(status->text());
        return frame.contains(hint->geometry()) &&
               hint->geometry().left() > frame.center().x() + nameWidth / 2;
    };
    w.showNormal();
    w.resize(1200, 800);
    processEvents();
    EXPECT_TRUE(hint->isVisible()) << fromQt(status->text());
    EXPECT_TRUE(clearOfTheName());
    // A status that also names the scope of the next search keeps its room.
    w.setControlText(mw::FirstWord, "grace");
    s.click(IdOk);
    s.goTo("2 Thessalonians", 3, 1);
    s.click(mw::RadioFound);
    processEvents();
    ASSERT_TRUE(status->text().contains("found")) << fromQt(status->text());
    EXPECT_TRUE(!hint->isVisible() || clearOfTheName());
    w.checkRadioButton(mw::RadioRange, mw::RadioFound, mw::RadioRange);
    // The status is painted, then the hint placed for it.
    for (int i = 0; i < 3; ++i) {
        processEvents();
    }
    EXPECT_TRUE(hint->isVisible()) << fromQt(status->text());
    // The smallest window has no room for it.
    w.resize(w.minimumSize());
    processEvents();
    EXPECT_FALSE(hint->isVisible());
    QTest::keyClick(w.textPane(mw::TextPane), Qt::Key_L, Qt::ControlModifier);
    processEvents();
    EXPECT_TRUE(w.isGoToFieldOpen());
}

TEST_F(MainWindowStart, WordFieldsTakeThirtyCharactersAndThePhraseTwoHundredFiftyFive) {
    ReaderSession s(dir_);
    // This field is tested by typing: of 40 keystrokes 30 must stay. The other two fields are only
    // asked for their limit.
    QLineEdit* word = s.window().lineEdit(mw::FirstWord);
    QTest::keyClicks(word, QString(40, u'a'));
    EXPECT_EQ(word->text().size(), 30);
    EXPECT_EQ(s.window().lineEdit(mw::SecondWord)->maxLength(), 30);
    EXPECT_EQ(s.window().lineEdit(mw::PhraseField)->maxLength(), 255);
}

TEST_F(MainWindowStart, ResOptionInCapitalsChoosesTheLargeTemplate) {
    ReaderSession s(dir_, {"/RES=HIGH"});
    EXPECT_EQ(s.window().dialogTemplate().name, "1024BY768");
    // The first session is still alive here, so each window must keep the template chosen by its
    // own option.
    ReaderSession low(dir_, {"/res=low"});
    EXPECT_EQ(low.window().dialogTemplate().name, "640BY480");
}

// Each way of closing the window (tests/reader/keys_test.cpp) hides it, which
// ends the program's event loop.
TEST_F(MainWindowStart, ClosingTheWindowEndsTheEventLoop) {
    ReaderSession s(dir_);
    bool timedOut = false;
    QObject guard;  // takes the timers with it when the test ends
    // A delay of 0 holds the key back until exec() handles events. Pressed before that, it would
    // close the window with no loop running, and exec() would then wait for the second timer.
    QTimer::singleShot(0, &guard,
                       [&] { QTest::keyClick(&s.window(), Qt::Key_X, Qt::AltModifier); });
    // If closing does not end the loop, this ends it after ten seconds, so the test fails instead
    // of hanging. guard is declared after timedOut and s and so is destroyed before them, which
    // keeps a late timer from touching dead locals.
    QTimer::singleShot(10000, &guard, [&] {
        timedOut = true;
        QApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(s.window().isVisible());
}

TEST(MainWindowFixture, GreysTheItemsOfMissingVersionsAndTheDictionary) {
    // The only Bible in this set is Darby's, and there is no dictionary.
    FixtureDataSet data({smallBible("darby", "1890 Darby Translation")});
    ReaderSession s(data.dir());
    MainWindow& w = s.window();
    EXPECT_TRUE(w.isMenuItemEnabled(mw::CmdDarby));
    // The Authorized Version is checked at the start on the real data. Without it, the mark must
    // move to the version that is there.
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdDarby));
    for (int id : {mw::CmdKjv, mw::CmdYoungs, mw::CmdWeymouth, mw::CmdMhenry, mw::CmdDictionary}) {
        EXPECT_FALSE(w.isMenuItemEnabled(id)) << id;
        EXPECT_FALSE(w.isMenuItemChecked(id)) << id;
    }
}

}  // namespace
