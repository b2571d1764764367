/*
 * Drives modal dialogs from a test while the call that opened them is still blocked in the
 * dialog's own event loop. A timer started before that call finds the active dialog, hands it to
 * the test's function and cancels it if it is still open, which lets the call return. The other
 * helpers work on a dialog's controls and run pending events after each step, so that their
 * effects can be checked at once.
 */
#include "tests/reader/dialog_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/dialog.h"
#include "platform/text_form.h"
#include "tests/reader/reader_fixture.h"

bool whileModalOpens(const std::function<void()>& trigger,
                     const std::function<void(Dialog&)>& drive) {
    bool opened = false;
    // The trigger may run events before the dialog opens: wait for it.
    QTimer poll;
    poll.setInterval(5);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // At 5 ms a poll this gives up after roughly two seconds without a dialog.
            if (++tries > 400) {
                poll.stop();
            }
            return;
        }
        // Stopped before drive, which runs events itself and would otherwise let the timer enter
        // this function again.
        poll.stop();
        opened = true;
        processEvents();
        drive(*dialog);
        processEvents();
        if (dialog->isVisible()) {
            dialog->sendCommand(IdCancel);
        }
    });
    poll.start();
    trigger();
    processEvents();
    poll.stop();
    return opened;
}

void whileModal(const std::function<void()>& trigger, const std::function<void(Dialog&)>& drive) {
    EXPECT_TRUE(whileModalOpens(trigger, drive)) << "no dialog opened";
}

bool runDialog(Dialog& window, int id, const std::function<void(Dialog&)>& drive) {
    return whileModalOpens([&] { window.sendCommand(id); }, drive);
}

void runModalCommand(Dialog& window, int id, const std::function<void(Dialog&)>& drive) {
    EXPECT_TRUE(runDialog(window, id, drive)) << "command " << id << " opened no dialog";
}

void chooseItem(Dialog& dialog, int id, const std::string& text) {
    QComboBox* box = dialog.comboBox(id);
    ASSERT_NE(box, nullptr) << id;
    const int index = box->findText(toQt(text));
    ASSERT_GE(index, 0) << text;
    box->setFocus(Qt::MouseFocusReason);
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so it is sent by
    // hand.
    emit box->activated(index);
    processEvents();
}

void typeText(Dialog& dialog, int id, const std::string& text) {
    QWidget* w = dialog.control(id);
    ASSERT_NE(w, nullptr) << id;
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    // A combo box is typed into through its inner edit field, which is null when the box is not
    // editable.
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        edit = box->lineEdit();
    }
    ASSERT_NE(edit, nullptr) << id;
    w->setFocus(Qt::TabFocusReason);
    processEvents();
    edit->selectAll();
    QTest::keyClicks(edit, toQt(text));
    processEvents();
}

void tabAway(Dialog& dialog) {
    QWidget* focus = dialog.focusWidget();
    QTest::keyClick(focus ? focus : &dialog, Qt::Key_Tab);
    processEvents();
}
