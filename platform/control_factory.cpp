#include "platform/control_factory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "platform/accessibility.h"
#include "platform/dialog.h"
#include "platform/text_form.h"
#include "platform/text_pane.h"

namespace {

// A combo box that tells when its list opens and closes.
class PopupComboBox final : public QComboBox {
  public:
    PopupComboBox(QWidget* parent, std::function<void(bool)> onPopup)
        : QComboBox(parent), onPopup_(std::move(onPopup)) {}
    // The callback runs before the list appears, so items it changes are already right when the
    // list is shown. On closing the order is reversed and the list is gone first.
    void showPopup() override {
        if (onPopup_) {
            onPopup_(true);
        }
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (onPopup_) {
            onPopup_(false);
        }
    }
    // The callback is a plain function and not a signal, so blockSignals does not stop it;
    // clearing it does.
    void silence() { onPopup_ = nullptr; }

  protected:
    // A list that takes no typing still takes what is typed as the start of an
    // item's text, spaces included ("1 john", "song of"); a space never opens
    // the list (Alt+Down and F4 do).
    void keyPressEvent(QKeyEvent* event) override {
        if (!isEditable() && typeAhead(event)) {
            return;
        }
        QComboBox::keyPressEvent(event);
    }

  private:
    // Searches every item once, beginning at from and wrapping round: with 5 items and from 3 the
    // order is 3, 4, 0, 1, 2. Blanks around an item's text and the case of letters are ignored. In
    // an empty list the loop does not run, so the remainder by zero is never computed. Gives -1
    // when nothing fits.
    int itemStartingWith(const QString& start, int from) const {
        for (int n = 0; n < count(); ++n) {
            const int i = (from + n) % count();
            if (itemText(i).trimmed().startsWith(start, Qt::CaseInsensitive)) {
                return i;
            }
        }
        return -1;
    }

    // True means the key is used up, even when no item matches; false hands it to QComboBox. Keys
    // without a printable character, such as the arrows, and those with Ctrl, Alt or Meta go that
    // way. Shift is not tested, so capitals work.
    bool typeAhead(QKeyEvent* event) {
        const QString key = event->text();
        if (key.size() != 1 || !key.at(0).isPrint() ||
            (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            return false;
        }
        // After a pause longer than Qt's keyboard interval the next key starts a new word. The
        // timer restarts with each key, so the pause counts from the last one and not from the
        // start of the word.
        if (!sinceKey_.isValid() || sinceKey_.elapsed() > QApplication::keyboardInputInterval()) {
            typed_.clear();
        }
        sinceKey_.start();
        // A space cannot begin a word but is still used up, as QComboBox would open the list on
        // it. Later in a word it is added like any letter.
        if (typed_.isEmpty() && key == u" ") {
            return true;
        }
        typed_ += key;
        // The search begins at the current item, so it stays chosen while further letters still
        // fit it. With nothing chosen the index is -1, and max starts the search at 0.
        int at = itemStartingWith(typed_, std::max(0, currentIndex()));
        // Take Mark, Matthew, Micah with Mark current. The first "m" stays on Mark. The second
        // makes "mm", which fits nothing and is one letter repeated, so the word goes back to "m"
        // and the search starts one further on, at Matthew. The next gives Micah, and one more
        // wraps round to Mark.
        if (at < 0 && typed_.count(key.at(0)) == typed_.size()) {
            // The same letter again steps through the items that begin with it.
            typed_ = key;
            at = itemStartingWith(typed_, std::max(0, currentIndex() + 1));
        }
        if (at >= 0 && at != currentIndex()) {
            setCurrentIndex(at);
            // Qt does not send activated for a change made by code, so it is sent here to make
            // typing look like a choice by the user.
            emit activated(at);
        }
        return true;
    }

    std::function<void(bool)> onPopup_;
    QString typed_;
    QElapsedTimer sinceKey_;
};

bool isRadio(const ControlItem& item) {
    return item.kind == ControlKind::RadioButton;
}

// Selection stays highlighted as strongly without the focus as with it.
void keepSelectionVisible(QWidget* w) {
    QPalette palette = w->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    // The palette above is a copy, and its changes take hold only when it is set again.
    w->setPalette(palette);
}

// Punctuation alone (the ":" between chapter and verse) labels nothing.
bool saysSomething(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

}  // namespace

QWidget* ControlFactory::make(const ControlItem& item, QWidget* parent) {
    parent_ = parent ? parent : &dialog_;
    if (!isRadio(item) || (item.style & cs::Group)) {
        radioGroup_ = nullptr;
    }
    QWidget* w = nullptr;
    switch (item.kind) {
        case ControlKind::LabelLeft:
        case ControlKind::LabelRight:
        case ControlKind::LabelCentre:
            w = makeLabel(item);
            break;
        case ControlKind::Frame: {
            // A frame holds the controls inside it: a screen reader hears them
            // as one group, named by the frame's text.
            auto* frame = new QFrame(parent_);
            if (item.style & cs::Borderless) {
                frame->setFrameStyle(QFrame::NoFrame);
            } else {
                frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                frame->setLineWidth(1);
            }
            setAccessibleRole(frame, QAccessible::Grouping);
            frame->setAccessibleName(toQt(item.text));
            w = frame;
            break;
        }
        case ControlKind::GroupBox:
            w = new QGroupBox(toQt(item.text), parent_);
            break;
        case ControlKind::Edit:
            w = makeEdit(item);
            break;
        case ControlKind::MultiLineEdit:
            w = makeTextPane(item);
            break;
        case ControlKind::ComboDropList:
        case ControlKind::ComboDropDown:
        case ControlKind::ComboSimple:
            w = makeCombo(item);
            break;
        case ControlKind::ListBox:
            w = makeList(item);
            break;
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
            w = makeButton(item);
            break;
        case ControlKind::RadioButton:
            w = makeRadio(item);
            break;
        case ControlKind::CheckBox:
            w = new QCheckBox(toQt(item.text), parent_);
            break;
    }
    if (pendingBuddy_ && w->focusPolicy() != Qt::NoFocus) {
        pendingBuddy_->setBuddy(w);
        // A combo box's edit field goes by the label's words too.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
            combo->lineEdit()->setAccessibleName(withoutMnemonics(pendingBuddy_->text()));
        }
        // A list takes no name from its label of itself (Qt's account of an
        // item view asks no label): it is given the label's words.
        if (qobject_cast<QAbstractItemView*>(w) && w->accessibleName().isEmpty()) {
            w->setAccessibleName(withoutMnemonics(pendingBuddy_->text()).trimmed());
        }
        pendingBuddy_ = nullptr;
    }
    // A label with words labels the next control that takes the focus, with an
    // Alt letter or without: a screen reader names the control by it.
    if (auto* label = qobject_cast<QLabel*>(w);
        label && !(item.style & (cs::NoPrefix | cs::Status)) && saysSomething(toQt(item.text))) {
        finish();
        pendingBuddy_ = label;
    }
    w->setObjectName(QStringLiteral("control%1").arg(item.id));
    w->setEnabled(!(item.style & cs::Disabled));
    w->setVisible(!(item.style & cs::Hidden));
    return w;
}

// Stops a control from reporting while code changes it or the dialog closes down. A combo box
// needs both steps, since its popup callback is no signal. PopupComboBox has no Q_OBJECT, hence
// dynamic_cast and not qobject_cast.
void ControlFactory::silence(QWidget* control) {
    control->blockSignals(true);
    if (auto* combo = dynamic_cast<PopupComboBox*>(control)) {
        combo->silence();
    }
}

void ControlFactory::finish() {
    if (pendingBuddy_) {
        if (pendingBuddy_->text().contains(u'&')) {
            pendingBuddy_->setText(withoutMnemonics(pendingBuddy_->text()));
        }
        pendingBuddy_ = nullptr;
    }
}

QWidget* ControlFactory::makeLabel(const ControlItem& item) {
    auto* label = new QLabel(parent_);
    if (item.style & cs::Status) {
        // What it shows is news: a screen reader says it when it is shown.
        setAccessibleRole(label, QAccessible::Notification);
    }
    label->setTextFormat(Qt::PlainText);
    // One line unless the box holds two.
    label->setWordWrap(item.h >= 16);
    Qt::Alignment align = Qt::AlignTop;
    if (item.kind == ControlKind::LabelRight) {
        align |= Qt::AlignRight;
    } else if (item.kind == ControlKind::LabelCentre) {
        align |= Qt::AlignHCenter;
    } else {
        align |= Qt::AlignLeft;
    }
    label->setAlignment(align);
    label->setText(toQt(item.text));
    return label;
}

QWidget* ControlFactory::makeEdit(const ControlItem& item) {
    auto* edit = new QLineEdit(toQt(item.text), parent_);
    edit->setReadOnly(item.style & cs::ReadOnly);
    if (item.style & cs::NoHideSelection) {
        keepSelectionVisible(edit);
    }
    return edit;
}

QWidget* ControlFactory::makeTextPane(const ControlItem& item) {
    auto* pane = new TextPane(parent_);
    pane->setPlainText(toLineFeeds(item.text));
    if (item.style & cs::ReadOnly) {
        pane->setReadOnly(true);
        pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    pane->setVerticalScrollBarPolicy((item.style & cs::VScroll) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setTabChangesFocus(true);
    if (item.style & cs::NoHideSelection) {
        keepSelectionVisible(pane);
    }
    return pane;
}

QWidget* ControlFactory::makeCombo(const ControlItem& item) {
    Dialog* dialog = &dialog_;
    auto* combo = new PopupComboBox(parent_, [dialog, id = item.id](bool shown) {
        dialog->notify(id, shown ? Notify::DropDown : Notify::CloseUp);
    });
    if (item.kind != ControlKind::ComboDropList) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->setEditText(toQt(item.text));
    }
    return combo;
}

QWidget* ControlFactory::makeList(const ControlItem& item) {
    auto* list = new QListWidget(parent_);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy((item.style & cs::VScroll) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    return list;
}

QWidget* ControlFactory::makeButton(const ControlItem& item) {
    QString text = toQt(item.text);
    auto* button = new QPushButton(parent_);
    button->setAutoDefault(false);
    button->setDefault(item.kind == ControlKind::DefPushButton);
    // The OK and Cancel glyph buttons: the style's icons, and their words when
    // the template gives none.
    if (item.id == IdOk || item.id == IdCancel) {
        const bool ok = item.id == IdOk;
        button->setIcon(dialog_.style()->standardIcon(ok ? QStyle::SP_DialogOkButton
                                                         : QStyle::SP_DialogCancelButton));
        if (text.isEmpty()) {
            text = ok ? QStringLiteral("OK") : QStringLiteral("Cancel");
        }
    }
    button->setText(text);
    return button;
}

QWidget* ControlFactory::makeRadio(const ControlItem& item) {
    auto* radio = new QRadioButton(toQt(item.text), parent_);
    // Exclusive through its group, and announced as a radio button.
    radio->setAutoExclusive(true);
    if (!radioGroup_) {
        radioGroup_ = new QButtonGroup(&dialog_);
        radioGroup_->setExclusive(true);
        // Tab enters a group at its checked button; the arrow keys move within it.
        QObject::connect(radioGroup_, &QButtonGroup::buttonToggled, radioGroup_,
                         [group = radioGroup_] { tabToChecked(*group); });
    }
    radioGroup_->addButton(radio);
    return radio;
}

// Runs at each toggle in the group. The checked button is the one Tab stops at, and the others
// take the focus by click. While none is checked all of them are Tab stops, as the group could not
// be reached from the keyboard otherwise.
void ControlFactory::tabToChecked(QButtonGroup& group) {
    QAbstractButton* checked = group.checkedButton();
    for (QAbstractButton* b : group.buttons()) {
        const bool tabStop = !checked || b == checked;
        b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}
