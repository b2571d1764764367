/*
 * Checks the message boxes a user sees and the recorder that answers messages in their place. A
 * box blocks its caller until it is answered, so a test first calls answerBox(), which sets a
 * timer, and only then opens the box. The timer copies what the box shows into a SeenBox and
 * presses a button, and the test reads the copy once the call has returned. The last test opens no
 * box and takes its answers from MessageRecorder.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

#include "common/messages.h"
#include "platform/message_box.h"
#include "tests/platform/recording_dialog.h"
#include "tests/support/message_recorder.h"

namespace {

// Holds copies, since the checks run after the box has closed. The parent is kept only to compare
// its address. BitmapCursor stands for no override cursor at all.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    Qt::CursorShape cursor = Qt::BitmapCursor;
    QString defaultButton;
    Qt::WindowFlags flags;
    int width = 0;
    QString focused;  // the text of the button that has the keyboard focus
};

// Waits for the message box to come up, notes what it shows, then presses the
// button with the given text.
void answerBox(SeenBox& seen, const QString& press) {
    // The timer fires after answerBox() has returned. The button text is therefore captured by
    // value, while seen is captured by reference and must live until the box has been answered.
    QTimer::singleShot(10, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // No box is up yet, so try again in another 10 milliseconds.
            answerBox(seen, press);
            return;
        }
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modality = box->windowModality();
        // Button texts can carry "&" for their Alt letter, so it is removed before any comparison.
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text().remove(u'&') : "";
        seen.flags = box->windowFlags();
        // The box's own focus widget takes the keys once the desktop has made
        // the box active (at once or a little later).
        auto* focus = qobject_cast<QAbstractButton*>(box->focusWidget());
        seen.focused = focus != nullptr ? focus->text().remove(u'&') : "";
        seen.width = box->width();
        seen.parent = box->parentWidget();
        seen.cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                     : Qt::BitmapCursor;
        // The loop goes on after the click, so the list of buttons is complete whichever one is
        // pressed. The text to press must match a button, or the box stays open and the caller
        // keeps waiting.
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text().remove(u'&');
            if (b->text().remove(u'&') == press) {
                b->click();
            }
        }
    });
}

TEST(GuiMessageBox, ShowsCaptionTextIconAndButtonsOfTheStyle) {
    struct Case {
        int style;
        QString press;
        int result;
        QMessageBox::Icon icon;
        QStringList buttons;
    };
    const Case cases[] = {
        {mb::Ok, "OK", mb::IdOk, QMessageBox::NoIcon, {"OK"}},
        {mb::Ok | mb::IconExclamation, "OK", mb::IdOk, QMessageBox::Warning, {"OK"}},
        {mb::YesNo | mb::IconExclamation, "Yes", mb::IdYes, QMessageBox::Warning, {"Yes", "No"}},
        {mb::YesNo, "No", mb::IdNo, QMessageBox::NoIcon, {"Yes", "No"}},
        {mb::Ok | mb::IconStop | mb::SystemModal, "OK", mb::IdOk, QMessageBox::Critical, {"OK"}},
    };
    RecordingDialog owner;
    owner.show();
    for (const Case& c : cases) {
        // Adds the style to any failure message, since all the cases share the same lines.
        SCOPED_TRACE(c.style);
        // A new record for each case, because the button texts are appended to it.
        SeenBox seen;
        answerBox(seen, c.press);
        EXPECT_EQ(showMessageBox(&owner, "Versalume", c.style, "Genesis 51:1 is not valid"),
                  c.result);
        EXPECT_EQ(seen.caption, "Versalume");
        EXPECT_EQ(seen.text, "Genesis 51:1 is not valid");
        EXPECT_EQ(seen.icon, c.icon);
        QStringList shown = seen.buttons;
        // The order of the buttons depends on the platform, so both lists are sorted before they
        // are compared.
        shown.sort();
        QStringList wanted = c.buttons;
        wanted.sort();
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(seen.parent, &owner);
        // Qt has no modality for the whole system, so SystemModal blocks the whole application,
        // and the other styles block only the owner's window.
        EXPECT_EQ(seen.modality,
                  (c.style & mb::SystemModal) ? Qt::ApplicationModal : Qt::WindowModal);
    }
}

TEST(GuiMessageBox, AQuestionDefaultsToYesOrWithDefaultSecondToNo) {
    for (const auto& [style, wanted] :
         {std::pair{mb::YesNo, "Yes"}, std::pair{mb::YesNo | mb::DefaultSecond, "No"},
          std::pair{mb::YesNo | mb::DefaultSecond | mb::IconExclamation, "No"}}) {
        SeenBox seen;
        // The answer is "No" for every style, so the default button is checked apart from the
        // button pressed.
        answerBox(seen, "No");
        showMessageBox(nullptr, "Versalume", style, "Are you sure you want to delete Love?");
        EXPECT_EQ(seen.defaultButton, wanted) << style;
    }
}

// Keys go to the box at once: Enter or Space answers with the default button,
// whatever had the focus in the owner before.
TEST(GuiMessageBox, OpensWithTheKeyboardFocusOnItsDefaultButton) {
    RecordingDialog owner;
    // The field takes the focus in the owner beforehand, so the box has to claim it for itself.
    // Declared after the owner, the field is also destroyed first and leaves its parent's list of
    // children in time.
    QLineEdit field(&owner);
    owner.show();
    owner.activateWindow();
    field.setFocus();
    for (const auto& [style, wanted] :
         {std::pair{mb::Ok, "OK"}, std::pair{mb::Ok | mb::IconStop, "OK"},
          std::pair{mb::OkCancel, "OK"}, std::pair{mb::YesNo, "Yes"},
          std::pair{mb::YesNo | mb::DefaultSecond, "No"}}) {
        SeenBox seen;
        answerBox(seen, wanted);
        showMessageBox(&owner, "Versalume", style, "text");
        EXPECT_EQ(seen.focused.toStdString(), wanted) << style;
        EXPECT_EQ(seen.defaultButton.toStdString(), wanted) << style;
    }
}

TEST(GuiMessageBox, IsABoxWideEnoughForItsCaptionWithoutMinimizeOrMaximize) {
    // Measures the captions in the bold font of a title bar, which can be wider than the text of
    // the box.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    for (const char* caption :
         {"Versalume", "Versalume 1.2 Installation", "WRITE THIS MESSAGE DOWN!"}) {
        SeenBox seen;
        answerBox(seen, "OK");
        // The message is a short word, so it can't be what makes the box wide enough.
        showMessageBox(nullptr, caption, mb::Ok, "Full");
        EXPECT_GE(seen.width, QFontMetrics(titleFont).horizontalAdvance(caption) + 120) << caption;
        EXPECT_FALSE(seen.flags & Qt::WindowMinimizeButtonHint) << caption;
        EXPECT_FALSE(seen.flags & Qt::WindowMaximizeButtonHint) << caption;
        EXPECT_TRUE(seen.flags & Qt::WindowCloseButtonHint) << caption;
    }
}

TEST(GuiMessageBox, ShowsTheArrowAndGivesTheCursorBackAfter) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SeenBox seen;
    answerBox(seen, "OK");
    showMessageBox(nullptr, "Versalume", mb::Ok, "text");
    EXPECT_EQ(seen.cursor, Qt::ArrowCursor);
    // The box must remove its own arrow and leave the wait cursor set above. The test then takes
    // that one off too, and the null at the end shows that nothing else was left on the stack of
    // cursors.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(GuiMessageBox, IsTheSinkOfShowMessage) {
    installGuiMessageSink();
    SeenBox seen;
    answerBox(seen, "Yes");
    // The text is formatted before the box gets it, so "Jude" and "2" have already replaced the
    // two "%s".
    EXPECT_EQ(showMessage(nullptr, "Versalume", mb::YesNo, "%s does not have %s", "Jude", "2"),
              mb::IdYes);
    EXPECT_EQ(seen.text, "Jude does not have 2");
    // The sink outlives the test, so it is cleared here for the tests that follow.
    setMessageSink({});
}

TEST(MessageRecorder, RecordsAndAnswersFromItsScript) {
    RecordingDialog owner;
    MessageRecorder recorder;
    // Puts one answer in the script, and the first message below uses it up.
    recorder.answer(mb::IdYes);
    EXPECT_EQ(showMessage(messageOwner(&owner), "Versalume", mb::YesNo, "Delete %s?", "Love"),
              mb::IdYes);
    // Script used up: OK boxes get OK, questions the question answer.
    EXPECT_EQ(showMessage(nullptr, "Versalume", mb::YesNo, "again?"), mb::IdNo);
    // Changes the answer to questions from No to Yes for the messages after it. The OK box that
    // follows still gets IdOk.
    recorder.setQuestionAnswer(mb::IdYes);
    EXPECT_EQ(showMessage(nullptr, "Versalume", mb::YesNo, "again?"), mb::IdYes);
    EXPECT_EQ(showMessage(nullptr, "Versalume", mb::Ok | mb::IconExclamation, "done"), mb::IdOk);

    // All four calls are recorded, whether answered from the script or not. The check is fatal
    // because front() needs at least one entry.
    ASSERT_EQ(recorder.messages().size(), 4u);
    const auto& first = recorder.messages().front();
    // The owner was wrapped by messageOwner() and must come back as the same window.
    EXPECT_EQ(ownerWindow(first.owner), &owner);
    EXPECT_EQ(first.caption, "Versalume");
    EXPECT_EQ(first.style, mb::YesNo);
    EXPECT_EQ(first.text, "Delete Love?");
    EXPECT_EQ(recorder.last().style, mb::Ok | mb::IconExclamation);
}

}  // namespace
