// How commands, control notifications and private messages reach their
// handlers, how the window closes, and the text pane's window procedure.

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <functional>

#include "common/messages.h"
#include "platform/cursors.h"
#include "platform/program_end.h"
#include "platform/subclass.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"

void MainWindow::command(int id) {
    if (id >= mw::CmdFirstAddedVersion && id <= mw::CmdLastAddedVersion) {
        versionCommand(id);
        return;
    }
    if (id >= mw::CmdFirstCompare && id <= mw::CmdLastCompare) {
        verseCommand(id);
        return;
    }
    switch (id) {
        case IdOk:
            searchOrGo();
            return;
        case IdCancel:
            // Escape: the main window stays; only the program's own ways out end it.
            return;
        case mw::CmdExit:
            close();
            return;
        case mw::PreviousChapter:
            previousChapter();
            return;
        case mw::NextChapter:
            nextChapter();
            return;
        case mw::CmdKjv:
        case mw::CmdDarby:
        case mw::CmdYoungs:
        case mw::CmdWeymouth:
        case mw::CmdMhenry:
            versionCommand(id);
            return;
        case mw::CmdDictionary:
            dictionaryCommand();
            return;
        case mw::CmdAddTranslation:
            addTranslationCommand();
            return;
        case mw::CmdCopy:
            copyCommand();
            return;
        case mw::CmdAppend:
            appendCommand();
            return;
        case mw::CmdPrint:
            printCommand();
            return;
        case mw::CmdPrintPreview:
            printPreviewCommand();
            return;
        case mw::CmdPrintSetup:
            printSetupCommand();
            return;
        case mw::CmdHowTo:
            howToCommand();
            return;
        case mw::CmdAbout:
            aboutCommand();
            return;
        case mw::CmdZoomIn:
        case mw::CmdZoomOut:
        case mw::CmdZoomReset:
            zoomCommand(id);
            return;
        case mw::CmdHitsPerBook:
            showHitsPerBook(!isHitsPerBookShown());
            return;
        case mw::CmdGoTo:
            openGoToField();
            return;
        case mw::CmdFindWord:
            // The caret into the first word field, its word selected so that the
            // next word typed takes its place.
            if (QLineEdit* field = lineEdit(mw::FirstWord)) {
                field->setFocus(Qt::ShortcutFocusReason);
                field->selectAll();
            }
            return;
        case mw::CmdNextChapterKey:
            nextChapter();
            return;
        case mw::CmdPreviousChapterKey:
            previousChapter();
            return;
        case mw::CmdBack:
            goBack();
            return;
        case mw::CmdForward:
            goForward();
            return;
        case mw::CmdSideBySide:
            sideBySideCommand();
            return;
        default:
            break;
    }
    if (id >= mw::CmdInsertTopic && id <= mw::CmdDeleteVerse) {
        topicCommand(id);
    } else if (id >= mw::CmdAllBooks && id <= mw::CmdLastRange) {
        searchRangeCommand(id);
    }
}

// The numbers here name controls, never commands: 103 is the chapter box, though command() reads
// 103 as a version. Each case ends with break and not return, so that the base class sees every
// notification after the window has acted on it.
void MainWindow::notify(int id, Notify code) {
    switch (id) {
        case mw::BookBox:
            if (code == Notify::SelChange) {
                bookChanged();
            }
            break;
        case mw::ChapterBox:
            // Leaving the box refills the verse box only after typing in it, so
            // that a verse typed before survives a Tab or a click through the row.
            if (code == Notify::SelChange ||
                (code == Notify::KillFocus && controlText(id) != chapterTextAtVerseFill_)) {
                // If the verse box was filled while this box read 3, leaving it with 3 changes
                // nothing, but leaving it with 4 typed in refills the verses. With a book chosen,
                // chapterChanged() ends in fillVerseBox(), which records the new text, so leaving
                // the box again does not refill.
                chapterChanged();
            }
            if (code == Notify::SetFocus) {
                selectPlaceholder(id);
            }
            break;
        case mw::VerseBox:
            if (code == Notify::SelChange) {
                verseChosen();
            }
            if (code == Notify::SetFocus) {
                selectPlaceholder(id);
            }
            break;
        case mw::TopicBox:
            if (code == Notify::SelChange) {
                topicChanged();
            }
            break;
        case mw::FoundList:
            if (code == Notify::SelChange) {
                foundVerseSelected();
            }
            break;
        case mw::PhraseField:
            if (code == Notify::EditChange) {
                phraseChanged();
            }
            break;
        case mw::FirstWord:
        case mw::SecondWord:
            if (code == Notify::EditChange) {
                wordChanged(id);
            }
            break;
        default:
            break;
    }
    Dialog::notify(id, code);
}

void MainWindow::privateMessage(int code, long arg) {
    setWindowIcon(bookIcon());
    if (code == mw::MsgPaneDoubleClick) {
        if (arg & mw::KeyStateShift) {
            searchSelectedWord();
        } else {
            command(mw::CmdDictionary);
        }
    } else if (code == mw::MsgStartFocus) {
        // The caret starts in the first word field, which takes a word, two
        // words with their joiner, or a reference to go to.
        if (QWidget* field = control(mw::FirstWord)) {
            field->setFocus(Qt::OtherFocusReason);
        }
    }
}

void MainWindow::closeRequest() {
    helpQuit();
    // The base class is named outright because this class's own command() ignores IdCancel, so an
    // unqualified call would leave the request without effect.
    Dialog::command(IdCancel);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter on an entry of the list shows that entry; it is not the OK button.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Enter on the number pad carries the keypad flag, which is masked out above so that it counts
    // as unmodified. With Shift, Ctrl or Alt held, or the focus elsewhere, the key goes on to the
    // dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        mods == Qt::NoModifier && focusWidget() == control(mw::FoundList)) {
        foundVerseSelected();
        return;
    }
    Dialog::keyPressEvent(event);
}

bool MainWindow::editProc(QWidget* pane, QEvent* event) {
    if (!findEntry(pane)) {
        failedCheck("findEntry(theChild, theParent, theOldProc)", subclass_errors::Module,
                    subclass_errors::FindEntryLine);
    }
    switch (event->type()) {
        case QEvent::ContextMenu:
            // The Menu key: the pane's menu at the caret (a right click opens
            // it where the mouse is).
            if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
                popupPaneMenuAtCaret();
                return true;
            }
            return false;
        case QEvent::KeyPress: {
            // Typed characters never reach the pane; keys that only move or
            // select go on. The Menu key and Shift+F10 open the pane's menu.
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto mods = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) ||
                (key->key() == Qt::Key_Menu && mods == Qt::NoModifier)) {
                popupPaneMenuAtCaret();
                return true;
            }
            return !key->text().isEmpty() && key->text().at(0).isPrint();
        }
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                long keyState = mw::KeyStateLeftButton;
                if (mouse->modifiers() & Qt::ShiftModifier) {
                    keyState |= mw::KeyStateShift;
                }
                if (mouse->modifiers() & Qt::ControlModifier) {
                    keyState |= mw::KeyStateControl;
                }
                postPrivate(mw::MsgPaneDoubleClick, keyState);
            }
            return false;
        }
        default:
            return false;
    }
}

namespace {

// Sees the mouse's back and forward buttons pressed over any part of a window.
class MouseButtonsFilter final : public QObject {
  public:
    // The window is also the parent, so the filter is destroyed with it and window_ cannot outlive
    // what it points to.
    MouseButtonsFilter(QWidget* window, std::function<void(bool forward)> step)
        : QObject(window), window_(window), step_(std::move(step)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Installed on the application, the filter is offered events of every object. The type
        // tests must precede the casts, and comparing the top-level window leaves presses in
        // dialogs alone.
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != window_) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::BackButton && mouse->button() != Qt::ForwardButton) {
            return false;
        }
        step_(mouse->button() == Qt::ForwardButton);
        // Swallows the press, so the widget under the mouse does not act on it as well.
        return true;
    }

  private:
    QWidget* window_;
    std::function<void(bool)> step_;
};

}  // namespace

void MainWindow::hideEvent(QHideEvent* event) {
    // Every way of closing the window hides it (and so, harmlessly, does
    // minimizing it): the passage shown is kept for the next start.
    saveReadingPlace();
    saveWindowPlace();
    Dialog::hideEvent(event);
}

// The filter sits on the application because a press goes first to the child widget under the
// mouse, which may keep it from the window.
void MainWindow::watchMouseButtons() {
    qApp->installEventFilter(new MouseButtonsFilter(
        this, [this](bool forward) { command(forward ? mw::CmdForward : mw::CmdBack); }));
}

void MainWindow::popupPaneMenuAtCaret() {
    QPlainTextEdit* pane = textPane(mw::TextPane);
    // A key that the platform also turns into a menu request opens one menu.
    if (!pane || qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        return;
    }
    const QRect caret = pane->cursorRect();
    const QPoint at = caret.bottomLeft().y() < 0 || caret.top() > pane->viewport()->height()
                          ? QPoint(0, 0)
                          : caret.bottomLeft();
    paneContextMenu()->popup(pane->viewport()->mapToGlobal(at));
}
