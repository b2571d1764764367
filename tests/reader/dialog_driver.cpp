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

bool runDialog(Dialog& window, int id, const std::function<void(Dialog&)>& drive) {
    bool opened = false;
    QObject guard;  // takes the timer with it when no dialog opened
    QTimer::singleShot(0, &guard, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == &window) {
            return;
        }
        opened = true;
        processEvents();
        drive(*dialog);
        processEvents();
        if (dialog->isVisible()) {
            dialog->sendCommand(IdCancel);
        }
    });
    window.sendCommand(id);
    processEvents();
    return opened;
}

void chooseItem(Dialog& dialog, int id, const std::string& text) {
    QComboBox* box = dialog.comboBox(id);
    ASSERT_NE(box, nullptr) << id;
    const int index = box->findText(toQt(text));
    ASSERT_GE(index, 0) << text;
    box->setFocus(Qt::MouseFocusReason);
    box->setCurrentIndex(index);
    emit box->activated(index);
    processEvents();
}

void typeText(Dialog& dialog, int id, const std::string& text) {
    QWidget* w = dialog.control(id);
    ASSERT_NE(w, nullptr) << id;
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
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
