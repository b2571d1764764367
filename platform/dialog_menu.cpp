// A Dialog's menu bar and accelerator keys.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/dialog.h"
#include "platform/text_form.h"

namespace {

// Sees every key of the application before its receiver does.
class AcceleratorFilter final : public QObject {
  public:
    AcceleratorFilter(Dialog* dialog, std::function<bool(QObject*, QKeyEvent*)> handle)
        : QObject(dialog), handle_(std::move(handle)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
            return handle_(watched, static_cast<QKeyEvent*>(event));
        }
        return false;
    }

  private:
    std::function<bool(QObject*, QKeyEvent*)> handle_;
};

// "E&xit\tAlt+X": the item's words, and after the tab the key that gives its
// command, shown beside them and told to a screen reader as the item's key
// rather than as part of its name. Words after the key ("Ctrl+E  (or Double
// Click)") join the item's own. The key is only shown here: the window's
// accelerator table gives the command.
void showItemText(QAction* action, const std::string& text) {
    const QString all = toQt(text);
    const qsizetype tab = all.indexOf(u'\t');
    if (tab < 0) {
        action->setText(all);
        action->setShortcut(QKeySequence());
        return;
    }
    QString words = all.left(tab);
    QString key = all.mid(tab + 1).trimmed();
    if (const qsizetype space = key.indexOf(u' '); space >= 0) {
        words += u' ' + key.mid(space).trimmed();
        key = key.left(space);
    }
    action->setText(words);
    action->setShortcut(QKeySequence(key, QKeySequence::PortableText));
    // Never fired by Qt itself, which would give the command twice.
    action->setShortcutContext(Qt::WidgetShortcut);
}

}  // namespace

void Dialog::attachMenu(const MenuTemplate& menu, const AcceleratorTable& accelerators) {
    const QSize before = size();
    const int oldMenuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setNativeMenuBar(false);
    }
    menuBar_->setObjectName(QString::fromStdString(menu.name));
    for (const MenuPopup& popup : menu.popups) {
        QMenu* m = menuBar_->addMenu(toQt(popup.text));
        for (const MenuItem& item : popup.items) {
            if (item.id == 0) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(QString());
            showItemText(action, item.text);
            menuTexts_[item.id] = item.text;
            const int id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { command(id); });
            actions_.emplace(id, action);
        }
    }
    for (const Accelerator& a : accelerators) {
        accelerators_.emplace_back(
            QKeySequence(QString::fromStdString(a.key), QKeySequence::PortableText), a.id);
    }
    if (!accelerators_.empty()) {
        // The keys are looked at before any control sees them, so a control's own
        // use of a key does not hide them; only a text field keeps its editing
        // keys (handleAccelerator).
        if (!acceleratorFilterInstalled_) {
            acceleratorFilterInstalled_ = true;
            qApp->installEventFilter(
                new AcceleratorFilter(this, [this](QObject* receiver, QKeyEvent* event) {
                    return handleAccelerator(receiver, event);
                }));
        }
    }
    // The menu bar sits above the template's client area.
    const int grow = menuBar_->sizeHint().height() - oldMenuHeight;
    if (template_.flags & ws::SizingFrame) {
        resize(before.width(), before.height() + grow);
    } else {
        setFixedSize(before.width(), before.height() + grow);
    }
    applyMinimumSize();
    placeControls();
}

QAction* Dialog::menuAction(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void Dialog::insertMenuItem(int afterId, int id, const std::string& text, bool separatorFirst) {
    QAction* after = menuAction(afterId);
    QMenu* menu = nullptr;
    for (QObject* object : after ? after->associatedObjects() : QObjectList{}) {
        menu = menu ? menu : qobject_cast<QMenu*>(object);
    }
    if (!menu) {
        return;
    }
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(after);
    QAction* before = at + 1 < items.size() ? items[at + 1] : nullptr;
    auto* action = new QAction(toQt(text), menu);
    menu->insertAction(before, action);
    if (separatorFirst) {
        // The item begins a group of its own, set off on both sides.
        menu->insertSeparator(action);
        if (before && !before->isSeparator()) {
            menu->insertSeparator(before);
        }
    }
    connect(action, &QAction::triggered, this, [this, id] { command(id); });
    actions_.emplace(id, action);
}

void Dialog::enableMenuItem(int id, bool enable) {
    if (QAction* a = menuAction(id)) {
        a->setEnabled(enable);
    }
}

bool Dialog::isMenuItemEnabled(int id) const {
    const QAction* a = menuAction(id);
    return a && a->isEnabled();
}

void Dialog::checkMenuItem(int id, bool checked) {
    if (QAction* a = menuAction(id)) {
        // Only a checked item is checkable: an unchecked one shows no empty box.
        a->setChecked(checked);
        a->setCheckable(checked);
    }
}

bool Dialog::isMenuItemChecked(int id) const {
    const QAction* a = menuAction(id);
    return a && a->isChecked();
}

void Dialog::setMenuItemText(int id, const std::string& text) {
    if (QAction* a = menuAction(id)) {
        showItemText(a, text);
        menuTexts_[id] = text;
    }
}

std::string Dialog::menuItemText(int id) const {
    const auto it = menuTexts_.find(id);
    return it == menuTexts_.end() ? std::string() : it->second;
}

namespace {

// A field the user types into: its own editing keys are not the window's.
bool isTextField(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    if (const auto* pane = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !pane->isReadOnly();
    }
    return false;
}

bool isEditingKey(const QKeyEvent* event) {
    for (auto key : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                     QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event->matches(key)) {
            return true;
        }
    }
    return false;
}

// The forms in which a key can match a table entry: as pressed, without the
// keypad's mark (the keypad's + is Ctrl++ too), and for keys other than
// letters without the Shift that a layout needs to reach the symbol (Ctrl++
// typed as Ctrl+Shift+=).
std::vector<QKeySequence> formsOf(const QKeyEvent* event) {
    const Qt::Key key = static_cast<Qt::Key>(event->key());
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    std::vector<QKeySequence> forms{QKeySequence(QKeyCombination(mods, key))};
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
    if (!letter && (mods & Qt::ShiftModifier)) {
        forms.emplace_back(QKeyCombination(mods & ~Qt::ShiftModifier, key));
    }
    return forms;
}

}  // namespace

bool Dialog::handleAccelerator(QObject* receiver, QKeyEvent* event) {
    if (accelerators_.empty() || !receiver->isWidgetType()) {
        return false;
    }
    // Only keys for this window while it is the one taking input: not inside a
    // modal dialog it owns, nor in an open menu.
    auto* widget = static_cast<QWidget*>(receiver);
    if (widget->window() != this) {
        return false;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        return false;
    }
    // In a field, Ctrl+A selects all and Ctrl+C/V/X/Z do what they do in any field.
    if (isTextField(widget) && isEditingKey(event)) {
        return false;
    }
    const std::vector<QKeySequence> forms = formsOf(event);
    for (const auto& [key, id] : accelerators_) {
        if (std::find(forms.begin(), forms.end(), key) == forms.end()) {
            continue;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();  // deliver the key as a key press, to this filter
            return true;
        }
        const QAction* action = menuAction(id);
        if (action && !action->isEnabled()) {
            return false;  // a greyed command ignores its key
        }
        command(id);
        return true;
    }
    return false;
}
