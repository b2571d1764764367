// The dictionary window on the real data set: opened from a word of the
// chapter, looking further words up inside it, and its Copy and Append.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/accessibility.h"
#include "platform/message_box.h"
#include "platform/subclass.h"
#include "platform/text_form.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "store/bible_dictionary.h"
#include "reader/main_window_ids.h"
#include "tests/reader/export_test_support.h"
#include "tests/reader/reader_fixture.h"

namespace {

// The lookups of Abraham test for this as a prefix, and the lookup of Terah uses its absence as
// proof that the definition has changed.
constexpr const char* AbrahamBegins = "Father of a multitude, son of Terah";

// Double-clicks the first occurrence of word, from position from on, in the pane.
void doubleClickWord(QPlainTextEdit* pane, const std::string& word, std::size_t from = 0) {
    const QString text = pane->toPlainText();
    // The index serves as a cursor position below: toPlainText puts one line break between blocks,
    // and the document counts one position there too.
    const qsizetype at = text.indexOf(toQt(word), static_cast<qsizetype>(from));
    // A fatal assertion in a helper returns from the helper alone, so after a word that isn't
    // found the calling test goes on without the double click.
    ASSERT_GE(at, 0) << word;
    QTextCursor cursor(pane->document());
    // One past the start puts the cursor between the first two letters, so the click lands inside
    // the word and not on its edge, where the blank before it could be hit.
    cursor.setPosition(static_cast<int>(at) + 1);
    pane->setTextCursor(cursor);
    // Must come before cursorRect, which gives viewport coordinates: for a word scrolled out of
    // view the click would fall outside the viewport.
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
    // With 0 as the last position to try, rfind can match at the very beginning only, so this is a
    // prefix test. An empty start matches every text.
    return text.rfind(start, 0) == 0;
}

// Reads the rows from top to bottom, so an index into the result is also the row in the list, and
// two results can be compared to show that the list was left alone.
std::vector<std::string> headwords(Dialog& d) {
    std::vector<std::string> words;
    for (int i = 0; i < d.itemCount(dd::Headwords); ++i) {
        words.push_back(d.itemText(dd::Headwords, i));
    }
    return words;
}

class DictionaryOnRealData : public RealDataTest {};

// How often a screen reader is told what a notification says: each time it is
// shown, once its pending announcement is made.
class Announcements : public QObject {
  public:
    // Shows are counted from here on, not those before. The filter holds a plain pointer to the
    // widget, so declare it inside the function that drives the dialog, where it goes before the
    // dialog does.
    explicit Announcements(QWidget* notification) : notification_(notification) {
        notification->installEventFilter(this);
    }
    // Waits up to ten seconds for a pending announcement, then gives the total since construction.
    // Callers that want the effect of one step take the difference of two calls. A timeout fails
    // the test, but the count is still returned.
    int made() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !announcementPending(notification_); }, 10000));
        return shown_;
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a Show event and 0 for others. Returning false lets the event
        // go on to the widget, which has to handle it as usual.
        shown_ += event->type() == QEvent::Show;
        return false;
    }

  private:
    QWidget* notification_;
    int shown_ = 0;
};

TEST_F(DictionaryOnRealData, DoubleClickOnAWordOfTheChapterOpensItsEntry) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    ASSERT_NE(s.selectedText().find("And God said unto Abraham, Thou"), std::string::npos);
    // Taken before the window opens, so the checks are relative: one more entry while it is open,
    // and this number again once it has closed.
    const int subclassed = subclassEntriesInUse();
    // The trigger is a mouse action and not a command, hence whileModal instead of
    // runModalCommand. The comma in the searched text picks an occurrence of Abraham that has one
    // after it.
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

TEST_F(DictionaryOnRealData, CtrlELooksUpTheSelectionWithoutItsPunctuation) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    const std::string pane = s.window().controlText(mw::TextPane);
    // Punctuation after the word, a blank before it, and no selection at all: the eight characters
    // of " Abraham" must give the seven of "Abraham".
    const struct {
        std::string selection;  // "" for none
        const char* headWord;   // "" for the empty window
    } cases[] = {{"Abraham,", "Abraham"}, {" Abraham", "Abraham"}, {"", ""}};
    for (const auto& c : cases) {
        if (c.selection.empty()) {
            // A start of -1 leaves nothing selected, whatever the previous case had selected.
            s.window().setEditSelection(mw::TextPane, -1, 0);
        } else {
            const auto at = static_cast<int>(pane.find(c.selection));
            // A failed find becomes -1 in the cast. Without this check it would be passed on as a
            // start of -1 and quietly turn the case into the one without a selection.
            ASSERT_GE(at, 0) << c.selection;
            s.window().setEditSelection(mw::TextPane, at,
                                        at + static_cast<int>(c.selection.size()));
        }
        runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
            EXPECT_EQ(wordField(d), c.headWord) << c.selection;
            // Checks both directions: a head word must come with a definition, and the empty
            // window must have none.
            EXPECT_EQ(definition(d).empty(), std::string(c.headWord).empty()) << c.selection;
        });
    }
}

TEST_F(DictionaryOnRealData, WordWithoutEntryOpensTheWindowOnTheNearestHeadwords) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 3);
    const std::string pane = s.window().controlText(mw::TextPane);
    const auto at = static_cast<int>(pane.find(" said, Let "));
    // One word with the blanks and the comma around it.
    s.window().setEditSelection(mw::TextPane, at, at + 7);
    // Set up before the command is sent, because the message comes while the window is opening.
    MessageRecorder messages;
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        processEvents();
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.last().text, "\"said\" was not found in the dictionary");
        EXPECT_EQ(messages.last().caption, "Versalume");
        // The message belongs to the dictionary window, not to the main window behind it.
        EXPECT_EQ(messages.last().owner, messageOwner(&d));
        EXPECT_EQ(wordField(d), "said");
        EXPECT_EQ(definition(d), "");
        // No head word begins with SAID: those nearest it, in order.
        const std::vector<std::string> near = headwords(d);
        EXPECT_EQ(near.size(), 20u);
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
        // With the list sorted, a first entry below SAID and a last one above it show that the
        // twenty lie on both sides of the missing word.
        EXPECT_LT(near.front(), "SAID");
        EXPECT_GT(near.back(), "SAID");
        // The neighbours are only offered. None is chosen, which agrees with the empty definition
        // above.
        EXPECT_EQ(d.currentSelection(dd::Headwords), -1);
    });
}

TEST_F(DictionaryOnRealData, TheHeadwordListFollowsWhatIsTypedAndShowsTheEntryChosen) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    s.window().setEditSelection(mw::TextPane, -1, 0);
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        // Nothing typed: every head word.
        const std::vector<std::string> all = headwords(d);
        EXPECT_GT(all.size(), 3900u);
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
        EXPECT_EQ(d.controlText(dd::Shown), "");
        QLineEdit* word = d.lineEdit(dd::Word);
        word->setFocus();
        // The cases build on each other, since keyClicks adds to what the field holds: it reads
        // "abra", then "abraham", then "abrahams". Their order can't be changed.
        const struct {
            const char* typed;
            std::vector<std::string> shown;  // the list holds these in this order
            const char* every;               // and only words that begin with this
        } cases[] = {
            {"abra", {"ABRAHAM", "ABRAM"}, "ABRA"},
            {"ham", {"ABRAHAM"}, "ABRAHAM"},
            // "abrahams": the nearest.
            {"s", {"ABRAHAM", "ABRAM"}, "A"},
        };
        for (const auto& c : cases) {
            QTest::keyClicks(word, c.typed);
            const std::vector<std::string> listed = headwords(d);
            std::vector<std::string> shown;
            // Keeps the expected words in the order of the list, so the comparison checks their
            // presence and order without failing on other head words of the data set that are
            // listed between them.
            std::copy_if(listed.begin(), listed.end(), std::back_inserter(shown),
                         [&](const std::string& w) {
                             return std::find(c.shown.begin(), c.shown.end(), w) != c.shown.end();
                         });
            EXPECT_EQ(shown, c.shown) << c.typed;
            for (const std::string& w : listed) {
                EXPECT_TRUE(startsWith(w, c.every)) << c.typed << ": " << w;
            }
            // Typing looks nothing up.
            EXPECT_EQ(definition(d), "") << c.typed;
        }
        EXPECT_EQ(wordField(d), "abrahams");

        // A head word chosen in the list: its entry, the list as it was.
        const std::vector<std::string> before = headwords(d);
        QListWidget* list = d.listBox(dd::Headwords);
        const auto abram = std::find(before.begin(), before.end(), "ABRAM");
        ASSERT_NE(abram, before.end());
        QListWidgetItem* item = list->item(static_cast<int>(abram - before.begin()));
        // As with the text pane, the item has to be in view before its rectangle is used as the
        // place to click.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
        processEvents();
        // The list has ABRAM in capitals, while the field and the shown head word have it as
        // Abram.
        EXPECT_EQ(wordField(d), "Abram");
        EXPECT_EQ(d.controlText(dd::Shown), "Abram");
        EXPECT_TRUE(startsWith(definition(d), "Exalted father")) << definition(d);
        // The choice writes Abram into the field, but the list must not be narrowed by that as it
        // is by typing: ABRAHAM, listed for "abrahams", would drop out.
        EXPECT_EQ(headwords(d), before);
        EXPECT_EQ(fromQt(list->currentItem()->text()), "ABRAM");

        // Cleared: every head word again. Tab into the list stands on the one
        // shown, unchosen, and Down chooses the next.
        word->setFocus();
        word->selectAll();
        QTest::keyClick(word, Qt::Key_Backspace);
        EXPECT_EQ(headwords(d), all);
        EXPECT_EQ(list->currentItem(), nullptr);
        // The focus reason is passed so that the list takes the focus as it would from the Tab
        // key.
        list->setFocus(Qt::TabFocusReason);
        processEvents();
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(fromQt(list->currentItem()->text()), "ABRAM");
        // The current item and the selection differ here: the keyboard stands on ABRAM, yet
        // nothing is selected and the word field stays empty.
        EXPECT_EQ(d.currentSelection(dd::Headwords), -1);
        EXPECT_EQ(wordField(d), "");
        QTest::keyClick(list, Qt::Key_Down);
        // The row after ABRAM in the full sorted list, which is where a single Down from ABRAM
        // must arrive.
        const auto next = std::find(all.begin(), all.end(), "ABRAM") + 1;
        EXPECT_EQ(d.controlText(dd::Shown), "Abronah") << *next;
        // normalizeEntry brings the word in the field to the form the list uses, so that it can be
        // compared with the row.
        EXPECT_EQ(BibleDictionary::normalizeEntry(wordField(d)), *next);
    });
}

TEST_F(DictionaryOnRealData, TypedWordAndEnterLooksItUpAndTheWindowStays) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    s.window().setEditSelection(mw::TextPane, -1, 0);
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        QLineEdit* word = d.lineEdit(dd::Word);
        word->setFocus();
        QTest::keyClicks(word, "moses");
        QTest::keyClick(word, Qt::Key_Return);
        processEvents();
        // Return in the word field must look the word up and not close the dialog, as it would
        // through a default button.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(wordField(d), "Moses");
        const std::string moses = definition(d);
        EXPECT_NE(moses.find("Pharaoh"), std::string::npos);

        // A word without entry: the message, blanks collapsed; both fields stay.
        MessageRecorder messages;
        word->selectAll();
        // The blanks in front, the runs of blanks between the words and the comma are missing from
        // the message, while the field must keep them exactly as typed.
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

TEST_F(DictionaryOnRealData, DoubleClickInsideADefinitionLooksThatWordUp) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    // Selects the seven letters of the first Abraham in the chapter, so the window opens on a
    // definition that can be double-clicked.
    s.window().setEditSelection(
        mw::TextPane, static_cast<int>(s.window().controlText(mw::TextPane).find("Abraham")),
        static_cast<int>(s.window().controlText(mw::TextPane).find("Abraham")) + 7);
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        ASSERT_EQ(wordField(d), "Abraham");
        // Terah is in the opening words of Abraham's definition, so the search from the start of
        // the pane finds it.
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

TEST_F(DictionaryOnRealData, CopyWithoutSelectionTakesTheWholeDefinitionAndEnablesAppend) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    // Append must start disabled for this test, which is asserted below for the main window and
    // then for the dialog.
    QGuiApplication::clipboard()->clear();
    const auto at = static_cast<int>(s.window().controlText(mw::TextPane).find("Abraham"));
    s.window().setEditSelection(mw::TextPane, at, at + 7);
    ASSERT_FALSE(s.window().isAppendEnabled());
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        QPlainTextEdit* pane = d.textPane(dd::Definition);
        EXPECT_FALSE(d.button(dd::Append)->isEnabled());
        QTest::mouseClick(d.button(dd::Copy), Qt::LeftButton);
        const std::string whole = definition(d);
        // The head word first, on a line of its own.
        EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()), "Abraham\n" + whole);
        EXPECT_TRUE(startsWith(whole, AbrahamBegins));
        EXPECT_TRUE(d.button(dd::Append)->isEnabled());
        // Copying in the dialog enables Append in both windows, not just in the one where the
        // button was clicked.
        EXPECT_TRUE(s.window().isAppendEnabled());

        // Append with a selection adds the head word and just that, after one
        // line break.
        QTextCursor cursor(pane->document());
        cursor.setPosition(0);
        // Moving to 6 with the anchor kept at 0 selects "Father", the first six characters of the
        // definition.
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
        QTest::mouseClick(d.button(dd::Append), Qt::LeftButton);
        EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()),
                  "Abraham\n" + whole + "\nAbraham\nFather");

        // After a word without an entry the definition shown is still Abraham's.
        MessageRecorder messages;
        QLineEdit* word = d.lineEdit(dd::Word);
        word->setFocus();
        word->selectAll();
        QTest::keyClicks(word, "abrahams");
        QTest::keyClick(word, Qt::Key_Return);
        ASSERT_EQ(messages.messages().size(), 1u);
        // Emptied so that the text compared next can only come from this Copy.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(d.button(dd::Copy), Qt::LeftButton);
        // The head word comes from the definition shown, not from the field, which now reads
        // "abrahams". The six characters selected earlier are still selected, so Copy takes
        // "Father" and not the whole definition.
        EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()), "Abraham\nFather");
    });
}

TEST_F(DictionaryOnRealData, ANewDefinitionIsAnnouncedOnce) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    const auto at = static_cast<int>(s.window().controlText(mw::TextPane).find("Abraham"));
    s.window().setEditSelection(mw::TextPane, at, at + 7);
    runModalCommand(s.window(), mw::CmdDictionary, [&](Dialog& d) {
        QWidget* shown = d.control(dd::Shown);
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(shown);
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->role(), QAccessible::Notification);
        Announcements heard(shown);
        // The window itself is the news of its opening.
        EXPECT_EQ(heard.made(), 0);
        EXPECT_EQ(notification->text(QAccessible::Name), "Abraham");
        QLineEdit* word = d.lineEdit(dd::Word);
        MessageRecorder messages;
        // Doesn't wait for an announcement, so several calls in a row change the definition before
        // the first change is announced.
        auto lookUp = [&](const char* typed) {
            word->setFocus();
            word->selectAll();
            QTest::keyClicks(word, typed);
            QTest::keyClick(word, Qt::Key_Return);
        };
        // Each case starts from the definition the one before it left: Moses is new, then the
        // same, then kept through a failed lookup, and Adam replaces it. Reordering them changes
        // the expected counts.
        const struct {
            std::vector<const char*> typed;  // each looked up in turn, at once
            int announced;
            const char* name;
        } cases[] = {
            {{"moses"}, 1, "Moses"},
            {{"Moses"}, 0, "Moses"},             // the same definition
            {{"no such word"}, 0, "Moses"},      // the definition stays
            {{"aaron", "abel", "adam"}, 1, "Adam"},  // one for changes in a row
        };
        for (const auto& c : cases) {
            // made() first lets announcements still pending finish, so they aren't counted for
            // this case.
            const int before = heard.made();
            for (const char* typed : c.typed) {
                lookUp(typed);
            }
            EXPECT_EQ(heard.made() - before, c.announced) << c.typed.front();
            EXPECT_EQ(notification->text(QAccessible::Name), c.name) << c.typed.front();
        }
        // The one message is from "no such word". The other lookups all found an entry.
        EXPECT_EQ(messages.messages().size(), 1u);
        // A head word chosen in the list is heard as its item.
        const int before = heard.made();
        QListWidget* list = d.listBox(dd::Headwords);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_NE(notification->text(QAccessible::Name), "Adam");
        // The name has changed with the new definition, but no Show was added: an announcement
        // here would repeat what the screen reader already says for the list item.
        EXPECT_EQ(heard.made(), before);
    });
}

TEST_F(DictionaryOnRealData, AppendStartsEnabledWhenTheMainWindowsAppendIs) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    s.window().setEditSelection(mw::TextPane, -1, 0);
    // Set before the window opens, since the button is checked as the dialog starts, with no Copy
    // made in it.
    s.window().enableAppend(true);
    ASSERT_TRUE(s.window().isAppendEnabled());
    runModalCommand(s.window(), mw::CmdDictionary,
                    [&](Dialog& d) { EXPECT_TRUE(d.button(dd::Append)->isEnabled()); });
}

// Runs on a small data set made for the test, with one Bible and no dictionary, so it doesn't need
// the real data.
TEST(DictionaryMissing, CommandShowsTheMessageAndOpensNothing) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    ReaderSession s(data.dir());
    EXPECT_FALSE(s.window().isMenuItemEnabled(mw::CmdDictionary));
    MessageRecorder messages;
    // The menu item is disabled, so the command is sent directly to reach the handler, which must
    // answer with the message itself.
    s.window().sendCommand(mw::CmdDictionary);
    processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(messages.messages().size(), 1u);
    // Only the beginning is compared, so the text after it may change without failing the test.
    EXPECT_TRUE(startsWith(messages.last().text,
                           "Easton's 1897 dictionary was not found and therefore has not been "
                           "opened. "));
}

}  // namespace
