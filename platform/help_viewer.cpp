/*
 * Shows an HTML help file in a window of its own, with a toolbar, a text browser and a find bar.
 * helpShowIndex builds the window for a path, or takes the one already open back to its first
 * page; helpQuitFile closes it. The free functions meet in one map from full path to viewer, whose
 * weak pointers turn null once Qt deletes a closed window. A search keeps no position of its own
 * but starts at the browser's text cursor.
 */
#include "platform/help_viewer.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/accessibility.h"
#include "platform/cursors.h"

namespace {

class HelpViewer final : public QWidget {
  public:
    HelpViewer(QWidget* owner, const QString& file) : QWidget(owner, Qt::Window) {
        // A window of its own to a screen reader too, not a part of its owner.
        setAccessibleRole(this, QAccessible::Window);
        // Closing deletes the window, and that nulls its pointer in viewers(), so a later
        // helpShowIndex builds a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowIcon(bookIcon());
        auto* tools = new QToolBar(this);
        tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tools->setAccessibleName(QStringLiteral("Help tools"));
        browser_ = new QTextBrowser(this);
        browser_->setOpenExternalLinks(true);
        // The text has a caret that the arrow keys move, as a screen reader
        // needs to read it line by line; Tab still goes from link to link.
        browser_->setTextInteractionFlags(browser_->textInteractionFlags() |
                                          Qt::TextSelectableByKeyboard);
        browser_->setAccessibleName(QStringLiteral("Help text"));
        // Escape closes the window, or the find bar while it has the focus;
        // Ctrl+W closes the window.
        auto* escape = new QAction(this);
        escape->setShortcut(Qt::Key_Escape);
        connect(escape, &QAction::triggered, this, [this] {
            // findBar_ is still null when this is connected; it is read only when the key is
            // pressed, after buildFindBar has run. With the bar open but the focus in the text,
            // Escape closes the window.
            if (findBar_->isVisible() && findBar_->isAncestorOf(QApplication::focusWidget())) {
                findBar_->hide();
                browser_->setFocus(Qt::OtherFocusReason);
            } else {
                close();
            }
        });
        auto* closeKey = new QAction(this);
        closeKey->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence::Close});
        connect(closeKey, &QAction::triggered, this, &QWidget::close);
        // Neither action is in the toolbar, and a shortcut works only while its action belongs to
        // a widget, so the window takes both.
        addAction(escape);
        addAction(closeKey);
        QAction* contents = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon),
                                             QStringLiteral("&Contents"));
        QAction* back =
            tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("&Back"));
        QAction* forward = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                            QStringLiteral("&Forward"));
        back->setShortcut(QKeySequence::Back);
        forward->setShortcut(QKeySequence::Forward);
        // A new browser has no history, so both start greyed; the availability signals connected
        // below switch them from then on.
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(contents, &QAction::triggered, browser_, &QTextBrowser::home);
        connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
        connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        // Connected before setSource below, so that the first page sets the title too.
        connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
            const QString title = browser_->documentTitle();
            setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
        });
        // Pictures stand apart from the text: space above and below, a frame.
        browser_->document()->setDefaultStyleSheet(
            QStringLiteral("p.picture { margin-top: 14px; margin-bottom: 18px; }"
                           "table.picture { margin-top: 14px; margin-bottom: 18px; }"));
        buildFindBar(tools);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(tools);
        layout->addWidget(browser_);
        layout->addWidget(findBar_);
        // The .hlp name says nothing of its content, which is HTML.
        browser_->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
        const QScreen* screen =
            owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // At most nine tenths of the free screen: on the fallback 1024 x 768 the limits are 921
        // and 691, so 840 x 680 fits. The window then goes to x = 92, y = 29, with a third of the
        // spare height above it.
        resize(std::min(840, free.width() * 9 / 10), std::min(680, free.height() * 9 / 10));
        move(free.x() + (free.width() - width()) / 2, free.y() + (free.height() - height()) / 3);
    }

    void showStart() {
        browser_->home();
        browser_->verticalScrollBar()->setValue(0);
    }
    QTextBrowser* browser() const { return browser_; }
    QLineEdit* findField() const { return findField_; }

    // Opens the find bar with its text selected (Ctrl+F).
    void openFind() {
        // A hidden field cannot take the focus, so the bar is shown first.
        findBar_->show();
        findField_->setFocus(Qt::ShortcutFocusReason);
        findField_->selectAll();
    }
    // The next (or previous) place of the text in the find field, from the
    // place found last, going round the end; false when the help has none.
    bool findNext(bool backward) {
        const QString text = findField_->text();
        if (text.isEmpty()) {
            findStatus_->clear();
            return false;
        }
        const QTextDocument::FindFlags flags =
            backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
        // Searches the page shown, from the cursor. A match is selected and the cursor moves to
        // it, so the next call carries on from there.
        bool found = browser_->find(text, flags);
        if (!found) {
            // Round the end: from the other end of the help.
            QTextCursor from(browser_->document());
            // The first try covered only the text between the cursor and one end; the second
            // covers the whole page, so a word that occurs once is found again in the same place
            // and still gives true. If this fails too, the cursor stays at that end and the former
            // selection is gone.
            from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
            browser_->setTextCursor(from);
            found = browser_->find(text, flags);
        }
        findStatus_->setText(found ? QString() : QStringLiteral("Not found"));
        return found;
    }

  private:
    void buildFindBar(QToolBar* tools) {
        QAction* find = tools->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QStringLiteral("F&ind"));
        find->setShortcut(QKeySequence::Find);
        find->setShortcutContext(Qt::WindowShortcut);
        connect(find, &QAction::triggered, this, &HelpViewer::openFind);

        findBar_ = new QWidget(this);
        auto* row = new QHBoxLayout(findBar_);
        row->setContentsMargins(6, 4, 6, 4);
        auto* label = new QLabel(QStringLiteral("Fin&d:"), findBar_);
        findField_ = new QLineEdit(findBar_);
        label->setBuddy(findField_);
        findBar_->setAccessibleName(QStringLiteral("Find"));
        auto* previous = new QPushButton(QStringLiteral("&Previous"), findBar_);
        auto* next = new QPushButton(QStringLiteral("&Next"), findBar_);
        auto* close = new QPushButton(QStringLiteral("Close"), findBar_);
        findStatus_ = new QLabel(findBar_);
        row->addWidget(label);
        row->addWidget(findField_, 1);
        row->addWidget(previous);
        row->addWidget(next);
        row->addWidget(findStatus_);
        row->addWidget(close);
        findBar_->hide();
        // returnPressed carries no modifiers, so Shift, which turns the search backward, is read
        // from the keyboard state.
        connect(findField_, &QLineEdit::returnPressed, this,
                [this] { findNext(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
        connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
        connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
        connect(close, &QPushButton::clicked, findBar_, &QWidget::hide);
        // These two actions belong to the window, not the bar, so their keys repeat the search for
        // the field's text even while the bar is hidden.
        auto* again = new QAction(this);
        again->setShortcuts(QKeySequence::FindNext);
        connect(again, &QAction::triggered, this, [this] { findNext(false); });
        auto* back = new QAction(this);
        back->setShortcuts(QKeySequence::FindPrevious);
        connect(back, &QAction::triggered, this, [this] { findNext(true); });
        addAction(again);
        addAction(back);
    }

    QTextBrowser* browser_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findField_ = nullptr;
    QLabel* findStatus_ = nullptr;
};

// Open viewers by the full path of their help file.
std::map<QString, QPointer<HelpViewer>>& viewers() {
    // A key found here does not prove an open window: the entry stays, with a null pointer, after
    // the user closes the viewer.
    static std::map<QString, QPointer<HelpViewer>> open;
    return open;
}

// A relative name is resolved against the current directory, so it shares a viewer with its full
// path. Symbolic links are not followed: a link and its target count as two files.
QString keyOf(const std::string& helpFile) {
    return QFileInfo(QString::fromLocal8Bit(helpFile)).absoluteFilePath();
}

HelpViewer* openViewer(const std::string& helpFile) {
    const auto it = viewers().find(keyOf(helpFile));
    return it == viewers().end() ? nullptr : it->second.data();
}

}  // namespace

bool helpShowIndex(QWidget* owner, const std::string& helpFile) {
    const QString key = keyOf(helpFile);
    const QFileInfo info(key);
    // Tested before the lookup, so a file that has gone gives false even while its viewer is open,
    // and that window is left alone.
    if (!info.isFile() || !info.isReadable()) {
        return false;
    }
    HelpViewer* viewer = openViewer(helpFile);
    if (!viewer) {
        // owner counts only here; an existing viewer keeps the one it was built with.
        viewer = new HelpViewer(owner, key);
        viewers()[key] = viewer;
    }
    viewer->showStart();
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

void helpQuitFile(const std::string& helpFile) {
    const auto it = viewers().find(keyOf(helpFile));
    if (it == viewers().end()) {
        return;
    }
    if (HelpViewer* viewer = it->second.data()) {
        viewer->close();
    }
    // The closed window is deleted later, from the event loop, so its pointer is not null yet.
    // Erasing the entry now keeps a helpShowIndex that follows at once from reviving a window
    // about to be deleted.
    viewers().erase(it);
}

QWidget* helpViewerWindow(const std::string& helpFile) {
    return openViewer(helpFile);
}

// Null when the file has no viewer. The browser belongs to the viewer and goes with it, so the
// pointer must not be kept past closing.
QTextBrowser* helpViewerBrowser(const std::string& helpFile) {
    HelpViewer* viewer = openViewer(helpFile);
    return viewer ? viewer->browser() : nullptr;
}

QLineEdit* helpViewerFindField(const std::string& helpFile) {
    HelpViewer* viewer = openViewer(helpFile);
    return viewer ? viewer->findField() : nullptr;
}
