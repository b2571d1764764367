// A Dialog's menu bar and accelerator keys.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <functional>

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
            QAction* action = m->addAction(toQt(item.text));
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
        // use of a key (Ctrl+A selects all in an edit field) does not hide them.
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
        a->setText(toQt(text));
    }
}

std::string Dialog::menuItemText(int id) const {
    const QAction* a = menuAction(id);
    return a ? fromQt(a->text()) : std::string();
}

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
    const QKeySequence pressed(event->keyCombination());
    for (const auto& [key, id] : accelerators_) {
        if (key != pressed) {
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
