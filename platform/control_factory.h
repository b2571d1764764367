#pragma once
// Makes the Qt widget of each template row for a Dialog: kinds, styles, radio
// groups (a run of radio buttons is one group; the Group style starts another)
// and the buddies of labels with a mnemonic (the control of the next row).

#include <QWidget>

#include "platform/dialog_template.h"

class Dialog;
class QButtonGroup;
class QLabel;

class ControlFactory {
  public:
    explicit ControlFactory(Dialog& dialog) : dialog_(dialog) {}
    // The widget for spec, a child of the dialog.
    QWidget* make(const ControlSpec& spec);
    // After the last row: a label still waiting for its buddy shows its text as it is.
    void finish();
    // A control of a dialog being destroyed tells nobody of anything any more.
    static void silence(QWidget* control);

  private:
    QWidget* makeLabel(const ControlSpec& spec);
    QWidget* makeEdit(const ControlSpec& spec);
    QWidget* makeTextPane(const ControlSpec& spec);
    QWidget* makeCombo(const ControlSpec& spec);
    QWidget* makeList(const ControlSpec& spec);
    QWidget* makeButton(const ControlSpec& spec);
    QWidget* makeRadio(const ControlSpec& spec);

    Dialog& dialog_;
    QButtonGroup* radioGroup_ = nullptr;  // owned by the dialog as its Qt child
    QLabel* pendingBuddy_ = nullptr;
};
