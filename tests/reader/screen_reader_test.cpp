// What a screen reader is told while the user reads: the reference boxes by
// their names with the choice as value, the caret at the start of the verse
// chosen, and a new chapter or version in the window's name.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <utility>

#include "platform/accessibility.h"
#include "platform/text_form.h"
#include "reader/main_window_ids.h"
#include "tests/reader/reader_fixture.h"

namespace {

// Drives the reader's main window through a ReaderSession and reads back what Qt's accessibility
// interfaces and the text pane's cursor report. Some tests compare names, values and roles after
// an action. Others hook counters to signals or Show events, because repeated news leaves no trace
// in the final state. A counter is attached only after the session stands at a known passage, so
// that it counts the step under test and not the way there.
class ScreenReader : public RealDataTest {};

// Counts the Show events of a widget.
class ShowCounter : public QObject {
  public:
    // Qt drops the filter when this object is destroyed, so the counter may go before the widget.
    // The int is held by reference and must outlive the counter.
    ShowCounter(QWidget* widget, int& shown) : shown_(shown) { widget->installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a Show event and 0 for another. Returning false afterwards
        // passes the event on, so counting leaves the widget's behaviour alone.
        shown_ += event->type() == QEvent::Show;
        return false;
    }

  private:
    int& shown_;
};

// Qt keeps the interface in its own cache, so callers must not delete it.
QAccessibleInterface* accessibleOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

TEST_F(ScreenReader, EachReferenceBoxIsNamedForWhatItIsAndHoldsTheChoiceAsItsValue) {
    ReaderSession s(dir_);
    s.chooseBook("2 Peter");
    s.chooseChapter(3);
    s.chooseVerse(9);
    struct Case {
        int id;
        QString name;
        QString value;
    };
    for (const Case& c :
         {Case{mw::BookBox, "Specific Verse:", "2 Peter"}, Case{mw::ChapterBox, "Chapter", "3"},
          Case{mw::VerseBox, "Verse", "9"}, Case{mw::TopicBox, "by Topic:", "All Topics"}}) {
        QAccessibleInterface* box = accessibleOf(s.window().control(c.id));
        EXPECT_EQ(box->text(QAccessible::Name), c.name) << c.id;
        // Trimmed because the boxes pad their entries with blanks: a chapter stands as "  2" and
        // the topic as " All Topics".
        EXPECT_EQ(box->text(QAccessible::Value).trimmed(), c.value) << c.id;
    }
}

TEST_F(ScreenReader, TheCaretStandsAtTheStartOfTheSelectedVerse) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    const QTextCursor caret = s.window().textPane(mw::TextPane)->textCursor();
    EXPECT_EQ(s.selectedText(), "3 And God said, Let there be light: and there was light.");
    // The position is the moving end of the selection, so the verse has to be selected backwards,
    // from its end to its start. The next check rules out an empty selection, where start and end
    // are equal and this one would pass.
    EXPECT_EQ(caret.position(), caret.selectionStart());
    EXPECT_LT(caret.position(), caret.selectionEnd());
}

TEST_F(ScreenReader, AnotherVerseOfTheChapterMovesOnlyTheSelection) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
    int textChanges = 0;
    QObject::connect(pane, &QPlainTextEdit::textChanged, [&textChanges] { ++textChanges; });
    s.goTo("Genesis", 1, 5);
    EXPECT_EQ(textChanges, 0);
    EXPECT_EQ(s.selectedText().rfind("5 And God called the light Day", 0), 0u);
    // A new chapter must trip the same counter. Otherwise the zero above could come from a
    // connection that never fires.
    s.goTo("Genesis", 2, 1);
    EXPECT_GT(textChanges, 0);
    EXPECT_EQ(s.selectedText().rfind("1 Thus the heavens and the earth were finished", 0), 0u);
}

TEST_F(ScreenReader, TheNextChapterRefillsNoBoxThatHoldsItsItemsAlready) {
    // Every item put into a box is news to a screen reader; a flood of it drowns
    // the new chapter's name.
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    int booksChanged = 0;
    int chaptersChanged = 0;
    for (auto [id, count] :
         {std::pair{mw::BookBox, &booksChanged}, std::pair{mw::ChapterBox, &chaptersChanged}}) {
        // The model is watched because a box emptied and filled again with the same items would
        // look unchanged afterwards.
        QAbstractItemModel* items = s.window().comboBox(id)->model();
        QObject::connect(items, &QAbstractItemModel::rowsInserted, [count] { ++*count; });
        QObject::connect(items, &QAbstractItemModel::rowsRemoved, [count] { ++*count; });
    }
    s.window().sendCommand(mw::CmdNextChapterKey);
    // The status and the chapter box show that the command did move on, so the zero counts below
    // do not come from a command that did nothing.
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 2");
    EXPECT_EQ(s.comboText(mw::ChapterBox), "  2");
    EXPECT_EQ(booksChanged, 0);
    EXPECT_EQ(chaptersChanged, 0);
}

TEST_F(ScreenReader, TheWindowsNameSaysTheChapterAndTheVersionShown) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    // Fetched once and asked again after each step, so the name has to follow the window.
    QAccessibleInterface* window = accessibleOf(&w);
    s.goTo("Genesis", 1, 3);
    const QString caption = w.windowTitle();
    EXPECT_TRUE(caption.contains("Authorized Version"));
    EXPECT_EQ(window->text(QAccessible::Name), "Genesis 1 - " + caption);
    EXPECT_EQ(window->role(), QAccessible::Window);
    // Another verse is no new place; the next chapter is.
    s.goTo("Genesis", 1, 7);
    EXPECT_EQ(window->text(QAccessible::Name), "Genesis 1 - " + caption);
    w.sendCommand(mw::CmdNextChapterKey);
    EXPECT_EQ(window->text(QAccessible::Name), "Genesis 2 - " + caption);
    if (w.isMenuItemEnabled(mw::CmdDarby)) {
        w.sendCommand(mw::CmdDarby);
        EXPECT_TRUE(window->text(QAccessible::Name).startsWith("Genesis 2 - "));
        EXPECT_TRUE(window->text(QAccessible::Name).contains("Darby"));
    }
}

TEST_F(ScreenReader, ANewChapterOrVersionIsAnnouncedOnce) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("Genesis", 1, 3);
    QWidget* status = w.control(mw::StatusText);
    QAccessibleInterface* notification = accessibleOf(status);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    // A screen reader says a notification each time it is shown.
    int shown = 0;
    ShowCounter counter(status, shown);
    auto announced = [&] {
        // The announcement may come late, so the count is read only when none is pending. The
        // exchange hands back the count and sets it to 0 for the next step.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !announcementPending(status); }, 10000));
        return std::exchange(shown, 0);
    };
    // Throws away what the way to Genesis 1 announced.
    announced();
    struct Case {
        const char* what;
        std::function<void()> act;
        int announced;
        const char* heard;
    };
    // The order matters, since each case starts where the one before ended: Genesis 2 holds for
    // three cases, and the last goes from 2 to 4. Its two commands are sent without a wait between
    // them and must merge into one announcement, of the later chapter.
    const Case cases[] = {
        {"the next chapter", [&] { w.sendCommand(mw::CmdNextChapterKey); }, 1, "Genesis 2"},
        {"another verse", [&] { s.goTo("Genesis", 2, 4); }, 0, "Genesis 2"},
        {"the same chapter", [&] { s.goTo("Genesis", 2, 1); }, 0, "Genesis 2"},
        {"two chapters in a row",
         [&] {
             w.sendCommand(mw::CmdNextChapterKey);
             w.sendCommand(mw::CmdNextChapterKey);
         },
         1, "Genesis 4"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(announced(), c.announced) << c.what;
        EXPECT_EQ(notification->text(QAccessible::Name), c.heard) << c.what;
    }
    // A version switch changes the window's name twice and is heard once.
    if (w.isMenuItemEnabled(mw::CmdDarby)) {
        w.sendCommand(mw::CmdDarby);
        EXPECT_EQ(announced(), 1);
        EXPECT_EQ(notification->text(QAccessible::Name), "Genesis 4");
    }
}

}  // namespace
