// The search panel on the real data set: OK runs the search that the filled
// input asks for, the "Verses Found" list and its label show what was found,
// the first verse found is shown with the searched words marked, and
// unsuitable input is refused with its message.

#include <gtest/gtest.h>
#include <stdio.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/wait.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "tests/reader/cli_answer.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// Fills the panel's fields through a ReaderSession, clicks OK and compares the list, the count
// label, the status and the marked verse with what is expected. Many expected lists come from
// cliAnswer over the same data directory, so those tests hold the window and the command line to
// one answer. A MessageRecorder, or in one test a message sink, takes the place of the message
// boxes and has to be set up before the click that may raise one.
const char* const NoVersesFound =
    "I'm sorry but no verses were found containing \"%s\". Try different words or try setting "
    "the search menu to \"All Books\". You might also try setting the search radio button to "
    "\"All Books\"";

// Replaces the first "%s" only; the 2 is its length. The format must contain one, because replace
// throws std::out_of_range when find comes back with npos.
std::string withText(const char* format, const std::string& text) {
    std::string message = format;
    message.replace(message.find("%s"), 2, text);
    return message;
}

class SearchPanel : public RealDataTest {
  protected:
    void chooseTopic(ReaderSession& s, const std::string& name) {
        QComboBox* box = s.window().comboBox(mw::TopicBox);
        const int index = box->findText(toQt(name));
        // A failed ASSERT leaves only this helper, and the test that called it runs on. The name
        // has to match the whole entry, case included.
        ASSERT_GE(index, 0) << name;
        box->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make this count as one.
        emit box->activated(index);
        processEvents();
    }
    // The combination is the id of the joiner's radio button. With one of the words empty the
    // search is for the other alone, whichever joiner is clicked. The phrase field is left to the
    // panel, which clears it once a word is typed.
    void searchWords(ReaderSession& s, const std::string& first, int combination,
                     const std::string& second) {
        s.typeIntoField(mw::FirstWord, first);
        s.typeIntoField(mw::SecondWord, second);
        s.click(combination);
        s.click(IdOk);
    }
    // Reads the entries as the user sees them and in the list's order, so comparing with an
    // expected vector checks the order too.
    std::vector<std::string> found(ReaderSession& s) {
        std::vector<std::string> entries;
        QListWidget* list = s.window().listBox(mw::FoundList);
        for (int i = 0; i < list->count(); ++i) {
            entries.push_back(fromQt(list->item(i)->text()));
        }
        return entries;
    }
};

TEST_F(SearchPanel, OkWithNothingFilledDoesNothing) {
    ReaderSession s(dir_);
    const std::string shown = s.paneText();
    MessageRecorder messages;
    // Blanks count as nothing filled, in the phrase field as in a word field.
    s.typeIntoField(mw::PhraseField, "   ");
    s.typeIntoField(mw::FirstWord, "  ");
    s.click(IdOk);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(found(s).empty());
    // Before a search has found something the label is empty, not "0".
    EXPECT_EQ(s.labelText(mw::FoundCount), "");
    EXPECT_EQ(s.paneText(), shown);
}

TEST_F(SearchPanel, LoveFillsTheListAndShowsTheFirstVerseWithTheWordMarked) {
    ReaderSession s(dir_);
    MessageRecorder messages;
    searchWords(s, "love", mw::RadioOr, "");
    EXPECT_TRUE(messages.empty());
    const std::vector<std::string> entries = found(s);
    // The number and the two references at the ends belong to the data set, so a change in its
    // text or index can change them. The ASSERT also guards front() and back() below, which need a
    // list that is not empty.
    ASSERT_EQ(entries.size(), 281u);
    EXPECT_EQ(entries.front(), "Genesis 27:4");
    EXPECT_EQ(entries.back(), "Revelation 3:19");
    EXPECT_EQ(s.labelText(mw::FoundCount), "281");
    QListWidget* list = s.window().listBox(mw::FoundList);
    EXPECT_EQ(s.focusWidget(), list);
    // The current row and the selected row are separate states in Qt, so both are checked.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 27");
    // The braces show which part of the selected verse is marked; here it is the one searched
    // word.
    EXPECT_EQ(s.markedSelection(),
              "4 And make me savoury meat, such as I {love}, and bring it to me, that I may eat; "
              "that my soul may bless thee before I die.");
    EXPECT_TRUE(s.isEnabled(mw::RadioFound));
}

// One search in two forms: what is put into the panel, and the arguments that ask the command line
// for the same thing.
struct CliCase {
    const char* first;
    int combination;
    const char* second;
    const char* cliArgs;
};

class AgreesWithCli : public SearchPanel, public ::testing::WithParamInterface<CliCase> {};

TEST_P(AgreesWithCli, ListsTheReferencesVelumiCliPrints) {
    const CliCase& c = GetParam();
    const std::vector<std::string> expected = cliAnswer(dir_, c.cliArgs);
    // Two empty lists would compare equal and prove nothing, so an empty answer stops the test
    // here.
    ASSERT_FALSE(expected.empty()) << c.cliArgs;
    ReaderSession s(dir_);
    MessageRecorder messages;
    searchWords(s, c.first, c.combination, c.second);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(found(s), expected);
    // The label is the plain number only while the list holds everything found; a search past 8000
    // shows ">> 8000" instead.
    EXPECT_EQ(s.labelText(mw::FoundCount), std::to_string(expected.size()));
}

// The cases are named by index because test names may hold only letters, digits and underscores,
// which rules out "lov*". A case put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Words, AgreesWithCli,
    ::testing::Values(CliCase{"lov*", mw::RadioOr, "", "search 'lov*'"},
                      CliCase{"love", mw::RadioAnd, "god", "search love and god"},
                      CliCase{"love", mw::RadioAndNot, "god", "search love andnot god"},
                      CliCase{"love", mw::RadioOr, "charity", "search love or charity"},
                      // Only the second field filled: a one-word search on it.
                      CliCase{"", mw::RadioAnd, "charity", "search charity"}),
    [](const auto& caseInfo) { return "Case" + std::to_string(caseInfo.index); });

// Each row gives the text of all three fields and the one message expected. An empty string means
// that the field stays unfilled.
struct RefusalCase {
    const char* phrase;
    const char* first;
    const char* second;
    const char* message;
};

class Refusal : public SearchPanel, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, SaysWhyAndSearchesNothing) {
    const RefusalCase& c = GetParam();
    ReaderSession s(dir_);
    const std::string shown = s.paneText();
    MessageRecorder messages;
    s.typeIntoField(mw::FirstWord, c.first);
    s.typeIntoField(mw::SecondWord, c.second);
    // The phrase goes in last, after the words. This works because an empty phrase clears nothing,
    // and a row with a phrase has empty words, so the fields at the click hold what the row says.
    s.typeIntoField(mw::PhraseField, c.phrase);
    s.click(IdOk);
    // Exactly one message is expected even when both words are unsuitable, as in the row with
    // "the" and "o'er".
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, c.message);
    EXPECT_EQ(messages.last().caption, "Versalume");
    EXPECT_EQ(messages.last().style, mb::Ok);
    EXPECT_EQ(messages.last().owner, static_cast<MessageOwner>(&s.window()));
    EXPECT_TRUE(found(s).empty());
    EXPECT_EQ(s.paneText(), shown);
    // Nothing has been found in this session yet, so there are no verses to narrow and the button
    // has to stay disabled.
    EXPECT_FALSE(s.isEnabled(mw::RadioFound));
}

// Shared by the rows that hold "the" in the first or the second field. Messages are compared
// whole, so the two blanks before "Please" count.
const char* const Masked =
    "The word \"the\" has not been included in the master index and cannot be used in this "
    "search.  Please use another word.";

// The rows with "the" and "o'er" in both orders fix the order of the checks: the first word is
// judged completely before the second, so each order gets the message of its first word. The last
// two rows are well formed and fail only because nothing matches them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        // The left-out word is refused before the second word's characters are looked at.
        RefusalCase{"", "the", "o'er", Masked}, RefusalCase{"", "love", "the", Masked},
        RefusalCase{"", "o'er", "the",
                    "I'm sorry but search words cannot contain punctuation or spaces. You may "
                    "want to try \"o'er\" in the search by phrase field"},
        RefusalCase{"", "fifty-two", "",
                    "I'm sorry but search words cannot contain punctuation or spaces. You may "
                    "want to try \"fifty-two\" in the search by phrase field"},
        RefusalCase{"", "love god", "",
                    "I'm sorry but search words cannot contain punctuation or spaces. You may "
                    "want to try \"love god\" in the search by phrase field"},
        RefusalCase{"", "*", "",
                    "I'm sorry but * isn't a very interesting word to search for. Please try "
                    "something else"},
        RefusalCase{"", "love", "?*",
                    "I'm sorry but ?* isn't a very interesting word to search for. Please try "
                    "something else"},
        RefusalCase{"in the begin?ing", "", "",
                    "I'm sorry but wild cards in phrase searches are not supported"},
        RefusalCase{"god so lov*", "", "",
                    "I'm sorry but wild cards in phrase searches are not supported"},
        RefusalCase{"", "xyzzy", "",
                    "I'm sorry but no verses were found containing \"xyzzy\". "
                    "Try different words or try setting the search menu to "
                    "\"All Books\". You might also try setting the search radio "
                    "button to \"All Books\""},
        RefusalCase{"plugh xyzzy", "", "",
                    "I'm sorry but no phrases were found containing \"plugh xyzzy\". Try "
                    "different phrases or try setting the search menu to \"All Books\". You "
                    "might also try setting the search radio button to \"All Books\""}),
    [](const auto& caseInfo) { return "Case" + std::to_string(caseInfo.index); });

TEST_F(SearchPanel, EachKindOfInputClearsTheOthers) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.chooseBook("John");
    s.chooseChapter(3);
    chooseTopic(s, "Aaron");
    // The row goes back to the passage shown (Genesis 1 at the first start),
    // which is no request of its own.
    EXPECT_EQ(s.comboText(mw::BookBox), "Genesis");
    EXPECT_EQ(s.comboText(mw::ChapterBox), "  1");

    // One typed word is enough to put the topic box back to its first entry, whose text starts
    // with a blank.
    s.typeIntoField(mw::FirstWord, "love");
    EXPECT_EQ(s.comboText(mw::TopicBox), " All Topics");
    // Chosen so that the later return to RadioOr can be seen; without this click the joiner might
    // have been there all along.
    s.click(mw::RadioAnd);
    s.typeIntoField(mw::SecondWord, "god");

    s.typeIntoField(mw::PhraseField, "in the beginning");
    EXPECT_EQ(w.controlText(mw::FirstWord), "");
    EXPECT_EQ(w.controlText(mw::SecondWord), "");

    // The second word field alone, with the first one empty, is enough to clear the phrase.
    s.typeIntoField(mw::SecondWord, "god");
    EXPECT_EQ(w.controlText(mw::PhraseField), "");

    chooseTopic(s, "Aaron");
    EXPECT_EQ(w.controlText(mw::SecondWord), "");
    // Choosing a topic resets the joiner as well as the words.
    EXPECT_TRUE(w.isChecked(mw::RadioOr));
    EXPECT_FALSE(w.isChecked(mw::RadioAnd));

    // Blanks typed into a field clear nothing.
    s.typeIntoField(mw::PhraseField, "   ");
    // The topic is still chosen, where a phrase with a letter in it would have cleared it.
    EXPECT_EQ(s.comboText(mw::TopicBox), "Aaron");
}

TEST_F(SearchPanel, TopicAndPhraseFillTheListAsVelumiCliAnswers) {
    ReaderSession s(dir_);
    MessageRecorder messages;
    chooseTopic(s, "Aaron");
    s.click(IdOk);
    std::vector<std::string> expected = cliAnswer(dir_, "topic Aaron");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(found(s), expected);
    EXPECT_EQ(s.labelText(mw::FoundCount), std::to_string(expected.size()));
    EXPECT_EQ(s.labelText(mw::StatusText), "Exodus 4");

    // Typing the phrase also drops the topic chosen above, so the next OK has one kind of input to
    // go by. The list is then replaced, not added to.
    s.typeIntoField(mw::PhraseField, "in the beginning");
    s.click(IdOk);
    expected = cliAnswer(dir_, "phrase in the beginning");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(found(s), expected);
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    // The phrase was typed in small letters and the mark covers the words as the verse writes
    // them. The check with rfind at position 0 asks only how the text begins.
    EXPECT_EQ(s.markedSelection().rfind("1 {In the beginning} God created", 0), 0u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SearchPanel, ALongPhraseSearchRunsOnlyWhenTheUserSaysYes) {
    ReaderSession s(dir_);
    const std::string question =
        "Searching for \"the lord\" could take a long time. If you use a more specific phrase, "
        "the search will complete much more quickly. Continue anyway?";
    // The recorder is given one answer, a Yes for the question that the first OK raises.
    MessageRecorder messages({mb::IdYes});
    s.typeIntoField(mw::PhraseField, "the lord");
    s.click(IdOk);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, question);
    EXPECT_EQ(messages.last().style, mb::SystemModal | mb::YesNo);
    EXPECT_EQ(messages.last().owner, static_cast<MessageOwner>(&s.window()));
    // The --yes gives the command line the same consent, so both answers come from the full
    // search.
    const std::vector<std::string> expected = cliAnswer(dir_, "--yes phrase the lord");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(found(s), expected);

    // No: nothing is checked, so no phrase is found and the list stays.
    messages.clear();
    // The field still holds the phrase, so the same click asks again. The single Yes was used up
    // by the first question.
    s.click(IdOk);
    // The question comes first and then the message that no phrase was found, because a declined
    // search ends like one without matches.
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].text, question);
    EXPECT_EQ(messages.messages()[1].text.rfind(
                  "I'm sorry but no phrases were found containing \"the lord\".", 0),
              0u);
    EXPECT_EQ(found(s), expected);
}

TEST_F(SearchPanel, VersesFoundNarrowsTheNextSearchAndAFailedSearchKeepsTheList) {
    ReaderSession s(dir_);
    MessageRecorder messages;
    EXPECT_FALSE(s.isEnabled(mw::RadioFound));
    searchWords(s, "love", mw::RadioOr, "");
    ASSERT_TRUE(s.isEnabled(mw::RadioFound));
    s.click(mw::RadioFound);
    ASSERT_TRUE(s.window().isChecked(mw::RadioFound));

    searchWords(s, "god", mw::RadioOr, "");
    // Searching "god" among the verses already found for "love" has to give the verses with both
    // words, so the joined search is the expected answer.
    const std::vector<std::string> narrowed = cliAnswer(dir_, "search love and god");
    EXPECT_EQ(found(s), narrowed);
    EXPECT_EQ(s.labelText(mw::FoundCount), std::to_string(narrowed.size()));
    // Taken after the narrowed search, to compare with the selection once the next search has
    // failed.
    const std::string shown = s.selectedText();

    searchWords(s, "melchisedec", mw::RadioOr, "");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, withText(NoVersesFound, "melchisedec"));
    // The list is also the scope of a "Verses Found" search, so a failed search that emptied it
    // would leave nothing to narrow further.
    EXPECT_EQ(found(s), narrowed);
    EXPECT_EQ(s.labelText(mw::FoundCount), std::to_string(narrowed.size()));
    EXPECT_EQ(s.selectedText(), shown);
}

TEST_F(SearchPanel, ASearchReachingEightThousandSaysSoAfterTheFirstVerseIsShown) {
    ReaderSession s(dir_);
    struct Seen {
        std::string text;
        std::string status;
        std::string label;
        int waiting;
    };
    std::vector<Seen> seen;
    int waiting = 0;  // the wait cursor's depth
    // The first hook counts up and the last one down, so the number is above 0 while a wait is
    // open, also when waits are nested.
    setWaitHooks({[&] { ++waiting; }, [](int) {}, [&] { --waiting; }});
    // Runs at the moment the message is raised and notes the status, the label and the wait depth
    // there. Read after the click, they could not tell whether the verse was shown before the
    // message or after it.
    setMessageSink([&](MessageOwner, const std::string&, int, const std::string& text) {
        seen.push_back({text, s.labelText(mw::StatusText), s.labelText(mw::FoundCount), waiting});
        return mb::IdOk;
    });
    searchWords(s, "lord", mw::RadioOr, "god");
    // The sink and the hooks refer to local variables, so they are taken out before these go out
    // of scope. This comes ahead of the ASSERTs below, which could leave the test early.
    setMessageSink({});
    setWaitHooks({});
    // Every verse of either word, counted here from the words' own lists.
    RefList lord;
    RefList god;
    s.app().getBible().searchWord(lord, "lord");
    s.app().getBible().searchWord(god, "god");
    RefList either;
    // Needs both lists sorted in the same order and takes a verse with both words once: verses 1,
    // 2 and verses 2, 3 give 1, 2, 3, which is three and not four.
    std::set_union(lord.begin(), lord.end(), god.begin(), god.end(), std::back_inserter(either));
    // With 8000 verses or fewer the limit would not come into play and the checks below would mean
    // nothing.
    ASSERT_GT(either.size(), 8000u);
    ASSERT_EQ(seen.size(), 1u);
    // The message gives the full number, while the label and the list stop at 8000.
    EXPECT_EQ(seen[0].text, ">> " + std::to_string(either.size()) +
                                " references found containing lord or god; the list holds the "
                                "first 8000");
    EXPECT_EQ(seen[0].status, "Genesis 1");
    EXPECT_EQ(seen[0].label, ">> 8000");
    // The search and its message run under the wait cursor, which goes once they are done.
    EXPECT_GT(seen[0].waiting, 0);
    // Back at 0, so each wait that was begun has also been ended.
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(found(s).size(), 8000u);
    EXPECT_EQ(s.labelText(mw::FoundCount), ">> 8000");
    EXPECT_EQ(s.markedSelection().rfind("1 In the beginning {God} created", 0), 0u);
}

TEST_F(SearchPanel, ShiftDoubleClickSearchesTheWordUnderTheMouse) {
    ReaderSession s(dir_);
    s.goTo("John", 3, 16);
    QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
    QTextCursor at(pane->document());
    // Two characters past the start of the word, between "be" and "gotten", so that the click
    // lands inside it and not on its edge.
    at.setPosition(static_cast<int>(fromQt(pane->toPlainText()).find("begotten")) + 2);
    MessageRecorder messages;
    // The click goes to the viewport, which receives the mouse in a scrolling widget and in whose
    // coordinates cursorRect answers.
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                       pane->cursorRect(at).center());
    processEvents();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(s.window().controlText(mw::FirstWord), "begotten");
    const std::vector<std::string> expected = cliAnswer(dir_, "search begotten");
    EXPECT_EQ(found(s), expected);
    ASSERT_FALSE(expected.empty());
    // Cuts at the last blank, because a book's name may hold one itself: "2 Peter 3:9" gives "2
    // Peter". The next line cuts at the colon and gets "2 Peter 3".
    EXPECT_EQ(s.comboText(mw::BookBox), expected.front().substr(0, expected.front().rfind(' ')));
    EXPECT_EQ(s.labelText(mw::StatusText), expected.front().substr(0, expected.front().find(':')));
    // The marked word can stand anywhere in the verse, so it is looked for in the whole selection.
    EXPECT_NE(s.markedSelection().find("{begotten}"), std::string::npos);
}

TEST_F(SearchPanel, TheCommentaryRefusesTheShiftDoubleClickSearch) {
    ReaderSession s(dir_, {"/bible=mhenry"});
    s.chooseBook("Genesis");
    s.chooseChapter(1);
    // No search input is filled, so OK goes to the passage chosen in the row. The ASSERT after it
    // makes sure that a chapter is shown before the click is tried.
    s.click(IdOk);
    ASSERT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
    MessageRecorder messages;
    // The cursor stands at the start of the document, at the left edge of the first character.
    // Moving 8 pixels to the right puts the click over the text.
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                       pane->cursorRect(QTextCursor(pane->document())).center() + QPoint(8, 0));
    processEvents();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text,
              "I'm sorry but word searches are unavailable when the commentary is active. Please "
              "switch to another version and try again");
    EXPECT_TRUE(found(s).empty());
    // The refusal comes before the word is put into the field, so the panel is left as it was.
    EXPECT_EQ(s.window().controlText(mw::FirstWord), "");
}

}  // namespace
