/*
 * Checks the table of event procedures that can be put in front of a dialog's controls.
 * subclassControl() adds an entry whose procedure sees events first and returns true to swallow
 * them, and unsubclassControl() takes the newest entry for that control off again. The table is
 * shared by all dialogs and has a fixed size, so tests release what they add and some confirm that
 * the count is back at 0. The death tests cover a full table and a missing entry, both of which
 * end the process.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/subclass.h"
#include "tests/platform/recording_dialog.h"

namespace {

// Swallows typed characters, as the reader's read-only pane procedure does.
bool swallowTyping(QWidget*, QEvent* event) {
    // The event type is tested first because the cast is valid for key events only. Keys without
    // text, such as the arrows, pass through.
    return event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty();
}

TEST(Subclass, ProcedureSeesTheControlsEventsFirstAndMaySwallowThem) {
    RecordingDialog dialog;
    dialog.show();
    QLineEdit* edit = dialog.lineEdit(kEdit);
    subclassControl(dialog, kEdit, swallowTyping);
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(edit->text(), "");

    const auto entry = findEntry(edit);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->parent, &dialog);
    EXPECT_EQ(entry->child, edit);
    EXPECT_FALSE(entry->previous);  // the control's own handling came before

    unsubclassControl(dialog, kEdit);
    EXPECT_FALSE(findEntry(edit).has_value());
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(edit->text(), "abc");
}

TEST(Subclass, TextPaneProcedureSeesDoubleClicksOnItsViewport) {
    RecordingDialog dialog;
    dialog.show();
    QPlainTextEdit* pane = dialog.textPane(kPane);
    pane->setPlainText("In the beginning God created");
    std::vector<QWidget*> doubleClicked;
    // Mouse events of a text pane arrive at its viewport, but the procedure must be given the pane
    // itself, and once per double click. The lambda refers to a local list that is destroyed
    // before the dialog, so it is taken off at the end of the test.
    subclassControl(dialog, kPane, [&](QWidget* control, QEvent* event) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            doubleClicked.push_back(control);
        }
        return false;
    });
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(doubleClicked, std::vector<QWidget*>{pane});
    // Passed on: the pane selected the word under the mouse.
    EXPECT_FALSE(pane->textCursor().selectedText().isEmpty());
    unsubclassControl(dialog, kPane);
}

TEST(Subclass, SecondSubclassingRecordsTheFirstAsPrevious) {
    RecordingDialog dialog;
    int firstCalls = 0;
    subclassControl(dialog, kEdit, [&](QWidget*, QEvent*) {
        ++firstCalls;
        return false;
    });
    subclassControl(dialog, kEdit, swallowTyping);
    // Both procedures belong to one control, yet each uses its own entry.
    EXPECT_EQ(subclassEntriesInUse(), 2);
    unsubclassControl(dialog, kEdit);
    const auto entry = findEntry(dialog.control(kEdit));
    ASSERT_TRUE(entry.has_value());
    // An empty previous shows that the first procedure's entry is the one left. The second entry
    // would still point back to the first.
    EXPECT_FALSE(entry->previous);
    unsubclassControl(dialog, kEdit);
    EXPECT_EQ(subclassEntriesInUse(), 0);
}

TEST(Subclass, TableHoldsFiveEntries) {
    std::vector<std::unique_ptr<RecordingDialog>> dialogs;
    // Each dialog adds one entry, so the loop fills the table exactly.
    for (int i = 0; i < SubclassTableSize; ++i) {
        dialogs.push_back(std::make_unique<RecordingDialog>());
        subclassControl(*dialogs.back(), kPane, swallowTyping);
    }
    EXPECT_EQ(subclassEntriesInUse(), 5);
    // Freeing one makes room again.
    unsubclassControl(*dialogs[2], kPane);
    RecordingDialog again;
    subclassControl(again, kPane, swallowTyping);
    EXPECT_EQ(subclassEntriesInUse(), 5);
    unsubclassControl(again, kPane);
    // Index 2 is left out because its entry was released above, and releasing it twice would fail
    // the check that the last test covers.
    for (int i : {0, 1, 3, 4}) {
        unsubclassControl(*dialogs[static_cast<std::size_t>(i)], kPane);
    }
    EXPECT_EQ(subclassEntriesInUse(), 0);
}

TEST(SubclassDeathTest, SixthEntryEndsTheProgramWithTheOverflowMessage) {
    // This style runs the test program afresh for the child process instead of only forking, which
    // matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::unique_ptr<RecordingDialog>> dialogs;
            for (int i = 0; i <= SubclassTableSize; ++i) {
                // The loop runs one step past the table size: i = 0 to 4 fill the five entries,
                // and the call at i = 5 must print the message and exit with code 1.
                dialogs.push_back(std::make_unique<RecordingDialog>());
                subclassControl(*dialogs.back(), kPane, swallowTyping);
            }
        },
        testing::ExitedWithCode(1), "WRITE THIS MESSAGE DOWN!.*subclass table overflow");
}

TEST(SubclassDeathTest, UnsubclassingAControlNotInTheTableFailsTheCheck) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 3 and the assertion text tell this failed check apart from the overflow above,
    // which exits with 1.
    EXPECT_EXIT(
        {
            RecordingDialog dialog;
            unsubclassControl(dialog, kEdit);
        },
        testing::ExitedWithCode(3), "Assertion failed: findEntry");
}

}  // namespace
