#include "platform/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVariant>

namespace {

constexpr const char* RoleProperty = "velumiAccessibleRole";

// The text of the label whose buddy the widget is, as a screen reader names a
// field by the label beside it.
QString buddyText(const QWidget* widget) {
    const QWidget* window = widget->window();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == widget) {
            return withoutMnemonics(label->text()).trimmed();
        }
    }
    return {};
}

// A combo box: named by its own accessible name or its label, never by the
// item it shows; that item is its value, and for a list without typing also its
// text, which is where screen readers look for what a combo box shows. A box
// that takes typing shows it in its edit field, which is its child.
class ComboAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && !combo()->isEditable()) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                const QString own = combo()->accessibleName();
                return own.isEmpty() ? buddyText(combo()) : own;
            }
            case QAccessible::Value:
                return shown();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.editable = combo()->isEditable();
        s.readOnly = !combo()->isEditable();
        return s;
    }

    // The list first, then the edit field of a box that takes typing.
    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0 && combo()->view()) {
            return QAccessible::queryAccessibleInterface(combo()->view());
        }
        if (index == 1 && combo()->lineEdit()) {
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) {
            return -1;
        }
        if (child->object() == combo()->view()) {
            return 0;
        }
        if (combo()->lineEdit() && child->object() == combo()->lineEdit()) {
            return 1;
        }
        return -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            combo()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == showMenuAction() || action == pressAction()) {
            return {QStringLiteral("Alt+Down")};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    // The text interface: the item shown, read-only, with no caret of its own.
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int offset) const override {
        const QFontMetrics metrics(combo()->font());
        const QRect box = rect();
        const int x = metrics.horizontalAdvance(shown().left(offset));
        return {box.x() + x, box.y(), metrics.horizontalAdvance(shown().mid(offset, 1)),
                box.height()};
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  private:
    QString shown() const {
        return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                            : combo()->currentText();
    }
};

// A widget in the role that the program gives it.
class RoleAccessible final : public QAccessibleWidget {
  public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) {
            return QAccessibleWidget::text(t);
        }
        if (!widget()->accessibleName().isEmpty()) {
            return widget()->accessibleName();
        }
        if (widget()->isWindow()) {
            return widget()->windowTitle();
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget())) {
            return label->text();
        }
        return {};
    }
};

QAccessibleInterface* accountOf(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return nullptr;
    }
    if (const QVariant role = widget->property(RoleProperty); role.isValid()) {
        return new RoleAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return new ComboAccessible(combo);
    }
    return nullptr;
}

}  // namespace

QString withoutMnemonics(QString text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out.append(text[i]);
    }
    return out;
}

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(accountOf);
        return true;
    }();
    (void)installed;
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    installAccessibility();
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

void announceShown(QWidget* notification) {
    auto* timer = notification->findChild<QTimer*>(QStringLiteral("announceShown"),
                                                   Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(notification);
        timer->setObjectName(QStringLiteral("announceShown"));
        timer->setSingleShot(true);
        timer->setInterval(150);
        QObject::connect(timer, &QTimer::timeout, notification, [notification] {
            const auto* label = qobject_cast<const QLabel*>(notification);
            if (notification->window()->isVisible() && (!label || !label->text().isEmpty())) {
                // A screen reader says a notification when it is shown.
                notification->hide();
                notification->show();
            }
        });
    }
    timer->start();
}

bool announcementPending(const QWidget* notification) {
    const auto* timer = notification->findChild<QTimer*>(QStringLiteral("announceShown"),
                                                         Qt::FindDirectChildrenOnly);
    return timer && timer->isActive();
}
