// The search panel's questions on the real data set, as a user asks them: a
// question typed whole into one word field is spread over the two fields and
// the joiner and searched; a reference typed where a search was expected is
// gone to, while a word that is also a book's name is still searched; the
// status says when the next search looks only among the verses found; the
// user's own topics are marked in the topic box.

#include <gtest/gtest.h>
#include <stdio.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <string>
#include <vector>

#include "platform/text_form.h"
#include "reader/dialogs/topic_dialogs.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "store/user_topics.h"
#include "tests/reader/cli_answer.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

class SearchQuestions : public RealDataTest {
  protected:
    // What the list holds, as references of the version open.
    std::vector<std::string> found(ReaderSession& s) {
        std::vector<std::string> refs;
        for (Reference ref : s.window().foundReferences()) {
            refs.push_back(formatReference(s.window().getBible(), ref));
        }
        return refs;
    }
    std::string status(ReaderSession& s) { return s.labelText(mw::StatusText); }
    static std::string within(const std::string& chapter, std::size_t n) {
        return chapter + " \xB7 only the " + std::to_string(n) + " verses found";
    }
    void shiftDoubleClick(ReaderSession& s, const std::string& word) {
        QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
        QTextCursor at(pane->document());
        const std::size_t where = fromQt(pane->toPlainText()).find(word);
        ASSERT_NE(where, std::string::npos) << word;
        at.setPosition(static_cast<int>(where) + 1);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                           pane->cursorRect(at).center());
        processEvents();
    }
};

// ---- one field, one question ----

struct QuestionCase {
    const char* name;
    int field;        // where the question is typed
    int joinerFirst;  // the joiner chosen before
    const char* typed;
    const char* first;  // the two fields afterwards
    const char* second;
    int joiner;  // the joiner chosen afterwards
    const char* cliArgs;
};

class OneFieldQuestion : public SearchQuestions,
                         public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(OneFieldQuestion, FillsTheTwoFieldsAndTheJoinerAsIfTypedThereAndSearches) {
    const QuestionCase& c = GetParam();
    const std::vector<std::string> expected = cliAnswer(dir_, c.cliArgs);
    ASSERT_FALSE(expected.empty()) << c.cliArgs;
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    MessageRecorder messages;
    s.click(c.joinerFirst);
    s.typeIntoField(c.field, c.typed);
    s.click(IdOk);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.last().text);
    EXPECT_EQ(w.controlText(mw::FirstWord), c.first);
    EXPECT_EQ(w.controlText(mw::SecondWord), c.second);
    for (int joiner : {mw::RadioAnd, mw::RadioOr, mw::RadioAndNot}) {
        EXPECT_EQ(w.isChecked(joiner), joiner == c.joiner) << joiner;
    }
    EXPECT_EQ(found(s), expected);
    EXPECT_EQ(s.labelText(mw::FoundCount), std::to_string(expected.size()));
    // The words are marked as a search of the two fields marks them.
    EXPECT_NE(s.markedSelection().find("{"), std::string::npos) << s.markedSelection();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneFieldQuestion,
    ::testing::Values(QuestionCase{"And", mw::FirstWord, mw::RadioOr, "faith and works", "faith",
                                   "works", mw::RadioAnd, "search faith and works"},
                      QuestionCase{"Or", mw::FirstWord, mw::RadioAnd, "faith or hope", "faith",
                                   "hope", mw::RadioOr, "search faith or hope"},
                      QuestionCase{"AndNot", mw::FirstWord, mw::RadioOr, "faith and not works",
                                   "faith", "works", mw::RadioAndNot, "search faith andnot works"},
                      QuestionCase{"Minus", mw::FirstWord, mw::RadioAnd, "faith -works", "faith",
                                   "works", mw::RadioAndNot, "search faith andnot works"},
                      QuestionCase{"Wildcard", mw::FirstWord, mw::RadioOr, "lov* AND god", "lov*",
                                   "god", mw::RadioAnd, "search 'lov*' and god"},
                      // Typed into the second field alone: the same two fields.
                      QuestionCase{"SecondField", mw::SecondWord, mw::RadioAndNot,
                                   "charity or love", "charity", "love", mw::RadioOr,
                                   "search charity or love"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(SearchQuestions, AQuestionOfThreeWordsIsRefusedWithWhatToDoInstead) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    MessageRecorder messages;
    s.typeIntoField(mw::FirstWord, "faith and hope or love");
    s.click(IdOk);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text,
              "I'm sorry but a word search joins two words at most, and \"faith and hope or "
              "love\" has 3. Search for two of them, then choose \"Verses Found\" and search for "
              "the next");
    EXPECT_EQ(messages.last().caption, "Versalume");
    EXPECT_EQ(w.controlText(mw::FirstWord), "faith and hope or love");
    EXPECT_EQ(w.controlText(mw::SecondWord), "");
    EXPECT_TRUE(found(s).empty());
}

TEST_F(SearchQuestions, EachJoinerHasAnAltLetterOfItsOwn) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.typeIntoField(mw::FirstWord, "love");
    s.click(IdOk);  // "Verses Found" can be chosen once something was found
    const std::pair<Qt::Key, int> letters[] = {{Qt::Key_A, mw::RadioAnd},
                                               {Qt::Key_N, mw::RadioAndNot},
                                               {Qt::Key_O, mw::RadioOr},
                                               {Qt::Key_D, mw::RadioFound}};
    for (const auto& [key, chosen] : letters) {
        QTest::keyClick(w.lineEdit(mw::SecondWord), key, Qt::AltModifier);
        // A button's letter clicks it as a click looks: pressed a moment first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.isChecked(chosen); }, 2000)) << chosen;
    }
}

// ---- a reference where a search was expected ----

struct ReferenceCase {
    const char* name;
    int field;
    const char* typed;
    const char* status;    // the chapter shown
    const char* selected;  // how the verse selected begins
};

class ReferenceTyped : public SearchQuestions,
                       public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReferenceTyped, ShowsThePassageInsteadOfSearching) {
    const ReferenceCase& c = GetParam();
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    MessageRecorder messages;
    s.typeIntoField(c.field, c.typed);
    s.click(IdOk);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.last().text);
    EXPECT_EQ(status(s), c.status);
    EXPECT_EQ(s.selectedText().rfind(c.selected, 0), 0u) << s.selectedText();
    // Nothing was searched, and the row names the passage.
    EXPECT_TRUE(found(s).empty());
    EXPECT_FALSE(s.isEnabled(mw::RadioFound));
    EXPECT_EQ(s.comboText(mw::BookBox) + " " +
                  std::string(c.status).substr(std::string(c.status).rfind(' ') + 1),
              c.status);
    // The field keeps the reference, selected, for the next one to replace.
    QLineEdit* field = w.lineEdit(c.field);
    EXPECT_EQ(fromQt(field->text()), c.typed);
    EXPECT_EQ(fromQt(field->selectedText()), c.typed);
    EXPECT_EQ(s.focusWidget(), field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceTyped,
    ::testing::Values(
        ReferenceCase{"PhraseVerse", mw::PhraseField, "John 3:16", "John 3",
                      "16 \xB6 For God so loved"},
        ReferenceCase{"PhraseChapter", mw::PhraseField, "1 Cor 13", "1 Corinthians 13",
                      "1 Though I speak"},
        ReferenceCase{"WordChapter", mw::FirstWord, "1 Cor 13", "1 Corinthians 13",
                      "1 Though I speak"},
        ReferenceCase{"SecondWord", mw::SecondWord, "ps 23:4", "Psalms 23", "4 Yea, though"},
        ReferenceCase{"OneChapterBook", mw::PhraseField, "Jude 3", "Jude 1", "3 Beloved"},
        ReferenceCase{"BookNameWithChapter", mw::FirstWord, "Job 1", "Job 1", "1 There was a man"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(SearchQuestions, AReferenceBeyondTheBookIsRefusedAsTheGoToFieldRefusesIt) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    MessageRecorder messages;
    w.goToTyped("John 30");
    ASSERT_EQ(messages.messages().size(), 1u);
    const std::string refusal = messages.last().text;
    EXPECT_NE(refusal.find("is not a valid reference"), std::string::npos) << refusal;
    messages.clear();
    for (int field : {mw::PhraseField, mw::FirstWord}) {
        s.typeIntoField(field, "John 30");
        s.click(IdOk);
        ASSERT_EQ(messages.messages().size(), 1u) << field;
        EXPECT_EQ(messages.last().text, refusal);
        messages.clear();
    }
    EXPECT_EQ(status(s), "Genesis 1");
    EXPECT_TRUE(found(s).empty());
}

struct WordCase {
    int field;
    const char* typed;
    const char* cliArgs;
};

class BookNameWord : public SearchQuestions, public ::testing::WithParamInterface<WordCase> {};

TEST_P(BookNameWord, IsSearchedAsAWord) {
    const WordCase& c = GetParam();
    const std::vector<std::string> expected = cliAnswer(dir_, c.cliArgs);
    ASSERT_FALSE(expected.empty()) << c.cliArgs;
    ReaderSession s(dir_);
    MessageRecorder messages;
    s.typeIntoField(c.field, c.typed);
    s.click(IdOk);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.last().text);
    EXPECT_EQ(found(s), expected);
    EXPECT_EQ(s.labelText(mw::FoundCount), std::to_string(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, BookNameWord,
                         ::testing::Values(WordCase{mw::FirstWord, "Job", "search job"},
                                           WordCase{mw::FirstWord, "Acts", "search acts"},
                                           WordCase{mw::FirstWord, "numbers", "search numbers"},
                                           WordCase{mw::PhraseField, "Mark", "phrase Mark"},
                                           WordCase{mw::SecondWord, "Numbers", "search numbers"}),
                         [](const auto& caseInfo) {
                             return "Case" + std::to_string(caseInfo.index);
                         });

// ---- the scope the next search covers ----

TEST_F(SearchQuestions, WhileVersesFoundIsChosenTheStatusSaysTheNextSearchLooksOnlyAmongThem) {
    const std::vector<std::string> love = cliAnswer(dir_, "search love");
    const std::vector<std::string> both = cliAnswer(dir_, "search love and god");
    const std::vector<std::string> god = cliAnswer(dir_, "search god");
    ASSERT_FALSE(both.empty());
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    MessageRecorder messages;
    s.typeIntoField(mw::FirstWord, "love");
    s.click(IdOk);
    ASSERT_EQ(found(s), love);
    const std::string chapter = status(s);
    EXPECT_EQ(chapter, love.front().substr(0, love.front().find(':')));

    // Chosen: the status says so before anything is searched.
    s.click(mw::RadioFound);
    ASSERT_TRUE(w.isChecked(mw::RadioFound));
    EXPECT_EQ(status(s), within(chapter, love.size()));

    s.typeIntoField(mw::FirstWord, "god");
    s.click(IdOk);
    ASSERT_EQ(found(s), both);
    const std::string first = both.front().substr(0, both.front().find(':'));
    EXPECT_EQ(status(s), within(first, both.size()));

    // Another passage, and a Shift+double-click search: still only among them.
    w.goToTyped("John 3:16");
    EXPECT_EQ(status(s), within("John 3", both.size()));
    shiftDoubleClick(s, "loved");
    EXPECT_EQ(w.controlText(mw::FirstWord), "loved");
    const std::vector<std::string> loved = found(s);
    ASSERT_FALSE(loved.empty());
    EXPECT_LE(loved.size(), both.size());
    for (const std::string& ref : loved) {
        EXPECT_NE(std::find(both.begin(), both.end(), ref), both.end()) << ref;
    }
    EXPECT_EQ(status(s).substr(status(s).find(" \xB7 ")),
              " \xB7 only the " + std::to_string(loved.size()) + " verses found");

    // The book range chosen again: the status is the chapter's alone, and the
    // next search covers the range.
    // On its round mark: the button is wider than its words, and a click beside
    // them does not reach it.
    QAbstractButton* range = w.button(mw::RadioRange);
    QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(4, range->height() / 2));
    processEvents();
    ASSERT_TRUE(w.isChecked(mw::RadioRange));
    EXPECT_EQ(status(s).find('\xB7'), std::string::npos) << status(s);
    s.typeIntoField(mw::FirstWord, "god");
    s.click(IdOk);
    EXPECT_EQ(found(s).size(), god.size() < 8000 ? god.size() : 8000u);
    EXPECT_EQ(status(s), god.front().substr(0, god.front().find(':')));
    EXPECT_TRUE(messages.empty() || messages.last().text.rfind(">> ", 0) == 0);
}

// ---- the user's own topics in the topic box ----

class TopicBoxMarks : public SearchQuestions {
  protected:
    // The names of the topic box that carry the mark, with its tip and icon.
    std::vector<std::string> marked(MainWindow& w) {
        std::vector<std::string> names;
        QComboBox* box = w.comboBox(mw::TopicBox);
        QAbstractItemModel* model = box->model();
        for (int row = 0; row < box->count(); ++row) {
            const QModelIndex at = model->index(row, 0);
            const QString tip = model->data(at, Qt::ToolTipRole).toString();
            if (tip.isEmpty()) {
                continue;
            }
            EXPECT_EQ(tip, "A topic of your own");
            EXPECT_EQ(model->data(at, Qt::AccessibleDescriptionRole).toString(), tip);
            EXPECT_FALSE(box->itemIcon(row).isNull()) << fromQt(box->itemText(row));
            names.push_back(fromQt(box->itemText(row)));
        }
        return names;
    }
};

TEST_F(TopicBoxMarks, MarksTheUsersOwnTopicsWithoutChangingTheirNamesOrTheirSearch) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    EXPECT_TRUE(marked(w).empty());
    UserTopics& mine = w.getBible().userTopics();
    ASSERT_TRUE(mine.addTopic("Abiding in Christ"));
    ASSERT_TRUE(mine.addVerse("Abiding in Christ", Reference{43, 15, 4}));
    // The name of a built-in topic (the store keeps it as "Faith").
    ASSERT_TRUE(mine.addTopic("FAITH"));
    ASSERT_TRUE(mine.addVerse("Faith", Reference{58, 11, 1}));
    w.fillTopicBox();  // as the Topics commands do after a change
    EXPECT_EQ(marked(w), (std::vector<std::string>{"Abiding in Christ", "Faith"}));
    // A name made with Insert Topic is marked where it is put in.
    runModalCommand(w, mw::CmdInsertTopic, [](Dialog& d) {
        d.setControlText(td::Topic, "Sermon notes");
        d.sendCommand(IdOk);
    });
    EXPECT_EQ(marked(w), (std::vector<std::string>{"Abiding in Christ", "Faith", "Sermon notes"}));

    // Chosen and searched by the name as it stands.
    MessageRecorder messages;
    QComboBox* box = w.comboBox(mw::TopicBox);
    const int index = box->findText("Abiding in Christ");
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
    processEvents();
    s.click(IdOk);
    EXPECT_EQ(found(s), std::vector<std::string>{"John 15:4"});
    EXPECT_EQ(cliAnswer(dir_, "topic 'Abiding in Christ'"), found(s));
    EXPECT_TRUE(messages.empty());

    // A topic of the user's deleted: its built-in namesake stays, unmarked.
    ASSERT_TRUE(mine.deleteTopic("Faith"));
    w.fillTopicBox();
    EXPECT_EQ(marked(w), (std::vector<std::string>{"Abiding in Christ", "Sermon notes"}));
    EXPECT_GE(box->findText("Faith"), 0);
}

}  // namespace
