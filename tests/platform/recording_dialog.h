/*
 * Gives the dialog tests a ready-made window and a way to see what it was told. sampleTemplate()
 * describes the controls, and RecordingDialog builds them through Dialog and overrides its
 * handlers to append each call to public lists. A test acts on a control and then reads those
 * lists, which are not cleared between actions, so expected values build up over the test.
 */
#pragma once
// A Dialog that records what reaches its handlers, over a small template with
// one control of each kind.

#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"

enum SampleId {
    kLabel = 200,
    kEdit = 201,
    kPane = 202,
    kDropList = 203,
    kDropDown = 204,
    kList = 205,
    kPush = 206,
    kRadioA = 207,
    kRadioB = 208,
    kRadioC = 209,
    kRadioD = 210,
    kCheck = 211,
    kFrame = 212,
};

// Positions and sizes are in dialog units, not pixels. The frame covers y 4 to 64 and the text
// pane y 70 to 146, which fits the height of 150.
inline DialogTemplate sampleTemplate() {
    DialogTemplate t;
    t.name = "SAMPLE";
    t.caption = "Sample";
    t.w = 200;
    t.h = 150;
    t.flags = ws::Caption | ws::SizingFrame;
    // cs::Group on kRadioA and again on kRadioC splits the four radio buttons into two sets, A
    // with B and C with D. The pane alone is anchored to grow with the window.
    t.controls = {
        {ControlKind::Frame, kFrame, "", 4, 4, 192, 60},
        {ControlKind::LabelRight, kLabel, "&Name:", 8, 9, 30, 8},
        {ControlKind::Edit, kEdit, "", 40, 8, 60, 12},
        {ControlKind::ComboDropList, kDropList, "", 104, 8, 40, 60},
        {ControlKind::ComboDropDown, kDropDown, "", 148, 8, 40, 60},
        {ControlKind::RadioButton, kRadioA, "A", 8, 24, 20, 10, cs::Group},
        {ControlKind::RadioButton, kRadioB, "B", 30, 24, 20, 10},
        {ControlKind::RadioButton, kRadioC, "C", 60, 24, 20, 10, cs::Group},
        {ControlKind::RadioButton, kRadioD, "D", 82, 24, 20, 10},
        {ControlKind::CheckBox, kCheck, "Check", 110, 24, 40, 10},
        {ControlKind::ListBox, kList, "", 8, 40, 60, 20, cs::VScroll},
        {ControlKind::PushButton, kPush, "&Push", 80, 40, 40, 14},
        {ControlKind::DefPushButton, IdOk, "", 124, 40, 32, 14},
        {ControlKind::PushButton, IdCancel, "", 160, 40, 32, 14},
        {ControlKind::MultiLineEdit, kPane, "", 4, 70, 192, 76, cs::VScroll | cs::ReadOnly,
         anchor::GrowWidth | anchor::GrowHeight},
    };
    return t;
}

class RecordingDialog : public Dialog {
  public:
    explicit RecordingDialog(const DialogTemplate& t = sampleTemplate(), QWidget* parent = nullptr)
        : Dialog(t, parent) {}

    std::vector<int> commands;
    std::vector<std::pair<int, Notify>> notifications;
    std::vector<std::pair<int, long>> messages;
    // Written by command() and privateMessage(), so a test can check the order between the two
    // kinds of call, which their separate lists cannot show.
    std::vector<std::string> log;     // handler calls in order
    std::vector<int> selectionsSeen;  // the control's selection at each SelChange
    int setupRuns = 0;

    // True if the pair came at any time since construction, however often.
    bool notified(int id, Notify code) const {
        for (const auto& n : notifications) {
            if (n.first == id && n.second == code) {
                return true;
            }
        }
        return false;
    }

  protected:
    // Virtual calls made while Dialog's constructor runs do not reach this override, so just the
    // later ones are counted.
    void setupWindow() override { ++setupRuns; }
    // Recorded before the base class acts, so the entry stands even if handling the id closes the
    // dialog, and a command sent from within it is listed after this one.
    void command(int id) override {
        commands.push_back(id);
        log.push_back("command " + std::to_string(id));
        Dialog::command(id);
    }
    // The selection is read during the call because it may have changed again by the time the test
    // looks. This shows whether the control was already up to date when it sent the notice.
    void notify(int id, Notify code) override {
        notifications.emplace_back(id, code);
        if (code == Notify::SelChange) {
            selectionsSeen.push_back(currentSelection(id));
        }
    }
    void privateMessage(int code, long arg) override {
        messages.emplace_back(code, arg);
        log.push_back("message " + std::to_string(code));
    }
};
