// Pictures of the Copy and Append dialogs over Genesis 17 and of the dictionary
// window on "Abraham", each dialog alone and the whole screen with it. Usage:
// dialog_screenshots DATA_DIR OUT_DIR (under Xvfb for the whole-screen pictures).

#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

namespace {

// Sends command and saves the modal dialog it opens as name.png and the screen
// with it as name-screen.png.
void shoot(MainWindow& w, int command, const QString& name) {
    QTimer::singleShot(300, [name] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            std::fprintf(stderr, "no dialog for %s\n", qPrintable(name));
            return;
        }
        settle();
        dialog->grab().save(name + ".png");
        QGuiApplication::primaryScreen()->grabWindow(0).save(name + "-screen.png");
        dialog->close();
    });
    w.sendCommand(command);
    settle();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dialog_screenshots DATA_DIR OUT_DIR\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    setProgramPath(dir + "/velumi");
    ReaderApp app({dir + "/velumi", "/res=high"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    settle();
    choose(w, mw::BookBox, "Genesis");
    choose(w, mw::ChapterBox, " 17");
    choose(w, mw::VerseBox, "  9");
    w.sendCommand(IdOk);
    settle();
    shoot(w, mw::CmdCopy, out + "copy");
    w.enableAppend(true);
    shoot(w, mw::CmdAppend, out + "append");
    const std::string pane = w.controlText(mw::TextPane);
    const auto at = static_cast<int>(pane.find("Abraham,"));
    w.setEditSelection(mw::TextPane, at, at + 8);
    shoot(w, mw::CmdDictionary, out + "dictionary");
    return 0;
}
