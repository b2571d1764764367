// Getting about the text as a reader does, by key and by control: the go-to
// field, the chapter keys across books, back and forward through the passages
// shown, the passage shown again at the next start, and the searches that must
// not stop short (an Or within a range, a phrase of left-out words).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives a ReaderSession on the real data set through key events and reads the outcome back from
// its widgets. The tests go somewhere with press, type or goToTyped and compare the string from
// shown with the passage expected, so one comparison covers both the chapter in the status text
// and the verse selected in the pane.
class ReadingNavigation : public RealDataTest {
  protected:
    // A key pressed where the keyboard focus is, as the user presses it.
    void press(ReaderSession& s, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The focus widget is null when no widget has the focus; the key then goes to the main
        // window.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &s.window(), key, modifiers);
        processEvents();
    }
    // Ctrl+L, the reference typed, Enter.
    void goToTyped(ReaderSession& s, const std::string& typed) {
        // The shortcut opens the field with its text selected, so the typed reference replaces it
        // and nothing has to be cleared first. The ASSERT leaves this helper but not the calling
        // test, which goes on to its own checks.
        press(s, Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), s.window().goToField());
        QTest::keyClicks(s.window().goToField(), toQt(typed));
        press(s, Qt::Key_Return);
    }
    // The status text and the first characters of the selected verse line.
    static std::string shown(ReaderSession& s) {
        // With the status "John 3" and a selected line "16 For God ..." the cut at the first space
        // leaves "16", and the result is "John 3:16". A line without a space is kept whole.
        std::string verse = s.selectedText();
        verse = verse.substr(0, verse.find(' '));
        return s.labelText(mw::StatusText) + ":" + verse;
    }
    // Keeps the order of the list, so a comparison with the result checks the order of the verses
    // as well as which ones were found.
    std::vector<std::string> found(ReaderSession& s) {
        std::vector<std::string> entries;
        QListWidget* list = s.window().listBox(mw::FoundList);
        for (int i = 0; i < list->count(); ++i) {
            entries.push_back(fromQt(list->item(i)->text()));
        }
        return entries;
    }
    // Selects what the field holds before typing, so the word of an earlier search is replaced and
    // not added to.
    void type(ReaderSession& s, int fieldId, const std::string& text) {
        QLineEdit* field = s.window().lineEdit(fieldId);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, toQt(text));
        processEvents();
    }
};

// ---- the go-to field ----

struct GoToCase {
    // Sent key by key, including any blanks at either end.
    const char* typed;
    const char* shown;  // status text and selected verse, "John 3:16"
};

// The second base adds GetParam to the helpers of the fixture; each row of the table below becomes
// a test of its own with a new session.
class GoToForms : public ReadingNavigation, public ::testing::WithParamInterface<GoToCase> {};

TEST_P(GoToForms, ShowTheChapterWithTheVerseSelected) {
    ReaderSession s(dir_);
    MessageRecorder messages;
    goToTyped(s, GetParam().typed);
    // The text after << is evaluated on failure, so last is not asked of an empty recorder.
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    EXPECT_EQ(shown(s), GetParam().shown) << GetParam().typed;
    EXPECT_FALSE(s.window().isGoToFieldOpen());
    // The row names what the pane shows.
    const std::string status = s.labelText(mw::StatusText);
    // Cutting at the last space keeps book names that have spaces themselves: "1 John 3" gives "1
    // John" and "Song of Songs 2" gives "Song of Songs".
    EXPECT_EQ(s.comboText(mw::BookBox), status.substr(0, status.rfind(' ')));
}

// The rows cover abbreviations, dots for separators, letter case and outer blanks. A chapter alone
// selects verse 1, while in Jude, which has one chapter, a lone number is the verse. The tests are
// named by index, Case0 and on, because the typed text has spaces and colons that a test name may
// not hold.
INSTANTIATE_TEST_SUITE_P(
    Forms, GoToForms,
    ::testing::Values(GoToCase{"1 John 3:16", "1 John 3:16"}, GoToCase{"1jn 3:16", "1 John 3:16"},
                      GoToCase{"Jn 3:16", "John 3:16"}, GoToCase{"Ps 23", "Psalms 23:1"},
                      GoToCase{"Jude 3", "Jude 1:3"}, GoToCase{"Song 2:1", "Song of Songs 2:1"},
                      GoToCase{"John.3.16", "John 3:16"}, GoToCase{"JOHN 3:16", "John 3:16"},
                      GoToCase{"jn 3", "John 3:1"}, GoToCase{"  genesis 50:26 ", "Genesis 50:26"}),
    [](const auto& caseInfo) { return "Case" + std::to_string(caseInfo.index); });

TEST_F(ReadingNavigation, TheGoToFieldOpensOnThePassageShownAndEscapeClosesIt) {
    ReaderSession s(dir_);
    s.goTo("Psalms", 23, 4);
    // Both shortcuts run in one session, so Escape has to leave the field closed for the second to
    // open it afresh.
    for (Qt::Key key : {Qt::Key_L, Qt::Key_G}) {
        press(s, key, Qt::ControlModifier);
        QLineEdit* field = s.window().goToField();
        ASSERT_TRUE(s.window().isGoToFieldOpen());
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(fromQt(field->text()), "Psalms 23:4");
        EXPECT_EQ(fromQt(field->selectedText()), "Psalms 23:4");  // typing replaces it
        press(s, Qt::Key_Escape);
        EXPECT_FALSE(s.window().isGoToFieldOpen());
        EXPECT_TRUE(s.window().isVisible());  // Escape closed the field, not the window
    }
    // Neither opening the field nor leaving it moved the passage.
    EXPECT_EQ(shown(s), "Psalms 23:4");
}

TEST_F(ReadingNavigation, AnUnreadableReferenceSaysWhyAndKeepsTheFieldOpen) {
    ReaderSession s(dir_);
    s.goTo("Psalms", 23, 4);
    MessageRecorder messages;
    struct Refused {
        const char* typed;
        // Compared as a prefix; whatever explanation follows it is left unchecked.
        const char* message;  // its beginning
    };
    // In turn: an unknown book, a chapter past the 21 of John, a verse past the 6 of Psalm 23, and
    // a reference without a book.
    const Refused cases[] = {
        {"Hezekiah 3:1", "Hezekiah 3:1 is not a valid reference: "},
        {"John 22:1", "John 22:1 is not a valid reference"},
        {"Psalms 23:7", "Psalms 23:7 is not a valid reference"},
        {"3:16", "3:16 is not a valid reference: "},
    };
    for (const auto& [typed, message] : cases) {
        goToTyped(s, typed);
        // An ASSERT, because the lines below read last, which needs a recorded message.
        ASSERT_EQ(messages.messages().size(), 1u) << typed;
        EXPECT_EQ(messages.last().caption, "Versalume");
        EXPECT_EQ(messages.last().owner, static_cast<MessageOwner>(&s.window()));
        // Searching backwards from position 0 can match at the very start and nowhere else, so 0
        // means that the text begins with the message.
        EXPECT_EQ(messages.last().text.rfind(message, 0), 0u) << messages.last().text;
        EXPECT_TRUE(s.window().isGoToFieldOpen()) << typed;
        EXPECT_EQ(QApplication::focusWidget(), s.window().goToField());
        EXPECT_EQ(shown(s), "Psalms 23:4") << typed;
        // Closes the field and empties the recorder, so the next case opens the field again and
        // its count of one message holds.
        press(s, Qt::Key_Escape);
        messages.clear();
    }
}

// ---- chapter keys ----

TEST_F(ReadingNavigation, AltPageKeysStepChaptersAcrossTheEndOfABook) {
    ReaderSession s(dir_);
    // The last verse of the last chapter, so the next chapter lies in another book.
    s.goTo("Genesis", 50, 26);
    // press sends the key to the focus widget, so the pane is given the focus as if the user were
    // reading in it.
    s.window().textPane(mw::TextPane)->setFocus();
    press(s, Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(shown(s), "Exodus 1:1");
    EXPECT_EQ(s.comboText(mw::BookBox), "Exodus");
    // The box pads chapter numbers to three places: "  1" here and " 50" below.
    EXPECT_EQ(s.comboText(mw::ChapterBox), "  1");
    press(s, Qt::Key_PageUp, Qt::AltModifier);
    // Stepping back lands on verse 1 of the chapter, not on verse 26 where the step began.
    EXPECT_EQ(shown(s), "Genesis 50:1");
    EXPECT_EQ(s.comboText(mw::BookBox), "Genesis");
    EXPECT_EQ(s.comboText(mw::ChapterBox), " 50");
    // At the ends of the Bible the keys do nothing.
    s.goTo("Revelation", 22, 21);
    press(s, Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(shown(s), "Revelation 22:21");
}

// ---- back and forward ----

TEST_F(ReadingNavigation, BackAndForwardGoThroughASearchAGoToAndAChapterStep) {
    // The session opens on Genesis 1:1, which is therefore the oldest passage on the trail. Four
    // moves of different kinds follow, and each must add exactly one passage for the walk back to
    // match.
    ReaderSession s(dir_);
    MessageRecorder messages;
    s.goTo("Psalms", 23, 1);               // by the reference row
    type(s, mw::FirstWord, "methuselah");  // by a search: its first verse
    s.click(IdOk);
    ASSERT_EQ(shown(s), "Genesis 5:21");
    goToTyped(s, "John 3:16");  // by the go-to field
    s.click(mw::NextChapter);   // by a chapter button
    ASSERT_EQ(shown(s), "John 4:1");
    // John 4:1 is the newest passage, so nothing lies ahead.
    EXPECT_FALSE(s.window().isMenuItemEnabled(mw::CmdForward));

    const char* const backwards[] = {"John 3:16", "Genesis 5:21", "Psalms 23:1", "Genesis 1:1"};
    for (const char* passage : backwards) {
        press(s, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(shown(s), passage);
    }
    EXPECT_FALSE(s.window().isMenuItemEnabled(mw::CmdBack));
    // Back at the oldest passage must leave the view as it is, even when the key is pressed with
    // the command disabled.
    press(s, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(shown(s), "Genesis 1:1");

    press(s, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(shown(s), "Psalms 23:1");
    // The mouse's back and forward buttons do the same.
    QWidget* pane = s.window().textPane(mw::TextPane)->viewport();
    QTest::mouseClick(pane, Qt::ForwardButton);
    processEvents();
    EXPECT_EQ(shown(s), "Genesis 5:21");
    QTest::mouseClick(pane, Qt::BackButton);
    processEvents();
    EXPECT_EQ(shown(s), "Psalms 23:1");

    // Going somewhere new after going back forgets the passages ahead.
    s.click(mw::NextChapter);
    EXPECT_EQ(shown(s), "Psalms 24:1");
    EXPECT_FALSE(s.window().isMenuItemEnabled(mw::CmdForward));
    press(s, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(shown(s), "Psalms 23:1");
    EXPECT_TRUE(messages.empty()) << messages.last().text;
}

// ---- the passage shown at the next start ----

TEST_F(ReadingNavigation, TheNextStartShowsThePassageAndVersionShownAtClosing) {
    // Declared outside the blocks so that the directory outlives each session using it; it is what
    // the sessions share.
    TempDir settings;
    {
        // The block ends this session before the next begins, so the next can know the passage and
        // version only from what was stored.
        ReaderSession first(dir_, {}, settings.path());
        EXPECT_EQ(shown(first), "Genesis 1:1");  // the first start
        first.goTo("Romans", 8, 28);
        first.window().sendCommand(mw::CmdDarby);
        first.window().close();
    }
    {
        ReaderSession next(dir_, {}, settings.path());
        EXPECT_EQ(shown(next), "Romans 8:28");
        EXPECT_EQ(next.comboText(mw::BookBox), "Romans");
        EXPECT_EQ(next.comboText(mw::VerseBox), " 28");
        EXPECT_NE(fromQt(next.window().windowTitle()).find("Darby"), std::string::npos);
        next.window().close();
    }
    // "/bible=" still chooses the version; the passage stays.
    ReaderSession chosen(dir_, {"/bible=kjv"}, settings.path());
    EXPECT_NE(fromQt(chosen.window().windowTitle()).find("Authorized"), std::string::npos);
    EXPECT_EQ(shown(chosen), "Romans 8:28");
}

// ---- searches that must not stop short ----

TEST_F(ReadingNavigation, AnOrInTheNewTestamentFindsEveryVerseOfEitherWord) {
    ReaderSession s(dir_);
    MessageRecorder messages;
    s.window().sendCommand(mw::CmdFirstGroup + 1);  // "&New Testament"
    // "god" alone comes first, to give a lower bound: adding a word with Or can never find fewer
    // verses.
    type(s, mw::FirstWord, "god");
    s.click(IdOk);
    const std::vector<std::string> god = found(s);
    type(s, mw::FirstWord, "lord");
    type(s, mw::SecondWord, "god");
    s.click(mw::RadioOr);
    s.click(IdOk);
    const std::vector<std::string> either = found(s);
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    EXPECT_GE(either.size(), god.size());

    // The union of the two words' New Testament verses, counted here.
    Bible& bible = s.app().getBible();
    RefList lord;
    RefList godRefs;
    bible.searchWord(lord, "lord");
    bible.searchWord(godRefs, "god");
    RefList both;
    // Needs both lists sorted in the order of Reference. A verse holding both words appears in
    // both lists but once in the union.
    std::set_union(lord.begin(), lord.end(), godRefs.begin(), godRefs.end(),
                   std::back_inserter(both));
    std::vector<std::string> expected;
    for (Reference r : both) {
        // With Genesis as book 1 the Old Testament ends at 39, so Matthew is 40.
        if (r.book >= 40) {
            expected.push_back(formatReference(bible, r));
        }
    }
    EXPECT_EQ(either, expected);
    EXPECT_EQ(s.labelText(mw::FoundCount), std::to_string(expected.size()));
}

// Uses a small data set of its own instead of the real one, so the verses holding the phrase are
// few enough to list in full.
TEST(FixtureSearch, APhraseOfLeftOutWordsIsFoundInTheVersesThatHoldIt) {
    datawriter::Version bible = smallBible("kjv", "Authorized Version");
    FixtureDataSet data({bible});
    std::string masked = data.dir() + "/kjv.msk";
    {
        // Written before the session is started on the directory, one word to a line.
        std::FILE* f = std::fopen(masked.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("AND\nTHE\n", f);
        std::fclose(f);
    }
    ReaderSession s(data.dir());
    MessageRecorder messages;
    QLineEdit* phrase = s.window().lineEdit(mw::PhraseField);
    phrase->setFocus();
    // Both words of the phrase are on the list just written, so no word outside that list can lead
    // the search to the verses.
    QTest::keyClicks(phrase, "and the");
    QTest::keyClick(phrase, Qt::Key_Return);
    processEvents();
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    std::vector<std::string> entries;
    QListWidget* list = s.window().listBox(mw::FoundList);
    for (int i = 0; i < list->count(); ++i) {
        entries.push_back(fromQt(list->item(i)->text()));
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Genesis 1:1", "Genesis 1:2", "Genesis 1:5",
                                                 "Genesis 2:1", "Genesis 3:2", "Exodus 2:2"}));
    // The braces mark the selection: the phrase itself is selected within the first verse found,
    // not the whole line.
    EXPECT_EQ(s.markedSelection(), "1 In the beginning God created the heaven {and the} earth.");
}

}  // namespace
