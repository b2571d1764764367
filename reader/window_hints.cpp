// What the window's controls are for, where their labels do not say it: the
// tooltips of the search scope, the chapter buttons and OK, and the go-to key
// beside the status text.

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>

#include "reader/main_window.h"
#include "reader/main_window_ids.h"

namespace {

constexpr const char* GoToHint = "Ctrl+L: go to";
// The status text the hint must leave room for, centred beside it.
constexpr const char* LongestStatus = "2 Thessalonians 3";

// Places the hint again whenever the status frame moves or changes its size,
// and when the status text changes (it may say more than the chapter: the
// scope of the next search).
class HintPlacer final : public QObject {
  public:
    HintPlacer(QWidget* frame, QLabel* status, QLabel* hint)
        : QObject(hint), frame_(frame), status_(status), hint_(hint) {
        frame->installEventFilter(this);
        if (status_) {
            status_->installEventFilter(this);
        }
        place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == frame_ &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show)) {
            place();
        } else if (watched == status_ && event->type() == QEvent::Paint &&
                   status_->text() != placedFor_) {
            // After the paint: the hint's place changes what is painted.
            QMetaObject::invokeMethod(this, &HintPlacer::place, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    // At the frame's right end, inside it; hidden where it would meet the
    // centred status text, or a chapter's name as long as any.
    void place() {
        const QRect frame = frame_->geometry();
        const QFontMetrics metrics(hint_->font());
        const int margin = metrics.averageCharWidth();
        const int width = metrics.horizontalAdvance(QString::fromLatin1(GoToHint)) + 2;
        int status = 0;
        if (status_) {
            placedFor_ = status_->text();
            const QFontMetrics statusMetrics(status_->font());
            status = std::max(statusMetrics.horizontalAdvance(QString::fromLatin1(LongestStatus)),
                              statusMetrics.horizontalAdvance(placedFor_));
        }
        hint_->setGeometry(frame.right() - margin - width, frame.top() + 1, width,
                           frame.height() - 2);
        hint_->setVisible(frame.width() > status + 2 * (width + margin));
        hint_->raise();
    }

    QWidget* frame_;
    QLabel* status_;
    QLabel* hint_;
    QString placedFor_;
};

}  // namespace

void MainWindow::setupHints() {
    const struct {
        int id;
        const char* tip;
    } tips[] = {
        {mw::RadioRange, "Search these books (choose others in the Search menu)"},
        {mw::RadioFound, "Search only among the verses the last search found"},
        {mw::PreviousChapter, "Show the chapter before (Alt+Page Up)"},
        {mw::NextChapter, "Show the next chapter (Alt+Page Down)"},
        {IdOk, "Go to the verse chosen above, or search (Enter)"},
        {mw::StatusText, "The chapter shown; Ctrl+L (or Ctrl+G) goes to another passage"},
    };
    for (const auto& t : tips) {
        if (QWidget* w = control(t.id)) {
            w->setToolTip(QString::fromLatin1(t.tip));
        }
    }
    QWidget* frame = control(mw::StatusFrame);
    if (!frame) {
        return;
    }
    auto* hint = new QLabel(QString::fromLatin1(GoToHint), this);
    hint->setObjectName(QStringLiteral("goToHint"));
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setToolTip(QString::fromLatin1("Ctrl+L (or Ctrl+G) goes to a passage typed"));
    // It names the key of the go-to field, which opens over the status text.
    hint->setBuddy(goToField_);
    QPalette greyed = hint->palette();
    greyed.setColor(QPalette::WindowText, greyed.color(QPalette::Disabled, QPalette::WindowText));
    hint->setPalette(greyed);
    // Smaller than the status text: a note beside it.
    QFont small = hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    hint->setFont(small);
    new HintPlacer(frame, label(mw::StatusText), hint);
}
