#pragma once
// The table a dialog is built from: its caption and size and one row per control,
// every place and size in dialog units (a quarter of the dialog font's average
// character width across, an eighth of its height down).

#include <string>
#include <vector>

enum class ControlKind {
    LabelLeft,
    LabelRight,
    LabelCentre,
    Frame,          // sunken, shaded panel; holds the controls that lie inside it
    GroupBox,       // titled frame
    Edit,           // one line
    MultiLineEdit,  // text pane; read-only with the ReadOnly style
    ComboDropList,  // drop-down list, no typing
    ComboDropDown,  // drop-down box, typing allowed
    ComboSimple,    // typing allowed, list kept short
    ListBox,
    PushButton,
    DefPushButton,  // the button that Enter presses
    RadioButton,
    CheckBox,
};

// Style bits of a control row.
namespace cs {
inline constexpr unsigned Sorted = 1;             // combo box and list box: items kept in order
inline constexpr unsigned Group = 2;              // starts a new radio group
inline constexpr unsigned Disabled = 4;           // created disabled
inline constexpr unsigned Hidden = 8;             // created hidden
inline constexpr unsigned VScroll = 16;           // vertical scroll bar (list, text pane)
inline constexpr unsigned HScroll = 32;           // one-line edit scrolls sideways
inline constexpr unsigned ReadOnly = 64;          // edit and text pane
inline constexpr unsigned NoHideSelection = 128;  // selection shown without the focus
inline constexpr unsigned NoPrefix = 256;         // label: '&' shown as it is
inline constexpr unsigned Status = 512;       // label: shows what the window holds, labels nothing
inline constexpr unsigned Borderless = 1024;  // frame: a group without a line round it
}  // namespace cs

// How a control follows the window when the window is larger than its template:
// the surplus width and height are added to the control's size or position.
namespace anchor {
inline constexpr unsigned None = 0;
inline constexpr unsigned GrowWidth = 1;
inline constexpr unsigned GrowHeight = 2;
inline constexpr unsigned FollowRight = 4;
inline constexpr unsigned FollowBottom = 8;
}  // namespace anchor

// Control id of controls that the program never addresses.
inline constexpr int IdStatic = -1;
// Ids of the OK and Cancel buttons and commands (Enter and Esc).
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;

struct ControlItem {
    ControlKind kind;
    int id = IdStatic;
    std::string text;  // Latin-1; '&' marks the mnemonic
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;  // combo boxes: the height with the list dropped
    unsigned style = 0;
    unsigned anchors = anchor::None;
};

// Window bits of a template.
namespace ws {
inline constexpr unsigned Caption = 1;      // caption bar with system menu
inline constexpr unsigned SizingFrame = 2;  // the user can resize the window
inline constexpr unsigned MinMaxBoxes = 4;  // minimize and maximize boxes
inline constexpr unsigned Maximized = 8;    // shown maximized
}  // namespace ws

struct DialogTemplate {
    std::string name;     // the resource name ("640BY480", "ABOUT")
    std::string caption;  // Latin-1
    int w = 0;            // client area, dialog units
    int h = 0;
    unsigned flags = ws::Caption;
    // A sizing window may shrink below w x h down to this client size (dialog
    // units; 0: not below the template): controls that grow with the window
    // shrink, and those that follow its edges move back.
    int minW = 0;
    int minH = 0;
    std::vector<ControlItem> controls;
    // The dialog font; empty and 0: the application font. A family the desktop
    // lacks falls back to a similar one; the dialog units follow the font used.
    std::string fontFamily;
    int fontPointSize = 0;
};
