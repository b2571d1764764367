/*
 * Turns a style word and two texts into a modal QMessageBox, and the button pressed back into an
 * mb id. The installed sink unpacks the owner handle; Latin-1 messages then go through
 * showMessageBox, while UTF-8 ones are decoded in the sink and go straight to showQtMessageBox.
 * Both routes reduce CR LF to LF first. Two scoped helpers, one for the focus and one for the
 * cursor, stand on the stack after the box, so their effect ends before the box is destroyed.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

#include "platform/cursors.h"
#include "platform/text_form.h"

namespace {

// The arrow while a box is up, whatever cursor the program showed before.
class ArrowCursor {
  public:
    // Qt keeps override cursors on a stack, so this push and the destructor's pop must stay
    // paired; a copy would pop twice, which is why copying is deleted.
    ArrowCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QGuiApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;
};

// The icon is the style's second hex digit, the buttons its lowest: 0x24 masked with 0xF0 leaves
// 0x20, a question mark. A digit without a case here gives a box with no icon.
QMessageBox::Icon iconOf(int style) {
    switch (style & 0xF0) {
        case mb::IconStop:
            return QMessageBox::Critical;
        case mb::IconExclamation:
            return QMessageBox::Warning;
        case 0x20:
            return QMessageBox::Question;
        case 0x40:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The frame's title bar shows the caption whole only when the box is as wide as
// the caption in the title font, beside the frame's icon and buttons.
void makeRoomForCaption(QMessageBox& box) {
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    constexpr int FrameButtonsWidth = 160;  // icon, close box, margins
    const int wanted = metrics.horizontalAdvance(box.windowTitle()) + FrameButtonsWidth;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        return;
    }
    // An item of no height in a new last row, spanning the columns, widens the layout without
    // moving text or buttons. A caption 300 pixels wide asks for 460. The width comes from
    // windowTitle(), so the title must be set before this runs. The grid owns the spacer from here
    // on.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Puts the keyboard focus on a box's default button each time the box is shown.
class FocusOnDefault : public QObject {
  public:
    // The filter holds a reference to the box and must be destroyed before it; declaring it after
    // the box in the same scope ensures that.
    explicit FocusOnDefault(QMessageBox& box) : box_(box) { box.installEventFilter(this); }
    ~FocusOnDefault() override { box_.removeEventFilter(this); }
    FocusOnDefault(const FocusOnDefault&) = delete;
    FocusOnDefault& operator=(const FocusOnDefault&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Show && box_.defaultButton() != nullptr) {
            box_.activateWindow();
            box_.defaultButton()->setFocus(Qt::ActiveWindowFocusReason);
        }
        // False passes the Show event on, so the box still does its own work on being shown.
        return false;
    }

  private:
    QMessageBox& box_;
};

bool isQuestion(int style) {
    return (style & 0x0F) == mb::YesNo;
}

bool isOkCancel(int style) {
    return (style & 0x0F) == mb::OkCancel;
}

}  // namespace

int showMessageBox(QWidget* owner, const std::string& caption, int style, const std::string& text) {
    return showQtMessageBox(owner, toQt(caption), style,
                            QString::fromStdString(messageTextUtf8(text))
                                .replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

int showQtMessageBox(QWidget* owner, const QString& caption, int style, const QString& text) {
    const bool question = isQuestion(style);
    const bool okCancel = isOkCancel(style);
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (question) {
        buttons = QMessageBox::Yes | QMessageBox::No;
    } else if (okCancel) {
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
    }
    QMessageBox box(iconOf(style), caption, text, buttons, owner);
    // A box, not a window: no minimize or maximize boxes.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setWindowIcon(bookIcon());
    box.setTextFormat(Qt::PlainText);
    makeRoomForCaption(box);
    // Window modality blocks the owner's chain of windows, so a box without an owner would block
    // nothing; it is made application-modal instead.
    box.setWindowModality((style & mb::SystemModal) || !owner ? Qt::ApplicationModal
                                                              : Qt::WindowModal);
    // DefaultSecond matters for Yes/No alone; OK/Cancel starts on OK whatever the style says. The
    // escape button is also the answer when the box is closed from its title bar, hence No and
    // Cancel.
    if (question) {
        box.setDefaultButton((style & mb::DefaultSecond) ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else if (okCancel) {
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setDefaultButton(QMessageBox::Ok);
    }
    // The keys go to the box from the start: its default button has the focus
    // however the desktop activates the box.
    FocusOnDefault focus(box);
    const ArrowCursor arrow;
    const int chosen = box.exec();
    // exec() returns Qt's own button value, which must not reach the caller untranslated. A box
    // with OK alone answers IdOk however it was closed.
    if (okCancel) {
        return chosen == QMessageBox::Cancel ? mb::IdCancel : mb::IdOk;
    }
    if (!question) {
        return mb::IdOk;
    }
    return chosen == QMessageBox::Yes ? mb::IdYes : mb::IdNo;
}

void installGuiMessageSink(MessageText form) {
    if (form == MessageText::Utf8) {
        setMessageSink(
            [](MessageOwner owner, const std::string& caption, int style, const std::string& text) {
                return showQtMessageBox(
                    ownerWindow(owner), QString::fromUtf8(caption), style,
                    QString::fromUtf8(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
            });
        return;
    }
    setMessageSink(
        [](MessageOwner owner, const std::string& caption, int style, const std::string& text) {
            return showMessageBox(ownerWindow(owner), caption, style, text);
        });
}
