#include "platform/control_factory.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/dialog.h"
#include "platform/text_form.h"

namespace {

// A combo box that tells when its list opens and closes.
class PopupComboBox final : public QComboBox {
  public:
    PopupComboBox(QWidget* parent, std::function<void(bool)> onPopup)
        : QComboBox(parent), onPopup_(std::move(onPopup)) {}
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
    void silence() { onPopup_ = nullptr; }

  private:
    std::function<void(bool)> onPopup_;
};

bool isRadio(const ControlSpec& spec) {
    return spec.kind == ControlKind::RadioButton;
}

// Selection stays highlighted as strongly without the focus as with it.
void keepSelectionVisible(QWidget* w) {
    QPalette palette = w->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    w->setPalette(palette);
}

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

}  // namespace

QWidget* ControlFactory::make(const ControlSpec& spec) {
    if (!isRadio(spec) || (spec.style & cs::Group)) {
        radioGroup_ = nullptr;
    }
    QWidget* w = nullptr;
    switch (spec.kind) {
        case ControlKind::LabelLeft:
        case ControlKind::LabelRight:
        case ControlKind::LabelCentre:
            w = makeLabel(spec);
            break;
        case ControlKind::Frame: {
            auto* frame = new QFrame(&dialog_);
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            frame->setLineWidth(1);
            w = frame;
            break;
        }
        case ControlKind::GroupBox:
            w = new QGroupBox(toQt(spec.text), &dialog_);
            break;
        case ControlKind::Edit:
            w = makeEdit(spec);
            break;
        case ControlKind::MultiLineEdit:
            w = makeTextPane(spec);
            break;
        case ControlKind::ComboDropList:
        case ControlKind::ComboDropDown:
        case ControlKind::ComboSimple:
            w = makeCombo(spec);
            break;
        case ControlKind::ListBox:
            w = makeList(spec);
            break;
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
            w = makeButton(spec);
            break;
        case ControlKind::RadioButton:
            w = makeRadio(spec);
            break;
        case ControlKind::CheckBox:
            w = new QCheckBox(toQt(spec.text), &dialog_);
            break;
    }
    if (pendingBuddy_ && w->focusPolicy() != Qt::NoFocus) {
        pendingBuddy_->setBuddy(w);
        pendingBuddy_ = nullptr;
    }
    if (auto* label = qobject_cast<QLabel*>(w);
        label && !(spec.style & cs::NoPrefix) && toQt(spec.text).contains(u'&')) {
        finish();
        pendingBuddy_ = label;
    }
    w->setObjectName(QStringLiteral("control%1").arg(spec.id));
    w->setEnabled(!(spec.style & cs::Disabled));
    w->setVisible(!(spec.style & cs::Hidden));
    return w;
}

void ControlFactory::silence(QWidget* control) {
    control->blockSignals(true);
    if (auto* combo = dynamic_cast<PopupComboBox*>(control)) {
        combo->silence();
    }
}

void ControlFactory::finish() {
    if (pendingBuddy_) {
        pendingBuddy_->setText(withoutMnemonics(pendingBuddy_->text()));
        pendingBuddy_ = nullptr;
    }
}

QWidget* ControlFactory::makeLabel(const ControlSpec& spec) {
    auto* label = new QLabel(&dialog_);
    label->setTextFormat(Qt::PlainText);
    // One line unless the box holds two.
    label->setWordWrap(spec.h >= 16);
    Qt::Alignment align = Qt::AlignTop;
    if (spec.kind == ControlKind::LabelRight) {
        align |= Qt::AlignRight;
    } else if (spec.kind == ControlKind::LabelCentre) {
        align |= Qt::AlignHCenter;
    } else {
        align |= Qt::AlignLeft;
    }
    label->setAlignment(align);
    label->setText(toQt(spec.text));
    return label;
}

QWidget* ControlFactory::makeEdit(const ControlSpec& spec) {
    auto* edit = new QLineEdit(toQt(spec.text), &dialog_);
    edit->setReadOnly(spec.style & cs::ReadOnly);
    if (spec.style & cs::NoHideSelection) {
        keepSelectionVisible(edit);
    }
    return edit;
}

QWidget* ControlFactory::makeTextPane(const ControlSpec& spec) {
    auto* pane = new QPlainTextEdit(&dialog_);
    pane->setPlainText(toLineFeeds(spec.text));
    if (spec.style & cs::ReadOnly) {
        pane->setReadOnly(true);
        pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    pane->setVerticalScrollBarPolicy((spec.style & cs::VScroll) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setTabChangesFocus(true);
    if (spec.style & cs::NoHideSelection) {
        keepSelectionVisible(pane);
    }
    return pane;
}

QWidget* ControlFactory::makeCombo(const ControlSpec& spec) {
    Dialog* dialog = &dialog_;
    auto* combo = new PopupComboBox(&dialog_, [dialog, id = spec.id](bool shown) {
        dialog->notify(id, shown ? Notify::DropDown : Notify::CloseUp);
    });
    if (spec.kind != ControlKind::ComboDropList) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->setEditText(toQt(spec.text));
    }
    return combo;
}

QWidget* ControlFactory::makeList(const ControlSpec& spec) {
    auto* list = new QListWidget(&dialog_);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy((spec.style & cs::VScroll) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    return list;
}

QWidget* ControlFactory::makeButton(const ControlSpec& spec) {
    QString text = toQt(spec.text);
    auto* button = new QPushButton(&dialog_);
    button->setAutoDefault(false);
    button->setDefault(spec.kind == ControlKind::DefPushButton);
    // The OK and Cancel glyph buttons: the style's icons, and their words when
    // the template gives none.
    if (spec.id == IdOk || spec.id == IdCancel) {
        const bool ok = spec.id == IdOk;
        button->setIcon(dialog_.style()->standardIcon(ok ? QStyle::SP_DialogOkButton
                                                         : QStyle::SP_DialogCancelButton));
        if (text.isEmpty()) {
            text = ok ? QStringLiteral("OK") : QStringLiteral("Cancel");
        }
    }
    button->setText(text);
    return button;
}

QWidget* ControlFactory::makeRadio(const ControlSpec& spec) {
    auto* radio = new QRadioButton(toQt(spec.text), &dialog_);
    radio->setAutoExclusive(false);
    if (!radioGroup_) {
        radioGroup_ = new QButtonGroup(&dialog_);
        radioGroup_->setExclusive(true);
    }
    radioGroup_->addButton(radio);
    return radio;
}
