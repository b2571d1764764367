#include "platform/help_viewer.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/cursors.h"

namespace {

class HelpViewer final : public QWidget {
  public:
    HelpViewer(QWidget* owner, const QString& file) : QWidget(owner, Qt::Window) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowIcon(bookIcon());
        auto* tools = new QToolBar(this);
        tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        browser_ = new QTextBrowser(this);
        browser_->setOpenExternalLinks(true);
        QAction* contents = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon),
                                             QStringLiteral("&Contents"));
        QAction* back =
            tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("&Back"));
        QAction* forward = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                            QStringLiteral("&Forward"));
        back->setShortcut(QKeySequence::Back);
        forward->setShortcut(QKeySequence::Forward);
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(contents, &QAction::triggered, browser_, &QTextBrowser::home);
        connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
        connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
            const QString title = browser_->documentTitle();
            setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
        });
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(tools);
        layout->addWidget(browser_);
        // The .hlp name says nothing of its content, which is HTML.
        browser_->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
        const QScreen* screen =
            owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        resize(std::min(760, free.width() * 9 / 10), std::min(640, free.height() * 9 / 10));
        move(free.x() + (free.width() - width()) / 2, free.y() + (free.height() - height()) / 3);
    }

    void showStart() {
        browser_->home();
        browser_->verticalScrollBar()->setValue(0);
    }
    QTextBrowser* browser() const { return browser_; }

  private:
    QTextBrowser* browser_ = nullptr;
};

// Open viewers by the full path of their help file.
std::map<QString, QPointer<HelpViewer>>& viewers() {
    static std::map<QString, QPointer<HelpViewer>> open;
    return open;
}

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
    if (!info.isFile() || !info.isReadable()) {
        return false;
    }
    HelpViewer* viewer = openViewer(helpFile);
    if (!viewer) {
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
    viewers().erase(it);
}

QWidget* helpViewerWindow(const std::string& helpFile) {
    return openViewer(helpFile);
}

QTextBrowser* helpViewerBrowser(const std::string& helpFile) {
    HelpViewer* viewer = openViewer(helpFile);
    return viewer ? viewer->browser() : nullptr;
}
