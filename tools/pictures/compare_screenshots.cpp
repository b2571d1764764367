// Pictures of the whole screen with Compare Versions shown: John 3:16 after a
// search for "loved", the window filling the screen, at its minimum size, and
// the text pane's menu opened on a verse. Run under Xvfb at the screen size
// wanted (the versions a user added are found in $XDG_DATA_HOME as always).
// Usage: compare_screenshots DATA_DIR OUT_PREFIX

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/compare_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

namespace {

void shoot(MainWindow& w, const QString& path) {
    settle();
    const QRect pane = w.textPane(mw::TextPane)->geometry();
    const QRect compare = w.comparePane() ? w.comparePane()->geometry() : QRect();
    std::printf("%s: window %dx%d, chapter %dx%d, compare %d,%d %dx%d\n", qPrintable(path),
                w.width(), w.height(), pane.width(), pane.height(), compare.x(), compare.y(),
                compare.width(), compare.height());
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_screenshots DATA_DIR OUT_PREFIX\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]);
    setProgramPath(dir + "/velumi");
    ReaderApp app({dir + "/velumi"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    // Without a window manager the window is given the screen by hand.
    w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    settle();
    w.setControlText(mw::FirstWord, "loved");
    w.sendCommand(IdOk);
    settle();
    w.showChapter(Reference{43, 3, 16});
    w.sendCommand(mw::CmdCompareVersions);
    shoot(w, out + ".png");

    // The text's menu on verse 18 of the chapter.
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        if (verseOfPaneLine(block.text()) == 18) {
            QTextCursor at(block);
            at.setPosition(block.position() + 6);
            const QPoint point = pane->cursorRect(at).center();
            w.paneContextMenuAt(point)->popup(pane->viewport()->mapToGlobal(point));
            break;
        }
    }
    shoot(w, out + "-menu.png");
    if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        menu->close();
    }
    w.resize(w.minimumSize());
    shoot(w, out + "-minimum.png");
    return 0;
}
