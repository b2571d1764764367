// The Search menu on the real data set: each command sets the range of books
// that the next search covers, puts its check mark on its own item and gives
// its text to the scope radio button; "&Specific Books..." runs the Books
// dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/dialogs/books_dialog.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// Sends a real mouse click, so a disabled button ignores it and the dialog's own click handling
// runs. ASSERT_NE needs a void function and leaves only this helper when the button is missing:
// the calling test goes on with the click not made.
void clickIn(Dialog& dialog, int id) {
    QAbstractButton* button = dialog.button(id);
    ASSERT_NE(button, nullptr) << id;
    // A check box takes clicks on its box and label, not on the blank beyond a short name.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Asks isBookIncluded for each number from 1 to 66. With a version that lacks some books the
// answer leaves those out even when their flag in bookIncluded() is set, so the result is what a
// search can really cover.
std::vector<int> includedBooks(Bible& bible) {
    std::vector<int> books;
    for (int book = 1; book <= 66; ++book) {
        if (bible.isBookIncluded(book)) {
            books.push_back(book);
        }
    }
    return books;
}

// Both ends count: run(1, 5) gives {1, 2, 3, 4, 5}. The ascending order matches that of
// includedBooks, so the two vectors compare directly.
std::vector<int> run(int first, int last) {
    std::vector<int> books;
    for (int book = first; book <= last; ++book) {
        books.push_back(book);
    }
    return books;
}

class SearchRange : public RealDataTest {
  protected:
    void searchWord(ReaderSession& s, const std::string& word) {
        QLineEdit* field = s.window().lineEdit(mw::FirstWord);
        // Selecting the old text first makes the typed keys replace it. A second search in the
        // same session would otherwise look for both words run together.
        field->selectAll();
        QTest::keyClicks(field, toQt(word));
        s.click(IdOk);
    }
    // Returns the rows as copied strings in list order, so a result taken before a later search
    // can still be compared with the list after it.
    std::vector<std::string> found(ReaderSession& s) {
        std::vector<std::string> entries;
        QListWidget* list = s.window().listBox(mw::FoundList);
        for (int i = 0; i < list->count(); ++i) {
            entries.push_back(fromQt(list->item(i)->text()));
        }
        return entries;
    }
};

// ---- the Books dialog ----

TEST_F(SearchRange, BooksDialogForANewTestamentVersionDisablesTheOldTestament) {
    ReaderSession s(dir_, {"/bible=weymouth"});
    Bible& bible = s.app().getBible();
    BooksDialog books(bible, &s.window());
    // The dialog is never shown in this test; its controls are filled by this call and can then be
    // read.
    books.ensureSetUp();
    EXPECT_EQ(fromQt(books.windowTitle()), "Books");
    const auto names = bible.bookNames();
    // The names cover the version's own books alone, so index 0 is Matthew: box 140 pairs with
    // names[0] and box 166 with names[26]. A shorter vector would be read past its end below,
    // hence the ASSERT.
    ASSERT_EQ(names.size(), 27u);
    for (int id = bd::FirstBook; id <= bd::LastBook; ++id) {
        // A box's id is 100 plus the number of its book, so 140 stands for book 40, the first of
        // the New Testament.
        const bool inVersion = id >= 140;
        EXPECT_EQ(books.control(id)->isEnabled(), inVersion) << id;
        EXPECT_EQ(books.isChecked(id), inVersion) << id;
        if (inVersion) {
            EXPECT_EQ(books.controlText(id), names[id - 140]) << id;
        }
    }
    // A disabled box still carries its book's name, although the version's list of names has no
    // entry for it.
    EXPECT_EQ(books.controlText(101), "Genesis");
    EXPECT_EQ(books.controlText(140), "Matthew");
    EXPECT_TRUE(books.control(IdOk)->isEnabled());
}

TEST_F(SearchRange, BooksDialogShowsTheRangeAndItsButtonsGovernOk) {
    ReaderSession s(dir_);
    Bible& bible = s.app().getBible();
    // Has to come before the dialog is built and shown, since the boxes are expected to reflect
    // the range as it is then: box 119 is clear while its neighbour 118 is checked.
    bible.excludeBook(19);
    BooksDialog books(bible, &s.window());
    books.show();
    processEvents();
    EXPECT_TRUE(books.control(101)->isEnabled());
    EXPECT_TRUE(books.control(166)->isEnabled());
    EXPECT_EQ(books.controlText(166), "Revelation");
    EXPECT_EQ(books.controlText(152), "1 Thessalonians");
    EXPECT_TRUE(books.isChecked(118));
    EXPECT_FALSE(books.isChecked(119));

    clickIn(books, bd::ExcludeAll);
    for (int id = bd::FirstBook; id <= bd::LastBook; ++id) {
        EXPECT_FALSE(books.isChecked(id)) << id;
    }
    EXPECT_FALSE(books.control(IdOk)->isEnabled());
    // One checked box is enough to enable OK, and the second click on the same box takes the count
    // back to none and disables it again.
    clickIn(books, 158);
    EXPECT_TRUE(books.isChecked(158));
    EXPECT_TRUE(books.control(IdOk)->isEnabled());
    clickIn(books, 158);
    EXPECT_FALSE(books.control(IdOk)->isEnabled());
    clickIn(books, bd::IncludeAll);
    EXPECT_TRUE(books.isChecked(119));
    EXPECT_TRUE(books.control(IdOk)->isEnabled());
    // Nothing reaches the range before OK.
    EXPECT_FALSE(bible.isBookIncluded(19));
}

TEST_F(SearchRange, OkSetsTheVersionsBooksAndLeavesTheOthersAlone) {
    ReaderSession s(dir_);
    // The range survives a switch: every book of the Authorized Version is in it.
    s.app().switchVersion("weymouth");
    Bible& bible = s.app().getBible();
    // Precondition for the rest: the open version starts at Matthew, so books 1 to 39 have no
    // usable box in the dialog.
    ASSERT_EQ(bible.firstBook(), 40);
    BooksDialog books(bible, &s.window());
    books.show();
    processEvents();
    clickIn(books, bd::ExcludeAll);
    clickIn(books, 141);
    clickIn(books, IdOk);
    EXPECT_EQ(books.result(), IdOk);
    EXPECT_EQ(includedBooks(bible), std::vector<int>{41});
    // Reads the stored flags directly. isBookIncluded gives false for these books in this version,
    // so it could not tell whether OK had cleared them. Exclude All followed by OK must change the
    // flags of books 40 to 66 only.
    for (int book = 1; book <= 39; ++book) {
        EXPECT_TRUE(bible.bookIncluded()[book]) << book;
    }
}

TEST_F(SearchRange, SpecificBooksRunsTheDialogAndTheNextSearchKeepsToItsBooks) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    // The trigger does not return until the dialog closes, so the second function works on it from
    // inside that call and must end with a button that closes it.
    whileModal([&] { w.menuAction(mw::CmdSpecificBooks)->trigger(); },
               [](Dialog& books) {
                   EXPECT_EQ(fromQt(books.windowTitle()), "Books");
                   clickIn(books, bd::ExcludeAll);
                   clickIn(books, 158);
                   clickIn(books, IdOk);
                   EXPECT_FALSE(books.isVisible());
               });
    processEvents();
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdSpecificBooks));
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdAllBooks));
    EXPECT_EQ(s.buttonText(mw::RadioRange), "Specific Books...");
    EXPECT_EQ(includedBooks(s.app().getBible()), std::vector<int>{58});

    searchWord(s, "love");
    const std::vector<std::string> entries = found(s);
    // An empty list would let the loop below pass without checking a single entry.
    ASSERT_FALSE(entries.empty());
    for (const std::string& entry : entries) {
        // rfind with position 0 matches only at the start, so this tests the prefix. The space
        // after the name keeps a longer book name from passing.
        EXPECT_EQ(entry.rfind("Hebrews ", 0), 0u) << entry;
    }
}

TEST_F(SearchRange, CancelInTheBooksDialogKeepsTheRange) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    whileModal([&] { w.menuAction(mw::CmdSpecificBooks)->trigger(); },
               [](Dialog& books) {
                   clickIn(books, bd::ExcludeAll);
                   clickIn(books, 141);
                   clickIn(books, IdCancel);
                   EXPECT_FALSE(books.isVisible());
               });
    processEvents();
    // A new session starts with all 66 books in the range, and the boxes cleared before Cancel
    // have not touched it.
    EXPECT_EQ(includedBooks(s.app().getBible()), run(1, 66));
    // The mark and the radio button's text follow the command chosen, not the way the dialog was
    // closed.
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdSpecificBooks));
    EXPECT_EQ(s.buttonText(mw::RadioRange), "Specific Books...");
}

// ---- the menu's commands ----

struct GroupCase {
    // The command's number, written out so that the table pins the ids themselves as well as the
    // behaviour.
    int id;
    const char* text;  // the item's
    const char* name;  // the radio button's: the item's text without its letter
    // Book numbers, both ends included: 28 to 39 for the Minor Prophets.
    int first;
    int last;
};

class RangeCommand : public SearchRange, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(RangeCommand, SetsItsBooksAndShowsItselfInTheMenuAndTheRadioButton) {
    const GroupCase& c = GetParam();
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    // From another range, so that the command has something to change.
    w.menuAction(c.id == 179 ? 172 : 179)->trigger();
    // Replaces the range left by the command before it. For 172 the books go from 58..65 to 1..5,
    // with none of the earlier ones left over. Without that first command the case of 168 would
    // pass even if the command did nothing, as a session starts with every book.
    w.menuAction(c.id)->trigger();
    processEvents();
    // Walks all the ids of the group, so a mark left behind on the item chosen first is caught
    // too.
    for (int id = mw::CmdAllBooks; id <= mw::CmdLastRange; ++id) {
        EXPECT_EQ(w.isMenuItemChecked(id), id == c.id) << id;
        // An item without the mark is no check box at all: the menu shows no
        // empty box beside it.
        EXPECT_EQ(w.menuAction(id)->isCheckable(), id == c.id) << id;
    }
    EXPECT_EQ(fromQt(w.menuAction(c.id)->text()), c.text);
    EXPECT_EQ(s.buttonText(mw::RadioRange), c.name);
    EXPECT_EQ(includedBooks(s.app().getBible()), run(c.first, c.last));
}

// Commands 172 to 176 together cover books 1 to 39 without gap or overlap. Commands 177 to 179
// cover 40 to 65, which leaves Revelation, book 66, to New Testament and All Books. The last
// argument names each case, such as Command168, since a test name may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, RangeCommand,
    ::testing::Values(GroupCase{168, "&All Books", "All Books", 1, 66},
                      GroupCase{170, "&Old Testament", "Old Testament", 1, 39},
                      GroupCase{171, "&New Testament", "New Testament", 40, 66},
                      GroupCase{172, "&Pentateuch", "Pentateuch", 1, 5},
                      GroupCase{173, "Old Testament &History", "Old Testament History", 6, 17},
                      GroupCase{174, "Po&etry", "Poetry", 18, 22},
                      GroupCase{175, "Ma&jor Prophets", "Major Prophets", 23, 27},
                      GroupCase{176, "&Minor Prophets", "Minor Prophets", 28, 39},
                      GroupCase{177, "New Testament H&istory", "New Testament History", 40, 44},
                      GroupCase{178, "Paul's &Letters", "Paul's Letters", 45, 57},
                      GroupCase{179, "&General Epistles", "General Epistles", 58, 65}),
    [](const auto& caseInfo) { return "Command" + std::to_string(caseInfo.param.id); });

struct OutsideCase {
    int id;
    const char* word;  // found only in a book outside the group
};

class OutsideTheGroup : public SearchRange, public ::testing::WithParamInterface<OutsideCase> {};

// Each word's book lies just past the end of its group: 178 ends at book 57 and Hebrews is 58, 179
// ends at 65 and Revelation is 66. A range one book too long would therefore find the word and
// fail here.
TEST_P(OutsideTheGroup, AWordFoundOnlyThereFindsNothing) {
    ReaderSession s(dir_);
    searchWord(s, GetParam().word);
    // The search over all books must succeed first; otherwise finding nothing in the group would
    // prove nothing about the range.
    ASSERT_FALSE(found(s).empty());
    const std::vector<std::string> before = found(s);
    const std::string label = s.labelText(mw::FoundCount);
    s.window().menuAction(GetParam().id)->trigger();
    // Created after the successful search, so the single message expected below belongs to the
    // search within the group.
    MessageRecorder messages;
    searchWord(s, GetParam().word);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, "I'm sorry but no verses were found containing \"" +
                                        std::string(GetParam().word) +
                                        "\". Try different words or try setting the search menu "
                                        "to \"All Books\". You might also try setting the "
                                        "search radio button to \"All Books\"");
    // A search without hits leaves the earlier list and its count standing instead of clearing
    // them.
    EXPECT_EQ(found(s), before);
    EXPECT_EQ(s.labelText(mw::FoundCount), label);
}

// Melchisedec is named in Hebrews alone, Apollyon in Revelation alone.
INSTANTIATE_TEST_SUITE_P(Groups, OutsideTheGroup,
                         ::testing::Values(OutsideCase{178, "melchisedec"},
                                           OutsideCase{179, "apollyon"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.word); });

TEST_F(SearchRange, ARangeWithNoneOfTheVersionsBooksFindsNothingAndSaysSo) {
    ReaderSession s(dir_, {"/bible=weymouth"});
    MainWindow& w = s.window();
    // Sets the range to books 1 to 39 while the version holds only 40 to 66, so the two have no
    // book in common. The command is still accepted and labels the radio button.
    w.menuAction(170)->trigger();
    EXPECT_EQ(s.buttonText(mw::RadioRange), "Old Testament");
    EXPECT_TRUE(includedBooks(s.app().getBible()).empty());
    MessageRecorder messages;
    searchWord(s, "jesus");
    QLineEdit* phrase = w.lineEdit(mw::PhraseField);
    QTest::keyClicks(phrase, "the son of man");
    s.click(IdOk);
    QComboBox* topics = w.comboBox(mw::TopicBox);
    topics->setCurrentIndex(topics->findText("Apostles"));
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the signal is given by hand.
    emit topics->activated(topics->currentIndex());
    s.click(IdOk);
    // Word, phrase and topic searches each answer with one message, recorded in the order they
    // ran. The ASSERT guards the indexing below.
    ASSERT_EQ(messages.messages().size(), 3u);
    // Only the start of each message is compared here; the full wording for a word search is
    // checked in AWordFoundOnlyThereFindsNothing.
    EXPECT_EQ(messages.messages()[0].text.rfind("I'm sorry but no verses were found containing "
                                                "\"jesus\".",
                                                0),
              0u);
    EXPECT_EQ(messages.messages()[1].text.rfind("I'm sorry but no phrases were found containing "
                                                "\"the son of man\".",
                                                0),
              0u);
    EXPECT_EQ(messages.messages()[2].text.rfind("I'm sorry but no topics were found on "
                                                "\"Apostles\".",
                                                0),
              0u);
    // No search in this session has had a hit, so there is no earlier list to keep and it stays
    // empty.
    EXPECT_TRUE(found(s).empty());
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
