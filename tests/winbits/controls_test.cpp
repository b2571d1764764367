/*
 * Checks the helpers that read, write and select in dialog controls, using a real Dialog with Qt
 * widgets behind it. A test puts text or items in through the dialog, calls a helper, and compares
 * what the helper returns with what the widget itself holds. Positions and line ends get the most
 * care, because the helpers speak in CR LF text while Qt keeps one character per line end. Each
 * test has its own dialog, so no selection or text carries over.
 */
#include "winbits/controls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/dialog.h"

namespace {

enum { kField = 10, kPane = 11, kTopics = 12, kBooks = 13, kChapter = 14, kList = 15 };

// Topics and books are the same kind of box except for cs::Sorted, so a test can fill both alike
// and compare the order. The chapter box is the one combo that also takes typed text.
DialogTemplate fixture() {
    DialogTemplate t;
    t.name = "FIXTURE";
    t.caption = "Fixture";
    t.w = 200;
    t.h = 160;
    t.controls = {
        {ControlKind::Edit, kField, "", 4, 4, 120, 12},
        {ControlKind::MultiLineEdit, kPane, "", 4, 20, 190, 60, cs::ReadOnly | cs::VScroll},
        {ControlKind::ComboDropList, kTopics, "", 4, 84, 90, 80, cs::Sorted},
        {ControlKind::ComboDropList, kBooks, "", 100, 84, 90, 80},
        {ControlKind::ComboDropDown, kChapter, "", 4, 100, 40, 80},
        {ControlKind::ListBox, kList, "", 100, 100, 90, 50, cs::VScroll},
    };
    return t;
}

class ControlsTest : public ::testing::Test {
  protected:
    Dialog dialog{fixture()};
    // Index -1 appends, so items stand in the order given and their index in the list is the index
    // to select.
    void fill(int id, std::initializer_list<const char*> items) {
        for (const char* item : items) {
            dialog.insertString(id, -1, item);
        }
    }
};

// The size counts one place more than the text that fits, as for a C buffer with its closing null:
// 30 reads 29 characters, 31 reads all thirty, and 1 reads nothing.
TEST_F(ControlsTest, GetItemTextReadsSizeMinusOneCharacters) {
    const std::string thirty(30, 'w');
    dialog.setControlText(kField, thirty);
    EXPECT_EQ(getItemText(dialog, kField, 30), std::string(29, 'w'));
    EXPECT_EQ(getItemText(dialog, kField, 31), thirty);
    EXPECT_EQ(getItemText(dialog, kField, 1), "");
}

// Both ends are trimmed, but a tab is not a space: "\tword " loses only its last character.
TEST_F(ControlsTest, GetItemTextTrimsOnlySpaces) {
    const struct {
        const char* shown;
        const char* read;
    } cases[] = {
        {"  in the  ", "in the"},
        {"word", "word"},
        {"     ", ""},
        {"\tword ", "\tword"},
    };
    for (const auto& c : cases) {
        dialog.setControlText(kField, c.shown);
        EXPECT_EQ(getItemText(dialog, kField, 256), c.read) << c.shown;
    }
}

TEST_F(ControlsTest, GetItemTextOfThePaneGivesCrLfLineEnds) {
    dialog.setControlText(kPane, "1 In the beginning\r\n2 And the earth");
    // The widget holds a single line feed where CR LF went in; getItemText puts the pair back, so
    // text survives the round trip.
    EXPECT_EQ(dialog.textPane(kPane)->toPlainText(), "1 In the beginning\n2 And the earth");
    EXPECT_EQ(getItemText(dialog, kPane, 100), "1 In the beginning\r\n2 And the earth");
}

TEST_F(ControlsTest, SetItemTextCutsTrailingSpacesOffTheCallersText) {
    std::string text = "  Genesis 1   ";
    // Changes text in place as well as the control. Leading spaces stay in both, unlike in
    // getItemText, which trims them on reading.
    setItemText(dialog, kField, text);
    EXPECT_EQ(text, "  Genesis 1");
    EXPECT_EQ(dialog.lineEdit(kField)->text(), "  Genesis 1");
}

TEST_F(ControlsTest, ComboSelectionIsTrimmedAndEmptyWithoutOne) {
    fill(kBooks, {"Book", " Genesis ", "Exodus"});
    // A plain QComboBox selects the first item added to it when empty; here filling must leave
    // nothing chosen, so that "Book" is not taken for an answer.
    EXPECT_EQ(getComboSelection(dialog, kBooks), "");
    setComboSelection(dialog, kBooks, 1);
    EXPECT_EQ(getComboSelection(dialog, kBooks), "Genesis");
    EXPECT_EQ(dialog.comboBox(kBooks)->currentIndex(), 1);
    clearComboSelection(dialog, kBooks);
    EXPECT_EQ(dialog.comboBox(kBooks)->currentIndex(), -1);
    EXPECT_EQ(getComboSelection(dialog, kBooks), "");
}

TEST_F(ControlsTest, SelectComboPrefixChoosesTheFirstItemBeginningWithTheText) {
    fill(kBooks, {"Book", "Genesis", "Exodus", "1 John", "1 Kings"});
    const struct {
        const char* typed;
        const char* trimmed;
        int selected;
    } cases[] = {
        {"ex", "ex", 2},  // letter case ignored
        {"1 ", "1", 3},   // trailing spaces cut first, then the first match
        {"1 K", "1 K", 4}, {"Zephaniah", "Zephaniah", -1},  // no match: no selection
        {"   ", "", -1},                                    // empty: selection cleared
    };
    for (const auto& c : cases) {
        // Starts each case from "Genesis", so an index of -1 shows that the call cleared the
        // selection and not that there was none before.
        setComboSelection(dialog, kBooks, 1);
        // The call trims its argument, so it needs a string of its own. "1 " becomes "1" and takes
        // "1 John" at 3, while "1 K" reaches "1 Kings" at 4.
        std::string text = c.typed;
        selectComboPrefix(dialog, kBooks, text);
        EXPECT_EQ(text, c.trimmed);
        EXPECT_EQ(dialog.comboBox(kBooks)->currentIndex(), c.selected) << c.typed;
    }
}

TEST_F(ControlsTest, FillComboKeepSelectionKeepsAChosenItemThatIsStillThere) {
    fill(kTopics, {"Faith", "Love", "Prayer"});
    setComboSelection(dialog, kTopics, 1);
    const std::vector<std::string> more{"Angels", "Faith", "Hope", "Love", "Prayer"};
    // The choice is carried over by text, not by index: "Love" was item 1 and is item 3 in the new
    // list.
    fillComboKeepSelection(dialog, kTopics, more);
    EXPECT_EQ(dialog.comboBox(kTopics)->count(), 5);
    EXPECT_EQ(getComboSelection(dialog, kTopics), "Love");
    EXPECT_EQ(dialog.comboBox(kTopics)->currentIndex(), 3);

    const std::vector<std::string> without{"Angels", "Faith"};
    fillComboKeepSelection(dialog, kTopics, without);
    EXPECT_EQ(dialog.comboBox(kTopics)->currentIndex(), -1);
    EXPECT_EQ(getComboSelection(dialog, kTopics), "");
}

TEST_F(ControlsTest, FillComboKeepSelectionKeepsTheGivenOrderInASortedBox) {
    const std::string a = "Zion", b = "Abraham", c = "Moses";
    const std::vector<const std::string*> names{&a, &b, &c};
    // This overload takes pointers to the names. "Zion" stays first although the box is sorted, so
    // the caller's order wins over cs::Sorted here, whereas addString sorts.
    fillComboKeepSelection(dialog, kTopics, names);
    EXPECT_EQ(dialog.itemText(kTopics, 0), "Zion");
    EXPECT_EQ(dialog.itemText(kTopics, 2), "Moses");
    EXPECT_EQ(dialog.comboBox(kTopics)->currentIndex(), -1);
}

TEST_F(ControlsTest, AddingToASortedBoxPutsItemsInOrderIgnoringCase) {
    for (const char* name : {"Zion", "abraham", "Moses", "Love", "Aaron"}) {
        dialog.addString(kTopics, name);
        dialog.addString(kBooks, name);
    }
    // "abraham" stands before "Love"; a comparison by character code would put it after "Zion".
    const char* sorted[] = {"Aaron", "abraham", "Love", "Moses", "Zion"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dialog.itemText(kTopics, i), sorted[i]);
    }
    EXPECT_EQ(dialog.itemText(kBooks, 0), "Zion");  // not sorted: in the order added
    EXPECT_EQ(dialog.comboBox(kTopics)->currentIndex(), -1);
}

TEST_F(ControlsTest, FillComboKeepSelectionMatchesTheTypedTextOfADropDownBox) {
    // No item is chosen here, only typed text. "1" equals no item, so the first one that begins
    // with it, "10" at index 1, is selected and replaces what was typed.
    dialog.setControlText(kChapter, "1");
    const std::vector<std::string> chapters{"Chp", "10", "11", "2"};
    fillComboKeepSelection(dialog, kChapter, chapters);
    EXPECT_EQ(dialog.comboBox(kChapter)->currentIndex(), 1);
    EXPECT_EQ(dialog.comboBox(kChapter)->currentText(), "10");
}

TEST_F(ControlsTest, ListTextsAndSelection) {
    fill(kList, {"Genesis 1:1", "John 3:16"});
    QListWidget* list = dialog.listBox(kList);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "John 3:16");
    EXPECT_TRUE(list->selectedItems().isEmpty());
    dialog.setCurrentSelection(kList, 1);
    EXPECT_EQ(dialog.currentSelection(kList), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
}

TEST_F(ControlsTest, EditSelectionIsCutAtMaxChars) {
    dialog.setControlText(kField, "In the beginning");
    // The end is exclusive: 3 to 16 runs from "the" to the end of the 16 characters. The limit
    // below counts characters in full, so 3 yields "the", where getItemText would keep one place
    // back.
    setEditSelection(dialog, kField, 3, 16);
    EXPECT_EQ(getEditSelection(dialog, kField, 100), "the beginning");
    EXPECT_EQ(getEditSelection(dialog, kField, 3), "the");
    setEditSelection(dialog, kField, 5, 5);
    EXPECT_EQ(getEditSelection(dialog, kField, 100), "");
    setEditSelection(dialog, kField, 7, -1);  // -1: to the end
    EXPECT_EQ(getEditSelection(dialog, kField, 100), "beginning");
}

TEST_F(ControlsTest, PaneSelectionCountsLineEndsAsCrLf) {
    const std::string chapter = "1 In the beginning\r\n2 And the earth\r\n3 And God said";
    dialog.setControlText(kPane, chapter);
    // Offsets count both characters of a line end. The second line starts at 20 here, but at 19 in
    // Qt's document, and the third at 37 against 35, so the helpers must convert both ways.
    const int start = static_cast<int>(chapter.find("2 And"));
    const int end = static_cast<int>(chapter.find("3 And"));
    setEditSelection(dialog, kPane, start, end);
    EXPECT_EQ(dialog.textPane(kPane)->textCursor().selectedText(),
              QString("2 And the earth") + QChar(QChar::ParagraphSeparator));
    const Dialog::Selection selection = dialog.editSelection(kPane);
    EXPECT_EQ(selection.start, start);
    EXPECT_EQ(selection.end, end);
    EXPECT_EQ(getEditSelection(dialog, kPane, 100), "2 And the earth\r\n");
    // The limit applies to the CR LF form and may split the pair: 15 letters and blanks, then the
    // CR alone.
    EXPECT_EQ(getEditSelection(dialog, kPane, 16), "2 And the earth\r");

    // A selection made with the mouse reads back in the same form.
    QTextCursor cursor = dialog.textPane(kPane)->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(22, QTextCursor::KeepAnchor);  // "1 In the beginning\n2 A"
    dialog.textPane(kPane)->setTextCursor(cursor);
    EXPECT_EQ(getEditSelection(dialog, kPane, 100), "1 In the beginning\r\n2 A");
}

}  // namespace
