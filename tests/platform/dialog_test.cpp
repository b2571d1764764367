/*
 * Builds real dialogs from templates and checks their layout, widgets, commands, notifications and
 * posted messages. A test makes a RecordingDialog, often from a changed copy of sampleTemplate(),
 * acts on it through QTest or its own methods, and then reads the widgets or the lists the dialog
 * fills, such as commands, notifications and log. Tests that depend on window activation show the
 * dialog, activate it and wait until it is active before they go on, since Qt delivers focus
 * events only in an active window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "platform/dialog.h"
#include "tests/platform/recording_dialog.h"

namespace {

// What one dialog unit is, measured independently of the dialog's arithmetic.
double averageLetterWidth(const QFont& font) {
    // Dividing by 52.0 rather than 52 keeps the fraction of a pixel, which the tests scale up by
    // as much as 200 units.
    return QFontMetrics(font).horizontalAdvance(
               QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
           52.0;
}

TEST(DialogTemplate, PlacesEveryControlInDialogUnitsOfItsFont) {
    RecordingDialog dialog;
    // A dialog unit is a quarter of the average letter width across and an eighth of the font
    // height down.
    const double across = averageLetterWidth(dialog.font()) / 4.0;
    const double down = QFontMetrics(dialog.font()).height() / 8.0;

    // The tolerance allows for a letter width rounded to a whole pixel, which is off by at most
    // 0.5. Over 200 units that makes 200 * 0.5 / 4 = 25 pixels, plus one for rounding the result.
    // The font height is already a whole number, so heights get only the one pixel.
    EXPECT_NEAR(dialog.width(), 200 * across, 200 * 0.5 / 4.0 + 1);
    EXPECT_NEAR(dialog.height(), 150 * down, 1);
    QWidget* edit = dialog.control(kEdit);
    // Where the dialog shows it, whatever frame holds it.
    const QPoint at = edit->mapTo(&dialog, QPoint(0, 0));
    EXPECT_NEAR(at.x(), 40 * across, 40 * 0.5 / 4.0 + 1);
    EXPECT_NEAR(at.y(), 8 * down, 1);
    EXPECT_NEAR(edit->width(), 60 * across, 60 * 0.5 / 4.0 + 1);
    EXPECT_NEAR(edit->height(), 12 * down, 1);
}

TEST(DialogTemplate, LargerFontMakesLargerUnits) {
    RecordingDialog small;
    QFont big = small.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    // The doubled font has to be in force while large is constructed, because that is when the
    // template's units are turned into pixels.
    QApplication::setFont(big);
    RecordingDialog large;
    QApplication::setFont(small.font());
    // Font metrics don't scale exactly with the point size, so the test asks for more than one and
    // a half times the size instead of double. A small dialog 400 pixels wide needs a large one of
    // over 600. Multiplying before dividing keeps the integer arithmetic from losing the half.
    EXPECT_GT(large.width(), small.width() * 3 / 2);
    EXPECT_GT(large.control(kPane)->height(), small.control(kPane)->height() * 3 / 2);
}

TEST(DialogTemplate, TemplateFontSetsTheUnits) {
    RecordingDialog normal;
    DialogTemplate t = sampleTemplate();
    // QFontInfo tells the size of the font really used, not the one asked for, so both this value
    // and the check below speak of the same thing.
    t.fontPointSize = QFontInfo(normal.font()).pointSize() * 2;
    RecordingDialog large(t);
    EXPECT_EQ(QFontInfo(large.control(kEdit)->font()).pointSize(), t.fontPointSize);
    EXPECT_GT(large.width(), normal.width() * 3 / 2);
}

TEST(DialogTemplate, BuildsEachKindAsItsWidget) {
    RecordingDialog dialog;
    EXPECT_NE(dialog.label(kLabel), nullptr);
    EXPECT_NE(dialog.lineEdit(kEdit), nullptr);
    EXPECT_NE(dialog.textPane(kPane), nullptr);
    EXPECT_TRUE(dialog.textPane(kPane)->isReadOnly());
    EXPECT_FALSE(dialog.comboBox(kDropList)->isEditable());
    EXPECT_TRUE(dialog.comboBox(kDropDown)->isEditable());
    EXPECT_NE(dialog.listBox(kList), nullptr);
    // A qobject_cast gives null for a widget of another class, so each of these lines checks the
    // kind of widget and not merely that the id exists.
    EXPECT_NE(qobject_cast<QPushButton*>(dialog.button(kPush)), nullptr);
    EXPECT_NE(qobject_cast<QRadioButton*>(dialog.button(kRadioA)), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(dialog.button(kCheck)), nullptr);
    EXPECT_NE(qobject_cast<QFrame*>(dialog.control(kFrame)), nullptr);
    // A typed look-up of another kind, and an unknown id, give nothing.
    EXPECT_EQ(dialog.lineEdit(kList), nullptr);
    EXPECT_EQ(dialog.control(999), nullptr);
    EXPECT_EQ(dialog.idOf(dialog.control(kList)), kList);
    EXPECT_EQ(dialog.controlAt(1), dialog.control(kLabel));
}

TEST(DialogTemplate, OkAndCancelAreGlyphButtonsWithTheirWords) {
    RecordingDialog dialog;
    EXPECT_EQ(dialog.button(IdOk)->text(), "OK");
    EXPECT_EQ(dialog.button(IdCancel)->text(), "Cancel");
    EXPECT_FALSE(dialog.button(IdOk)->icon().isNull());
    EXPECT_FALSE(dialog.button(IdCancel)->icon().isNull());
    EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.button(IdOk))->isDefault());
}

TEST(DialogTemplate, ComboBoxIsOneLineHighAndItsListShowsWhatTheDropHeightHolds) {
    RecordingDialog dialog;
    QComboBox* combo = dialog.comboBox(kDropList);
    // The height of a combo box in a template covers its dropped list. The closed box must
    // therefore stay under half of 60 units, which leaves it about a line.
    EXPECT_LT(combo->height(), dialog.unitsToPixelsY(60) / 2);
    EXPECT_GE(combo->maxVisibleItems(), 2);
}

TEST(DialogTemplate, StyleBitsDisableAndHide) {
    DialogTemplate t = sampleTemplate();
    t.controls.push_back({ControlKind::Edit, 300, "", 0, 0, 10, 10, cs::Disabled});
    t.controls.push_back({ControlKind::Edit, 301, "", 0, 0, 10, 10, cs::Hidden});
    RecordingDialog dialog(t);
    // A child of a window that isn't shown is never visible, so without this call the check of
    // control 301 would pass even if the Hidden bit did nothing.
    dialog.show();
    EXPECT_FALSE(dialog.control(300)->isEnabled());
    EXPECT_TRUE(dialog.control(300)->isVisible());
    EXPECT_FALSE(dialog.control(301)->isVisible());
}

TEST(DialogTemplate, LabelMnemonicFocusesTheNextControl) {
    RecordingDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Moves the focus away from the edit field first, so that only the Alt key can bring it there.
    dialog.button(kPush)->setFocus();
    EXPECT_EQ(dialog.label(kLabel)->buddy(), dialog.control(kEdit));
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(kEdit));
}

TEST(DialogTemplate, RunsOfRadioButtonsAreSeparateGroups) {
    RecordingDialog dialog;
    dialog.show();
    // A and B form one run and C another. Checking C leaves A alone, and checking B afterwards
    // clears A but not C.
    QTest::mouseClick(dialog.button(kRadioA), Qt::LeftButton);
    QTest::mouseClick(dialog.button(kRadioC), Qt::LeftButton);
    EXPECT_TRUE(dialog.isChecked(kRadioA));
    EXPECT_TRUE(dialog.isChecked(kRadioC));
    QTest::mouseClick(dialog.button(kRadioB), Qt::LeftButton);
    EXPECT_FALSE(dialog.isChecked(kRadioA));
    EXPECT_TRUE(dialog.isChecked(kRadioB));
    EXPECT_TRUE(dialog.isChecked(kRadioC));

    dialog.checkRadioButton(kRadioA, kRadioB, kRadioA);
    EXPECT_TRUE(dialog.isChecked(kRadioA));
    EXPECT_FALSE(dialog.isChecked(kRadioB));
    // A group can be left with no button checked.
    dialog.setChecked(kRadioA, false);
    EXPECT_FALSE(dialog.isChecked(kRadioA));
    EXPECT_FALSE(dialog.isChecked(kRadioB));
}

TEST(DialogTemplate, GrowsMarkedControlsWhenLargerThanTheTemplate) {
    DialogTemplate t = sampleTemplate();
    // The two extra buttons each show one way to move: 302 follows the bottom edge only, 303 both
    // edges. With the pane, which grows, and the edit field, which stays, the four cases of the
    // resize below are covered.
    t.controls.push_back(
        {ControlKind::PushButton, 302, "Bottom", 10, 130, 30, 14, 0, anchor::FollowBottom});
    t.controls.push_back({ControlKind::PushButton, 303, "Corner", 160, 130, 30, 14, 0,
                          anchor::FollowBottom | anchor::FollowRight});
    RecordingDialog dialog(t);
    dialog.show();
    // These are copies taken at the template's own size, the baseline for every later comparison.
    const QRect pane = dialog.control(kPane)->geometry();
    const QRect bottom = dialog.control(302)->geometry();
    const QRect corner = dialog.control(303)->geometry();
    const QRect edit = dialog.control(kEdit)->geometry();

    // With 100 more across and 60 more down, the pane gains both in size, button 302 moves down by
    // 60, and button 303 moves by 100 and 60.
    dialog.resize(dialog.width() + 100, dialog.height() + 60);
    EXPECT_EQ(dialog.control(kPane)->geometry(), pane.adjusted(0, 0, 100, 60));
    EXPECT_EQ(dialog.control(302)->geometry(), bottom.translated(0, 60));
    EXPECT_EQ(dialog.control(303)->geometry(), corner.translated(100, 60));
    EXPECT_EQ(dialog.control(kEdit)->geometry(), edit);

    // Smaller than the template: everything stays where the template puts it.
    dialog.resize(dialog.width() - 200, dialog.height() - 120);
    // The second resize starts from the enlarged window, so taking off 200 and 120 ends 100 and 60
    // below the template's size. The extra space counts as zero then, not as a negative amount
    // that would shrink or shift the controls.
    EXPECT_EQ(dialog.control(kPane)->geometry(), pane);
    EXPECT_EQ(dialog.control(302)->geometry(), bottom);
}

TEST(DialogTemplate, WithoutSizingFrameTheSizeIsFixed) {
    DialogTemplate t = sampleTemplate();
    // The assignment replaces all the flags of the sample, so only the caption bit is left and
    // there is no sizing frame.
    t.flags = ws::Caption;
    RecordingDialog dialog(t);
    const QSize size = dialog.size();
    dialog.resize(size + QSize(50, 50));
    EXPECT_EQ(dialog.size(), size);
}

TEST(DialogSetUp, RunsOnceBeforeTheFirstShow) {
    RecordingDialog dialog;
    // Construction alone must not run the set-up. Showing the dialog runs it, and neither a second
    // show nor a direct ensureSetUp() repeats it.
    EXPECT_EQ(dialog.setupRuns, 0);
    dialog.show();
    dialog.hide();
    dialog.show();
    dialog.ensureSetUp();
    EXPECT_EQ(dialog.setupRuns, 1);
}

TEST(DialogCommands, ButtonsSendTheirIds) {
    RecordingDialog dialog;
    dialog.show();
    QTest::mouseClick(dialog.button(kPush), Qt::LeftButton);
    EXPECT_EQ(dialog.commands, std::vector<int>{kPush});
    // Radio buttons and check boxes notify instead.
    QTest::mouseClick(dialog.button(kCheck), Qt::LeftButton);
    EXPECT_EQ(dialog.commands, std::vector<int>{kPush});
    EXPECT_TRUE(dialog.notified(kCheck, Notify::Clicked));
}

TEST(DialogCommands, EnterPressesTheDefaultButtonAndEscCancels) {
    RecordingDialog dialog;
    dialog.show();
    dialog.lineEdit(kEdit)->setFocus();
    QTest::keyClick(dialog.lineEdit(kEdit), Qt::Key_Return);
    // Return was typed into the edit field, yet the command is that of the default button. The
    // same command closes the dialog and becomes its result.
    EXPECT_EQ(dialog.commands, std::vector<int>{IdOk});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IdOk);

    // The first dialog is closed by now, so Esc needs one of its own. The key goes to a combo box
    // with its list closed, which must let it through to the dialog.
    RecordingDialog other;
    other.show();
    other.comboBox(kDropDown)->setFocus();
    QTest::keyClick(other.comboBox(kDropDown), Qt::Key_Escape);
    EXPECT_EQ(other.commands, std::vector<int>{IdCancel});
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), IdCancel);
}

TEST(DialogCommands, EnterOnAFocusedButtonPressesThatButton) {
    RecordingDialog dialog;
    dialog.show();
    dialog.button(kPush)->setFocus();
    QTest::keyClick(dialog.button(kPush), Qt::Key_Return);
    // OK is the default button of this dialog, but the button with the focus takes precedence and
    // is the only one to send a command.
    EXPECT_EQ(dialog.commands, std::vector<int>{kPush});
}

TEST(DialogCommands, EnterDoesNothingWhileTheDefaultButtonIsDisabled) {
    RecordingDialog dialog;
    dialog.show();
    dialog.enableControl(IdOk, false);
    QTest::keyClick(dialog.lineEdit(kEdit), Qt::Key_Return);
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST(DialogCommands, CloseButtonRunsTheCancelCommand) {
    RecordingDialog dialog;
    dialog.show();
    // Closing the window goes through the same command as the Cancel button, so an override of
    // command() sees both.
    dialog.close();
    EXPECT_EQ(dialog.commands, std::vector<int>{IdCancel});
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DialogCommands, ModalRunGivesTheClosingCommand) {
    RecordingDialog dialog;
    // The call is queued because exec() blocks. It waits until the event loop inside exec() runs
    // and then ends it. Called directly, it would act before exec() had begun and nothing would
    // end the loop.
    QMetaObject::invokeMethod(
        &dialog, [&dialog] { dialog.sendCommand(IdCancel); }, Qt::QueuedConnection);
    EXPECT_EQ(dialog.exec(), IdCancel);
}

TEST(DialogNotifications, UserActionsReportTheirCodes) {
    RecordingDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const char* item : {"One", "Two", "Three"}) {
        dialog.addString(kDropList, item);
        dialog.addString(kList, item);
    }

    QTest::keyClicks(dialog.lineEdit(kEdit), "ab");
    EXPECT_TRUE(dialog.notified(kEdit, Notify::EditChange));

    // Nothing in this test gives kEdit the focus, so the KillFocus expected next relies on the
    // field having held it since the dialog was activated.
    dialog.comboBox(kDropList)->setFocus();
    EXPECT_TRUE(dialog.notified(kEdit, Notify::KillFocus));
    EXPECT_TRUE(dialog.notified(kDropList, Notify::SetFocus));
    QTest::keyClick(dialog.comboBox(kDropList), Qt::Key_Down);
    EXPECT_TRUE(dialog.notified(kDropList, Notify::SelChange));

    QTest::keyClicks(dialog.comboBox(kDropDown)->lineEdit(), "x");
    EXPECT_TRUE(dialog.notified(kDropDown, Notify::EditChange));

    QListWidget* list = dialog.listBox(kList);
    // The rectangle is in the coordinates of the viewport, which is why the clicks below go to the
    // viewport and not to the list itself.
    const QRect second = list->visualItemRect(list->item(1));
    // Drops what the earlier steps recorded, so the comparison with {1} sees the click alone.
    dialog.selectionsSeen.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(dialog.notified(kList, Notify::SelChange));
    // The handler already sees the entry clicked as the list's selection.
    EXPECT_EQ(dialog.selectionsSeen, std::vector<int>{1});
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(dialog.notified(kList, Notify::DblClick));
}

TEST(DialogNotifications, TypingComboBoxReportsItsFocusOnceEachWay) {
    RecordingDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.lineEdit(kEdit)->setFocus();
    // Activation and the first setFocus have already left entries, and these would spoil the
    // counts.
    dialog.notifications.clear();
    dialog.comboBox(kDropDown)->setFocus();
    // A combo box that takes typing hands the focus to its inner edit field, so the keys go to
    // whichever widget really has it. Two widgets are involved in each change of focus, yet the
    // dialog must report it once.
    QTest::keyClicks(QApplication::focusWidget(), "12");
    dialog.lineEdit(kEdit)->setFocus();
    // The id is converted to int so that the pair has the same type as the recorded entries.
    const auto count = [&](Notify code) {
        return std::count(dialog.notifications.begin(), dialog.notifications.end(),
                          std::make_pair(int{kDropDown}, code));
    };
    EXPECT_EQ(count(Notify::SetFocus), 1);
    EXPECT_EQ(count(Notify::KillFocus), 1);
    // One change for each of the two characters typed.
    EXPECT_EQ(count(Notify::EditChange), 2);
    EXPECT_EQ(dialog.controlText(kDropDown), "12");
}

TEST(DialogNotifications, ComboListOpeningAndClosingAreReported) {
    RecordingDialog dialog;
    dialog.show();
    dialog.addString(kDropList, "One");
    dialog.comboBox(kDropList)->showPopup();
    dialog.comboBox(kDropList)->hidePopup();
    EXPECT_TRUE(dialog.notified(kDropList, Notify::DropDown));
    EXPECT_TRUE(dialog.notified(kDropList, Notify::CloseUp));
}

TEST(DialogNotifications, ProgramSelectionsAreNotReported) {
    RecordingDialog dialog;
    for (const char* item : {"One", "Two"}) {
        dialog.addString(kDropList, item);
        dialog.addString(kList, item);
    }
    // A handler can set a selection or text without being called again for its own change. The
    // dialog is never shown here, so the list of notifications holds nothing from focus changes
    // either.
    dialog.setCurrentSelection(kDropList, 1);
    dialog.setCurrentSelection(kList, 1);
    dialog.setControlText(kDropDown, "typed");
    EXPECT_TRUE(dialog.notifications.empty());
    EXPECT_EQ(dialog.currentSelection(kDropList), 1);
    EXPECT_EQ(dialog.currentSelection(kList), 1);
}

TEST(DialogMessages, PostedMessageArrivesAfterTheCurrentEventInOrder) {
    class PostingDialog : public RecordingDialog {
      protected:
        // Both messages are posted before the base class logs the command, yet the log must show
        // the command first. That proves posting only queues them, and that they arrive in the
        // order 7, 515.
        void command(int id) override {
            postPrivate(7, 114);
            postPrivate(515, 4);
            RecordingDialog::command(id);
        }
    };
    PostingDialog dialog;
    dialog.show();
    QTest::mouseClick(dialog.button(kPush), Qt::LeftButton);
    EXPECT_TRUE(dialog.messages.empty());
    // Delivers the queued messages at once, without running an event loop.
    QCoreApplication::sendPostedEvents(&dialog);
    // 206 is the id of kPush, the button clicked above.
    const std::vector<std::string> expected{"command 206", "message 7", "message 515"};
    EXPECT_EQ(dialog.log, expected);
    EXPECT_EQ(dialog.messages[0].second, 114);
    EXPECT_EQ(dialog.messages[1].second, 4);
}

}  // namespace
