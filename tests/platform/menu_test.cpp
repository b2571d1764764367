/*
 * Checks a dialog's menu bar and its keyboard commands. The fixture attaches the menu and the key
 * table, shows and activates the dialog and puts the focus in the edit field, so every test using
 * it starts from that state. The tests then look up items by id, trigger them or press keys, and
 * compare the commands the dialog recorded.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "tests/platform/recording_dialog.h"

namespace {

MenuTemplate sampleMenu() {
    // An item with id 0 and no text becomes a separator. In the others "&" marks the Alt letter,
    // and the text after the tab names the key.
    return {"mymenu",
            {{"&File", {{123, "&Print..."}, {0, ""}, {126, "E&xit\tAlt+X"}}},
             {"&Version", {{101, "&Authorized Version\tCtrl+A"}, {102, "1890 &Darby\tCtrl+D"}}}}};
}

// Ctrl+M sends 105, an id no item in sampleMenu() has, so the table must work without the menu.
const AcceleratorTable kKeys = {{"Ctrl+A", 101}, {"Ctrl+D", 102}, {"Alt+X", 126}, {"Ctrl+M", 105}};

class MenuTest : public ::testing::Test {
  protected:
    // The focus is set last, once the window is active. If the wait fails, GoogleTest skips the
    // body of the test.
    void SetUp() override {
        dialog.attachMenu(sampleMenu(), kKeys);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.lineEdit(kEdit)->setFocus();
    }
    RecordingDialog dialog;
};

TEST_F(MenuTest, MenuBarHoldsThePopupsAndItemsByTheirIds) {
    const QList<QAction*> popups = dialog.menuBar()->actions();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0]->text(), "&File");
    const QList<QAction*> file = popups[0]->menu()->actions();
    ASSERT_EQ(file.size(), 3);
    EXPECT_TRUE(file[1]->isSeparator());
    EXPECT_EQ(file[2], dialog.menuAction(126));
    EXPECT_EQ(dialog.menuItemText(126), "E&xit\tAlt+X");
    EXPECT_EQ(dialog.menuAction(999), nullptr);
}

TEST_F(MenuTest, TheKeyAfterTheTabIsTheItemsShortcutNotPartOfItsName) {
    // A screen reader names the item by its words and tells its key apart.
    QAction* exit = dialog.menuAction(126);
    EXPECT_EQ(exit->text(), "E&xit");
    EXPECT_EQ(exit->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    QAction* print = dialog.menuAction(123);
    EXPECT_EQ(print->text(), "&Print...");
    EXPECT_TRUE(print->shortcut().isEmpty());
    // The key ends at the two spaces. What follows it, "(or Enter)", joins the words with a single
    // space, while menuItemText() still gives back the whole string as it was set.
    dialog.setMenuItemText(123, "&Print...\tCtrl+P  (or Enter)");
    EXPECT_EQ(print->text(), "&Print... (or Enter)");
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(dialog.menuItemText(123), "&Print...\tCtrl+P  (or Enter)");
}

TEST_F(MenuTest, MenuBarSitsAboveTheTemplatesClientArea) {
    const int menuHeight = dialog.menuBar()->height();
    EXPECT_GT(menuHeight, 0);
    // The template puts the frame 4 units down, and that distance counts from the lower edge of
    // the menu bar.
    EXPECT_EQ(dialog.control(kFrame)->y(), menuHeight + dialog.unitsToPixelsY(4));
    EXPECT_EQ(dialog.height(), dialog.templatePixelSize().height());
}

TEST_F(MenuTest, ItemsGreyCheckAndRename) {
    dialog.enableMenuItem(123, false);
    EXPECT_FALSE(dialog.isMenuItemEnabled(123));
    EXPECT_FALSE(dialog.menuAction(123)->isEnabled());
    dialog.checkMenuItem(101, true);
    EXPECT_TRUE(dialog.isMenuItemChecked(101));
    dialog.checkMenuItem(101, false);
    EXPECT_FALSE(dialog.isMenuItemChecked(101));
    dialog.setMenuItemText(123, "&All Books");
    EXPECT_EQ(dialog.menuItemText(123), "&All Books");
}

TEST_F(MenuTest, ChoosingAnItemSendsItsCommand) {
    dialog.menuAction(123)->trigger();
    EXPECT_EQ(dialog.commands, std::vector<int>{123});
}

TEST_F(MenuTest, KeysSendTheirCommandsFromAnEditFieldExceptItsEditingKeys) {
    QLineEdit* edit = dialog.lineEdit(kEdit);
    edit->setText("abc");
    // The edit field claims this key before the window's shortcuts are tried, so command 101 is
    // missing from the first list below.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // the field's select-all
    EXPECT_EQ(edit->selectedText(), "abc");
    QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);  // a key with no menu item
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(dialog.commands, (std::vector<int>{105, 126}));
    // Outside a field Ctrl+A is the window's key.
    QTest::keyClick(dialog.control(kPush), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog.commands, (std::vector<int>{105, 126, 101}));
}

TEST_F(MenuTest, KeyOfAGreyedItemDoesNothing) {
    dialog.enableMenuItem(101, false);
    QTest::keyClick(dialog.control(kPush), Qt::Key_A, Qt::ControlModifier);
    // Shows that the keys still work in general: of the two pressed, only Ctrl+D sends its
    // command, 102.
    QTest::keyClick(dialog.control(kPush), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(dialog.commands, std::vector<int>{102});
}

TEST_F(MenuTest, KeysDoNotReachTheWindowFromInsideAModalDialog) {
    RecordingDialog inner(sampleTemplate(), &dialog);
    // The timer fires inside the event loop of exec(), while the inner dialog is modal. Ctrl+D
    // would send 102 to the outer window if it got through, and the Cancel command then ends
    // exec().
    QTimer::singleShot(0, &inner, [&inner] {
        QTest::keyClick(inner.lineEdit(kEdit), Qt::Key_D, Qt::ControlModifier);
        inner.sendCommand(IdCancel);
    });
    inner.exec();
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_EQ(inner.commands, std::vector<int>{IdCancel});
}

}  // namespace
