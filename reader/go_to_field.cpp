// The go-to field: Ctrl+L (or Ctrl+G) opens one reference field in the place of
// the status text, holding the passage shown; a reference typed there as people
// write it ("1jn 3:16", "Ps 23", "John.3.16") is shown with its verse selected
// on Enter. Escape or leaving the field closes it; a reference that cannot be
// read is refused with the reason, and the field stays open to correct it.

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <functional>
#include <string>

#include "common/util.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_checks.h"
#include "store/reference_parser.h"
#include "store/reference_text.h"

namespace {

// What the field holds at most.
constexpr int MaxTypedReference = 60;
// Its width in average characters of its font.
constexpr int GoToFieldWidth = 44;

// Watches the field and the status frame it covers.
class GoToFilter final : public QObject {
  public:
    GoToFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> handle)
        : QObject(parent), handle_(std::move(handle)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return handle_(watched, event); }

  private:
    std::function<bool(QObject*, QEvent*)> handle_;
};

}  // namespace

void MainWindow::setupGoToField() {
    goToField_ = new QLineEdit(this);
    goToField_->setObjectName(QStringLiteral("goToField"));
    goToField_->setMaxLength(MaxTypedReference);
    goToField_->setPlaceholderText(QStringLiteral("Go to: John 3:16, Ps 23, 1jn 4:8"));
    goToField_->setAccessibleName(QStringLiteral("Go to reference"));
    goToField_->hide();
    auto* filter = new GoToFilter(this, [this](QObject* watched, QEvent* event) {
        if (watched == goToField_) {
            return goToFieldEvent(event);
        }
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            goToField_->isVisible()) {
            placeGoToField();
        }
        return false;
    });
    goToField_->installEventFilter(filter);
    if (QWidget* frame = control(mw::StatusFrame)) {
        frame->installEventFilter(filter);
    }
}

void MainWindow::placeGoToField() {
    if (QWidget* frame = control(mw::StatusFrame)) {
        // Centred on the status text, as wide as a long reference needs.
        const QRect status = frame->geometry();
        const int height = std::max(status.height(), goToField_->sizeHint().height());
        const int width =
            std::min(status.width(), goToField_->fontMetrics().averageCharWidth() * GoToFieldWidth);
        goToField_->setGeometry(status.center().x() - width / 2, status.center().y() - height / 2,
                                width, height);
    }
}

void MainWindow::openGoToField() {
    if (!goToField_) {
        return;
    }
    Reference shown;
    const std::string text = getCurrentReference(shown)
                                 ? (shown.verse > 0 ? formatReference(getBible(), shown)
                                                    : formatChapter(getBible(), shown))
                                 : std::string();
    goToField_->setText(toQt(text));
    placeGoToField();
    goToField_->show();
    goToField_->raise();
    goToField_->setFocus(Qt::ShortcutFocusReason);
    goToField_->selectAll();
}

bool MainWindow::isGoToFieldOpen() const {
    return goToField_ && goToField_->isVisible();
}

void MainWindow::closeGoToField() {
    if (!isGoToFieldOpen()) {
        return;
    }
    const bool hadFocus = goToField_->hasFocus();
    goToField_->hide();
    if (hadFocus) {
        if (QWidget* pane = control(mw::TextPane)) {
            pane->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool MainWindow::goToFieldEvent(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            closeGoToField();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            goToTyped(fromQt(goToField_->text()));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (!refusingTypedReference_) {
            const auto* focus = static_cast<QFocusEvent*>(event);
            if (focus->reason() != Qt::PopupFocusReason) {
                goToField_->hide();
            }
        }
    }
    return false;
}

void MainWindow::goToTyped(const std::string& typed) {
    Bible& bible = getBible();
    Reference ref;
    // A message about the reference takes the focus for a while; the field
    // stays open for the reference to be corrected.
    refusingTypedReference_ = true;
    const bool readable = readTypedReference(typed, ref);
    refusingTypedReference_ = false;
    if (!readable) {
        goToField_->setFocus(Qt::OtherFocusReason);
        goToField_->selectAll();
        return;
    }
    bible.beginWait();
    goToReference(ref);
    bible.endWait();
    closeGoToField();
}

bool MainWindow::readTypedReference(const std::string& typed, Reference& ref) {
    Bible& bible = getBible();
    const TypedReference parsed = parseTypedReference(bible, typed);
    if (!parsed) {
        showUnreadableReference(messageOwner(this), typed, parsed.reason);
        return false;
    }
    ref = parsed.ref;
    if (bible.isCommentary()) {
        ref.verse = 0;  // a commentary's chapter has no verses
    } else if (ref.verse == 0) {
        ref.verse = 1;  // a chapter from its first verse
    }
    if (!::isValidReference(bible, ref)) {
        showInvalidReference(bible, messageOwner(this), ref, ref.chapter, ref.verse);
        return false;
    }
    return true;
}
