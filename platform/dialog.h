#pragma once
// A dialog built from a template table: every control is created, placed in
// dialog units and reachable by its id; button commands, menu commands and
// accelerator keys reach command(id), control notifications reach notify(id,
// code), and posted private messages reach privateMessage(code, arg) after the
// event being handled. The main window is one too (top-level, with a menu bar).
//
// Programmatic changes made through the helpers here and in winbits/ send no
// notification, as the controls of the platform this program came from do not;
// edit fields are the exception: every change of their text reports EditChange.

#include <QDialog>
#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/name_list.h"
#include "platform/dialog_template.h"
#include "platform/menu_template.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;

// Notification codes of notify().
enum class Notify {
    SelChange,   // combo box or list box: the user chose another item
    EditChange,  // edit field or the edit part of a combo box: its text changed
    DblClick,    // list box item double-clicked
    SetFocus,
    KillFocus,
    DropDown,  // combo box list opened
    CloseUp,   // combo box list closed
    Clicked,   // radio button or check box clicked by the user
};

class Dialog : public QDialog {
    Q_OBJECT
  public:
    // parent null: a top-level window (the main window); otherwise the owner.
    explicit Dialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~Dialog() override;

    const DialogTemplate& dialogTemplate() const { return template_; }

    // The first control with this id, or null. Typed forms give null when the
    // control is of another kind.
    QWidget* control(int id) const;
    QLabel* label(int id) const;
    QLineEdit* lineEdit(int id) const;
    QPlainTextEdit* textPane(int id) const;
    QComboBox* comboBox(int id) const;
    QListWidget* listBox(int id) const;
    QAbstractButton* button(int id) const;
    // The control made from row index of the template (for rows without an id).
    QWidget* controlAt(int index) const;
    // The id of a control of this dialog, IdStatic when it is none of them.
    int idOf(const QWidget* control) const;

    // Text of any control in the system's form (Latin-1; a text pane's LF line
    // ends given as CR LF). Combo boxes: the edit text, or for a drop-down list
    // the selected item's text.
    std::string controlText(int id) const;
    void setControlText(int id, const std::string& text);
    // What the user typed or pasted into an edit field (or a combo box's edit
    // field), taken by the rule every front end shares (common/typed_text.h):
    // false, with the reason, when it holds a character no text here holds.
    // Other controls give their controlText.
    bool typedText(int id, std::string& latin1, std::string& reason) const;
    // The field's text as typed, in UTF-8, for a message that shows it.
    std::string typedUtf8(int id) const;
    void enableControl(int id, bool enable);
    // The name a screen reader gives a control that has no label of its own. A
    // button whose text names something else ("Genesis 2" on the next-chapter
    // button) is then called "name, text", whatever text it is given later.
    void setAccessibleName(int id, const std::string& name);
    // The most characters an edit field (or combo box edit) takes.
    void setTextLimit(int id, int maxChars);
    // Radio button or check box.
    void setChecked(int id, bool checked);
    bool isChecked(int id) const;
    // Selects id among the radio buttons first..last and clears the others.
    void checkRadioButton(int first, int last, int id);

    // Combo boxes and list boxes: items in the system's form (Latin-1).
    // addString puts the item in order when the control is Sorted, else at the
    // end; insertString puts it at index (-1: the end) in any case.
    int addString(int id, const std::string& text);
    int insertString(int id, int index, const std::string& text);
    // Replaces all items with these, in this order, in one step (no selection).
    void setItems(int id, std::span<const std::string* const> items);
    // The same from names in one buffer, which a combo box keeps as they are.
    void setItems(int id, NameList items);
    void resetContent(int id);
    int itemCount(int id) const;
    std::string itemText(int id, int index) const;
    void replaceItem(int id, int index, const std::string& text);
    int currentSelection(int id) const;  // -1: none
    void setCurrentSelection(int id, int index);
    // The first item from the top whose text begins with prefix, ignoring
    // letter case; -1 when none.
    int findPrefix(int id, const std::string& prefix) const;

    // Selection of an edit field or text pane, in positions of the system's
    // text (a text pane counts each line end as the two characters CR LF).
    struct Selection {
        int start = 0;
        int end = 0;
    };
    Selection editSelection(int id) const;
    // end -1 or beyond the text: to the end; start -1: no selection. The text
    // pane scrolls to keep the selection in view, its caret at the start.
    void setEditSelection(int id, int start, int end);

    // Dialog units to pixels, with the dialog's font.
    int unitsToPixelsX(int units) const;
    int unitsToPixelsY(int units) const;
    // The template's client size in pixels.
    QSize templatePixelSize() const;

    // The menu bar built from menu, one action per item, and the keys of
    // accelerators as window shortcuts of this dialog.
    void attachMenu(const MenuTemplate& menu, const AcceleratorTable& accelerators = {});
    QMenuBar* menuBar() const { return menuBar_; }
    QAction* menuAction(int id) const;
    // Adds the menu item id after item afterId, in the same menu; with
    // separatorFirst it begins a group of its own (separators around it).
    void insertMenuItem(int afterId, int id, const std::string& text, bool separatorFirst);
    void enableMenuItem(int id, bool enable);  // greyed when not enabled
    bool isMenuItemEnabled(int id) const;
    void checkMenuItem(int id, bool checked);
    bool isMenuItemChecked(int id) const;
    // The text as a menu table gives it ("E&xit\tAlt+X"); the key after the tab
    // is shown as the item's key.
    void setMenuItemText(int id, const std::string& text);
    std::string menuItemText(int id) const;

    // Dispatches a command as a button, menu item or key would.
    void sendCommand(int id) { command(id); }
    // Queues a private message to this dialog; it is handled after the event now
    // being handled, in the order posted.
    void postPrivate(int code, long arg);

    // Runs setupWindow once (the first show runs it too).
    void ensureSetUp();
    // Shows the window as the template says (maximized when it has that bit).
    void showWindow();

  protected:
    // Set-up after the controls exist, before the window is first shown.
    virtual void setupWindow() {}
    // Puts every control where the template and the window's size place it.
    void placeControls();
    // Default: IdOk and IdCancel close the dialog with that result.
    virtual void command(int id);
    virtual void notify(int id, Notify code);
    virtual void privateMessage(int code, long arg);
    // The frame's close button or the system menu's Close. Default: the IdCancel command.
    virtual void closeRequest();
    // After the controls were placed for the dialog's size: a window that
    // shows more than its template (a pane beside another) places it here.
    virtual void controlsPlaced() {}

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    void done(int result) override;

  private:
    friend class ControlFactory;
    struct Control {
        ControlItem item;
        QWidget* widget = nullptr;  // owned by the dialog as its Qt child
        QRect base;                 // template place in pixels, without the menu bar
        int frame = -1;             // index of the frame that holds it, -1: the dialog
    };
    // The smallest frame made so far that holds item's place, -1 when none.
    int frameHolding(const ControlItem& item) const;
    void buildControls();
    // How far below the template the client area may shrink (negative or 0 each way).
    QSize shrinkLimit() const;
    void applyMinimumSize();
    void connectControl(const Control& c);
    const Control* find(int id) const;
    // Fires the command of an accelerator key meant for this window; true when
    // the key is taken.
    bool handleAccelerator(QObject* receiver, QKeyEvent* event);
    void pressDefault();

    DialogTemplate template_;
    std::vector<Control> controls_;
    QMenuBar* menuBar_ = nullptr;  // owned by the dialog as its Qt child
    std::map<int, QAction*> actions_;
    std::map<int, std::string> menuTexts_;  // as the menu table gives them, key after a tab
    std::map<int, std::string> accessibleNames_;
    std::vector<std::pair<QKeySequence, int>> accelerators_;
    bool setUp_ = false;
    bool acceleratorFilterInstalled_ = false;
};
