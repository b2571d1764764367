#include "platform/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/accessibility.h"
#include "platform/control_factory.h"
#include "platform/cursors.h"
#include "platform/text_form.h"

namespace {

class PrivateEvent final : public QEvent {
  public:
    PrivateEvent(int messageCode, long argument)
        : QEvent(type()), code(messageCode), arg(argument) {}
    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    const int code;
    const long arg;
};

Qt::WindowFlags windowFlagsOf(const DialogTemplate& t, bool topLevel) {
    Qt::WindowFlags flags = topLevel ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint switches off Qt's default set of title bar buttons, so a window has
    // minimize and maximize buttons only when the template asks for them.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    if (t.flags & ws::MinMaxBoxes) {
        flags |= Qt::WindowMinMaxButtonsHint;
    }
    return flags;
}

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), template_(dialogTemplate) {
    installAccessibility();
    if (parent == nullptr) {
        // A program's own window, not a dialog of another.
        setAccessibleRole(this, QAccessible::Window);
    }
    setWindowFlags(windowFlagsOf(template_, parent == nullptr));
    setWindowTitle(toQt(template_.caption));
    setWindowIcon(bookIcon());
    setObjectName(QString::fromStdString(template_.name));
    if (!template_.fontFamily.empty() || template_.fontPointSize > 0) {
        QFont dialogFont = font();
        if (!template_.fontFamily.empty()) {
            dialogFont.setFamily(toQt(template_.fontFamily));
        }
        if (template_.fontPointSize > 0) {
            dialogFont.setPointSize(template_.fontPointSize);
        }
        setFont(dialogFont);
    }
    buildControls();
    const QSize size = templatePixelSize();
    if (template_.flags & ws::SizingFrame) {
        resize(size);
    } else {
        setFixedSize(size);
    }
    applyMinimumSize();
    placeControls();
}

// The controls outlive this part of the dialog (Qt destroys them later): they
// must not reach its handlers any more.
Dialog::~Dialog() {
    for (const Control& c : controls_) {
        ControlFactory::silence(c.widget);
    }
}

int Dialog::unitsToPixelsX(int units) const {
    const QFontMetrics metrics(font());
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of a letter is the base unit across; it is kept unrounded
    // because the texts of a template fill their boxes closely, and a font whose
    // letters average 7.4 pixels would otherwise lose 5 % of every width.
    const double base = metrics.horizontalAdvance(letters) / 52.0;
    // With letters averaging 7.4 pixels, 100 units give 185 pixels; a base cut to 7 would give
    // 175.
    return static_cast<int>(std::lround(units * base / 4.0));
}

int Dialog::unitsToPixelsY(int units) const {
    const int base = QFontMetrics(font()).height();
    // Eight units are one text height, and the 4 rounds to the nearest pixel: with a height of 17,
    // 12 units give (204 + 4) / 8 = 26.
    return (units * base + 4) / 8;
}

QSize Dialog::templatePixelSize() const {
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    return {unitsToPixelsX(template_.w), unitsToPixelsY(template_.h) + menuHeight};
}

void Dialog::buildControls() {
    controls_.reserve(template_.controls.size());
    ControlFactory factory(*this);
    for (const ControlItem& item : template_.controls) {
        Control c;
        c.item = item;
        c.frame = frameHolding(item);
        c.widget = factory.make(
            item, c.frame >= 0 ? controls_[static_cast<std::size_t>(c.frame)].widget : nullptr);
        c.base = QRect(unitsToPixelsX(item.x), unitsToPixelsY(item.y), unitsToPixelsX(item.w),
                       unitsToPixelsY(item.h));
        if (auto* combo = qobject_cast<QComboBox*>(c.widget)) {
            // The template gives the height with the list dropped; closed, the box
            // is as high as its font needs, and the list shows what fits below.
            const int closed = combo->sizeHint().height();
            const int rowHeight = std::max(1, combo->fontMetrics().height() + 2);
            combo->setMaxVisibleItems(std::max(1, (c.base.height() - closed) / rowHeight));
            c.base.setHeight(closed);
        }
        controls_.push_back(c);
        connectControl(controls_.back());
    }
    factory.finish();
    // Frames lie under the controls they frame, whatever their place in the table;
    // a frame that holds its controls already does, and keeps its place in the
    // table's order, which is the order a screen reader goes through.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        const bool holds = std::any_of(controls_.begin(), controls_.end(), [&](const Control& c) {
            return c.frame >= 0 &&
                   controls_[static_cast<std::size_t>(c.frame)].widget == it->widget;
        });
        if ((it->item.kind == ControlKind::Frame || it->item.kind == ControlKind::GroupBox) &&
            !holds) {
            it->widget->lower();
        }
    }
}

int Dialog::frameHolding(const ControlItem& item) const {
    const QRect place(item.x, item.y, item.w, item.h);
    int best = -1;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlItem& frame = controls_[i].item;
        if (frame.kind != ControlKind::Frame) {
            continue;
        }
        const QRect inside(frame.x, frame.y, frame.w, frame.h);
        // Combo boxes are held by their closed height, which the template leaves open.
        QRect held = place;
        if (item.kind == ControlKind::ComboDropList || item.kind == ControlKind::ComboDropDown ||
            item.kind == ControlKind::ComboSimple) {
            held.setHeight(std::min(item.h, 12));
        }
        if (inside.contains(held) && inside != held &&
            (best < 0 || controls_[static_cast<std::size_t>(best)].item.w *
                                 controls_[static_cast<std::size_t>(best)].item.h >
                             frame.w * frame.h)) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

void Dialog::placeControls() {
    const int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, width(), top);
    }
    const QSize templateSize(unitsToPixelsX(template_.w), unitsToPixelsY(template_.h));
    const int dx = std::max(width() - templateSize.width(), shrinkLimit().width());
    const int dy = std::max(height() - top - templateSize.height(), shrinkLimit().height());
    std::vector<QRect> places;
    places.reserve(controls_.size());
    for (const Control& c : controls_) {
        QRect r = c.base.translated(0, top);
        const unsigned a = c.item.anchors;
        if (a & anchor::FollowRight) {
            r.translate(dx, 0);
        }
        if (a & anchor::FollowBottom) {
            r.translate(0, dy);
        }
        if (a & anchor::GrowWidth) {
            r.setWidth(r.width() + dx);
        }
        if (a & anchor::GrowHeight) {
            r.setHeight(r.height() + dy);
        }
        places.push_back(r);
        // A control inside a frame is placed in the frame's own coordinates.
        if (c.frame >= 0) {
            r.translate(-places[static_cast<std::size_t>(c.frame)].topLeft());
        }
        c.widget->setGeometry(r);
    }
    controlsPlaced();
}

QSize Dialog::shrinkLimit() const {
    // A minimum of 0 means the template size itself, and a minimum above the template is cut to
    // it, so neither result is positive.
    const int w = template_.minW > 0 ? std::min(template_.minW, template_.w) : template_.w;
    const int h = template_.minH > 0 ? std::min(template_.minH, template_.h) : template_.h;
    // Both sizes are converted before subtracting, so that template plus limit is exactly the
    // minimum in pixels, without a rounding difference.
    return {unitsToPixelsX(w) - unitsToPixelsX(template_.w),
            unitsToPixelsY(h) - unitsToPixelsY(template_.h)};
}

void Dialog::applyMinimumSize() {
    // When only one minimum is given, the other direction stays at the template size, since its
    // shrink limit is 0.
    if ((template_.flags & ws::SizingFrame) && (template_.minW > 0 || template_.minH > 0)) {
        setMinimumSize(templatePixelSize() + shrinkLimit());
    }
}

void Dialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeControls();
}

const Dialog::Control* Dialog::find(int id) const {
    for (const Control& c : controls_) {
        if (c.item.id == id) {
            return &c;
        }
    }
    return nullptr;
}

QWidget* Dialog::control(int id) const {
    const Control* c = find(id);
    return c ? c->widget : nullptr;
}

QWidget* Dialog::controlAt(int index) const {
    if (index < 0 || index >= static_cast<int>(controls_.size())) {
        return nullptr;
    }
    return controls_[static_cast<std::size_t>(index)].widget;
}

int Dialog::idOf(const QWidget* widget) const {
    // Only the widget of a row matches; a part inside it, such as the line edit of a combo box,
    // gives IdStatic.
    for (const Control& c : controls_) {
        if (c.widget == widget) {
            return c.item.id;
        }
    }
    return IdStatic;
}

QLabel* Dialog::label(int id) const {
    // A cast of null is null, so a missing id and a control of another kind look the same to the
    // caller. The typed forms below work alike.
    return qobject_cast<QLabel*>(control(id));
}
QLineEdit* Dialog::lineEdit(int id) const {
    return qobject_cast<QLineEdit*>(control(id));
}
QPlainTextEdit* Dialog::textPane(int id) const {
    return qobject_cast<QPlainTextEdit*>(control(id));
}
QComboBox* Dialog::comboBox(int id) const {
    return qobject_cast<QComboBox*>(control(id));
}
QListWidget* Dialog::listBox(int id) const {
    return qobject_cast<QListWidget*>(control(id));
}
QAbstractButton* Dialog::button(int id) const {
    return qobject_cast<QAbstractButton*>(control(id));
}

void Dialog::connectControl(const Control& c) {
    const int id = c.item.id;
    QWidget* w = c.widget;
    // Push buttons are abstract buttons too and must be tested first, or they would send Clicked
    // instead of their command.
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        connect(push, &QPushButton::clicked, this, [this, id] { command(id); });
    } else if (auto* toggle = qobject_cast<QAbstractButton*>(w)) {
        connect(toggle, &QAbstractButton::clicked, this,
                [this, id] { notify(id, Notify::Clicked); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, id] { notify(id, Notify::EditChange); });
    } else if (auto* pane = qobject_cast<QPlainTextEdit*>(w)) {
        connect(pane, &QPlainTextEdit::textChanged, this,
                [this, id] { notify(id, Notify::EditChange); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // activated comes from the user's choice only, whereas a list box's selection signal below
        // also follows changes made by code. The setters therefore block the list's signals.
        connect(combo, &QComboBox::activated, this, [this, id] { notify(id, Notify::SelChange); });
        if (QLineEdit* comboEdit = combo->lineEdit()) {
            connect(comboEdit, &QLineEdit::textEdited, this,
                    [this, id] { notify(id, Notify::EditChange); });
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        // Reported once the selection has moved: a click makes the row current
        // before it selects it, and the handler reads the selection.
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this, id] { notify(id, Notify::SelChange); });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, id] { notify(id, Notify::DblClick); });
    }
    if (c.item.kind != ControlKind::Frame && c.item.kind != ControlKind::GroupBox &&
        c.item.kind != ControlKind::LabelLeft && c.item.kind != ControlKind::LabelRight &&
        c.item.kind != ControlKind::LabelCentre) {
        w->installEventFilter(this);
    }
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A watched widget that belongs to another window counts as no control of this dialog.
        const int id = widget && widget->window() == this ? idOf(widget) : IdStatic;
        // A combo box's own list taking the focus is no loss of focus.
        if (id != IdStatic && reason != Qt::PopupFocusReason) {
            notify(id, type == QEvent::FocusIn ? Notify::SetFocus : Notify::KillFocus);
        }
    }
    // Focus changes are only observed here; the base class decides whether the event goes on.
    return QDialog::eventFilter(watched, event);
}

void Dialog::command(int id) {
    if (id == IdOk || id == IdCancel) {
        // The id itself becomes the dialog's result. done does not pass through reject, so reject
        // can lead here without a loop.
        done(id);
    }
}

void Dialog::notify(int, Notify) {}

void Dialog::privateMessage(int, long) {}

void Dialog::closeRequest() {
    command(IdCancel);
}

void Dialog::postPrivate(int code, long arg) {
    // The queue takes ownership of the event. Handlers therefore run later from the event loop,
    // and the caller finishes first.
    QCoreApplication::postEvent(this, new PrivateEvent(code, arg));
}

bool Dialog::event(QEvent* event) {
    if (event->type() == PrivateEvent::type()) {
        const auto* message = static_cast<PrivateEvent*>(event);
        privateMessage(message->code, message->arg);
        return true;
    }
    return QDialog::event(event);
}

void Dialog::ensureSetUp() {
    if (!setUp_) {
        // Set before the call, so that a setupWindow which shows the window does not start itself
        // again through showEvent.
        setUp_ = true;
        setupWindow();
    }
}

void Dialog::showEvent(QShowEvent* event) {
    ensureSetUp();
    QDialog::showEvent(event);
}

void Dialog::showWindow() {
    ensureSetUp();
    if (template_.flags & ws::Maximized) {
        // Without a window manager nobody acts on the maximized state; the
        // window then takes the screen's free area itself.
        if (QScreen* screen = this->screen()) {
            setGeometry(screen->availableGeometry());
        }
        showMaximized();
    } else {
        show();
    }
    // A window opened by the user's command takes the keyboard, window manager
    // or not.
    activateWindow();
}

void Dialog::pressDefault() {
    QWidget* focus = focusWidget();
    if (auto* push = qobject_cast<QPushButton*>(focus); push && idOf(push) != IdStatic) {
        if (push->isEnabled()) {
            command(idOf(push));
        }
        // A disabled button with the focus swallows the key; it does not fall through to the
        // default button.
        return;
    }
    for (const Control& c : controls_) {
        if (c.item.kind == ControlKind::DefPushButton) {
            if (c.widget->isEnabled()) {
                command(c.item.id);
            }
            return;
        }
    }
    // Reached when the template has no default button at all; a disabled one ends the search above
    // without a command.
    command(IdOk);
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    // The Enter key of the number pad carries the keypad modifier, which must not make it count as
    // a key combination.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        mods == Qt::NoModifier) {
        // Handled before QDialog sees the key, whose own search for a default button would bypass
        // command.
        pressDefault();
        return;
    }
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        command(IdCancel);
        return;
    }
    QDialog::keyPressEvent(event);
}

void Dialog::reject() {
    // Qt's own ways of rejecting a dialog end here, so a derived command can refuse and keep the
    // window open.
    command(IdCancel);
}

void Dialog::done(int result) {
    QDialog::done(result);
    // The keyboard goes back to the window that opened the dialog, window
    // manager or not.
    if (QWidget* owner = parentWidget()) {
        owner->window()->activateWindow();
    }
}

void Dialog::closeEvent(QCloseEvent* event) {
    // A window already hidden has nothing left to ask, so the handler is not called again.
    if (!isVisible()) {
        event->accept();
        return;
    }
    closeRequest();
    // The handler decides; the window goes only when it has hidden itself.
    if (isVisible()) {
        event->ignore();
    } else {
        event->accept();
    }
}
