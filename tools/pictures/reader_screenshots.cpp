// Pictures of the main window for looking at its layout: at start and with
// Genesis 1:3 shown, for each template, the window at its template size and
// grown to a 1024 by 768 screen; and the Version menu opened, with the
// versions added beside the five. Usage: reader_screenshots DATA_DIR OUT_DIR

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/cursors.h"
#include "platform/dialog_template.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: reader_screenshots DATA_DIR OUT_DIR\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]);
    setProgramPath(dir + "/velumi");
    for (const char* res : {"low", "med", "high"}) {
        ReaderApp app({dir + "/velumi", std::string("/res=") + res}, nullptr);
        app.initInstance();
        MainWindow& w = *app.mainWindow();
        w.showNormal();
        w.resize(w.templatePixelSize().width(),
                 w.templatePixelSize().height() + w.menuBar()->sizeHint().height());
        settle();
        const QString name = out + "/" + QString::fromLatin1(res);
        w.grab().save(name + "-start.png");
        choose(w, mw::BookBox, "Genesis");
        choose(w, mw::ChapterBox, "  1");
        choose(w, mw::VerseBox, "  3");
        w.sendCommand(IdOk);
        settle();
        w.grab().save(name + "-chapter.png");
        w.resize(1024, 740);
        settle();
        w.grab().save(name + "-grown.png");
    }
    ReaderApp app({dir + "/velumi"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    for (QAction* popup : w.menuBar()->actions()) {
        if (popup->menu() != nullptr &&
            popup->menu()->actions().contains(w.menuAction(mw::CmdKjv))) {
            popup->menu()->popup(w.mapToGlobal(QPoint(0, 0)));
            settle();
            popup->menu()->grab().save(out + "/version-menu.png");
            popup->menu()->hide();
        }
    }
    return 0;
}
