// What a screen reader is told of a template dialog's controls: names, values,
// labels and the groups that frames make.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/dialog.h"
#include "tests/platform/recording_dialog.h"

namespace {

// These ids are a plain unscoped enum over int, so they go straight into calls such as
// dialog.control(kBook) without a cast.
enum : int {
    kBook = 301,
    kChapter = 302,
    kName = 303,
    kStatus = 304,
    kOutside = 305,
    kGroup = 306,
};

// The order of the entries matters as much as their places, because a label is tied to the control
// listed after it. The ":" stands right before kChapter and the status line right before kOutside,
// so a rule that looked at order alone would wrongly tie both.
DialogTemplate labelledTemplate() {
    DialogTemplate t;
    t.name = "LABELLED";
    t.caption = "Labelled";
    t.w = 200;
    t.h = 100;
    // The frame spans 4 to 154 across and 4 to 44 down. The kName field ends at 100 and 37, so it
    // lies inside, while kOutside starts at 70 down, below the frame.
    t.controls = {
        {ControlKind::Frame, kGroup, "Reference", 4, 4, 150, 40},
        {ControlKind::LabelRight, IdStatic, "Book", 8, 9, 30, 8},
        {ControlKind::ComboDropList, kBook, "", 40, 8, 50, 60},
        {ControlKind::LabelCentre, IdStatic, ":", 92, 9, 4, 8},
        {ControlKind::ComboDropDown, kChapter, "", 98, 8, 40, 60},
        {ControlKind::LabelRight, IdStatic, "Topic Name", 8, 26, 30, 8},
        {ControlKind::Edit, kName, "", 40, 25, 60, 12},
        {ControlKind::LabelLeft, kStatus, "", 4, 50, 100, 10, cs::NoPrefix | cs::Status},
        {ControlKind::Edit, kOutside, "", 4, 70, 60, 12},
    };
    return t;
}

// Qt keeps the interface in its own cache, so callers must not delete it.
QAccessibleInterface* accessibleOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

QString nameOf(QWidget* widget) {
    return accessibleOf(widget)->text(QAccessible::Name);
}

// The search goes through all descendants, so it also finds labels that a frame holds. The text
// must match exactly, and the result is null when no label has it.
QLabel* labelWithText(Dialog& dialog, const QString& text) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

// GoogleTest makes a new fixture for each test, so names and list entries set in one test don't
// reach the next.
class Accessibility : public ::testing::Test {
  protected:
    RecordingDialog dialog{labelledTemplate()};
};

TEST_F(Accessibility, ALabelWithWordsLabelsTheNextControlWithOrWithoutAnAltLetter) {
    // Stops the test here if the label is missing, since the next line reads through the pointer.
    ASSERT_NE(labelWithText(dialog, "Book"), nullptr);
    EXPECT_EQ(labelWithText(dialog, "Book")->buddy(), dialog.control(kBook));
    EXPECT_EQ(labelWithText(dialog, "Topic Name")->buddy(), dialog.control(kName));
    EXPECT_EQ(nameOf(dialog.control(kName)), "Topic Name");
    // Punctuation between two boxes labels neither.
    EXPECT_EQ(labelWithText(dialog, ":")->buddy(), nullptr);
    // The status line shows what the window holds and labels nothing.
    EXPECT_EQ(dialog.label(kStatus)->buddy(), nullptr);
    EXPECT_EQ(accessibleOf(dialog.control(kStatus))->role(), QAccessible::Notification);
}

TEST_F(Accessibility, AComboBoxIsNamedByItsLabelAndHoldsTheItemShownAsItsValue) {
    // A table of the two kinds: a list without typing and a box that takes it.
    struct Case {
        int id;
        const char* name;
    };
    // Only the ":" precedes this box and it labels nothing, so the name has to be given by hand.
    dialog.setAccessibleName(kChapter, "Chapter");
    for (const Case& c : {Case{kBook, "Book"}, Case{kChapter, "Chapter"}}) {
        dialog.addString(c.id, "Genesis");
        dialog.addString(c.id, "2 Peter");
        // Index 1 must be "2 Peter", which holds only if entries keep the order they were added
        // in. Sorted, it would come first.
        dialog.setCurrentSelection(c.id, 1);
        QAccessibleInterface* combo = accessibleOf(dialog.control(c.id));
        EXPECT_EQ(combo->role(), QAccessible::ComboBox) << c.id;
        EXPECT_EQ(combo->text(QAccessible::Name), c.name) << c.id;
        EXPECT_EQ(combo->text(QAccessible::Value), "2 Peter") << c.id;
        // The same interface is read again after the change, which shows that the value follows
        // the selection while the name stays.
        dialog.setCurrentSelection(c.id, 0);
        EXPECT_EQ(combo->text(QAccessible::Name), c.name) << c.id;
        EXPECT_EQ(combo->text(QAccessible::Value), "Genesis") << c.id;
    }
    // Where screen readers look for what a list without typing shows: its text.
    QAccessibleTextInterface* shown = accessibleOf(dialog.control(kBook))->textInterface();
    ASSERT_NE(shown, nullptr);
    // The loop left entry 0 selected, hence "Genesis".
    EXPECT_EQ(shown->text(0, shown->characterCount()), "Genesis");
    // A box that takes typing shows it in its edit field, its child.
    QAccessibleInterface* chapter = accessibleOf(dialog.control(kChapter));
    bool editChild = false;
    for (int i = 0; i < chapter->childCount(); ++i) {
        // The earlier result is kept in the expression, so a later child that isn't the edit field
        // can't reset it.
        editChild =
            editChild || (chapter->child(i)->object() == dialog.comboBox(kChapter)->lineEdit());
    }
    EXPECT_TRUE(editChild);
}

TEST_F(Accessibility, AFrameHoldsTheControlsInsideItAsANamedGroup) {
    QWidget* frame = dialog.control(kGroup);
    for (int id : {kBook, kChapter, kName}) {
        EXPECT_EQ(dialog.control(id)->parentWidget(), frame) << id;
    }
    EXPECT_EQ(dialog.control(kOutside)->parentWidget(), &dialog);
    QAccessibleInterface* group = accessibleOf(frame);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Reference");
    EXPECT_EQ(accessibleOf(dialog.control(kBook))->parent()->object(), frame);
}

TEST(AccessibleWindow, AWindowOfItsOwnIsAFrameAndADialogOfAnotherIsADialog) {
    RecordingDialog window;
    // Declared after its owner, so it is destroyed before it.
    RecordingDialog owned(sampleTemplate(), &window);
    EXPECT_EQ(accessibleOf(&window)->role(), QAccessible::Window);
    EXPECT_EQ(accessibleOf(&window)->text(QAccessible::Name), "Sample");
    EXPECT_EQ(accessibleOf(&owned)->role(), QAccessible::Dialog);
}

}  // namespace
