#pragma once
// Makes the Qt widget of each template row for a Dialog: kinds, styles, radio
// groups (a run of radio buttons is one group; the Group style starts another)
// and the buddies of labels (the next control that takes the focus).

#include <QWidget>

#include "platform/dialog_template.h"

class Dialog;
class QButtonGroup;
class QLabel;

class ControlFactory {
  public:
    explicit ControlFactory(Dialog& dialog) : dialog_(dialog) {}
    // The widget for item, a child of parent (a frame of the dialog that holds
    // it) or, when parent is null, of the dialog.
    QWidget* make(const ControlItem& item, QWidget* parent = nullptr);
    // After the last row: a label still waiting for its buddy shows its text as it is.
    void finish();
    // A control of a dialog being destroyed tells nobody of anything any more.
    static void silence(QWidget* control);
    // Only the checked button of a radio group (every one while none is
    // checked) is reached by Tab.
    static void tabToChecked(QButtonGroup& group);

  private:
    QWidget* makeLabel(const ControlItem& item);
    QWidget* makeEdit(const ControlItem& item);
    QWidget* makeTextPane(const ControlItem& item);
    QWidget* makeCombo(const ControlItem& item);
    QWidget* makeList(const ControlItem& item);
    QWidget* makeButton(const ControlItem& item);
    QWidget* makeRadio(const ControlItem& item);

    Dialog& dialog_;
    QWidget* parent_ = nullptr;           // of the control being made
    QButtonGroup* radioGroup_ = nullptr;  // owned by the dialog as its Qt child
    QLabel* pendingBuddy_ = nullptr;
};
