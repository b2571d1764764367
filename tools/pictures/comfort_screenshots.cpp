// Pictures of the whole screen with the reader under a window manager, for
// looking at how the window sits on it: maximized, restored, shrunk to its
// minimum, zoomed in and out. Run under Xvfb with a window manager started.
// Usage: comfort_screenshots DATA_DIR OUT_DIR [/res=...]

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

namespace {

// Lets the window manager place and draw the window.

void shoot(MainWindow& w, const QString& path) {
    settle();
    const QRect frame = w.frameGeometry();
    std::printf("%s: frame %d,%d %dx%d, client %dx%d, minimum %dx%d, zoom %d\n", qPrintable(path),
                frame.x(), frame.y(), frame.width(), frame.height(), w.width(), w.height(),
                w.minimumWidth(), w.minimumHeight(), w.zoom());
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: comfort_screenshots DATA_DIR OUT_DIR [/res=...]\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    settlePauseMs = 60;  // openbox maps and frames the windows meanwhile
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    std::vector<std::string> args{dir + "/velumi"};
    if (argc > 3) {
        args.emplace_back(argv[3]);
    }
    setProgramPath(dir + "/velumi");
    ReaderApp app(args, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    settle();
    choose(w, mw::BookBox, "Psalms");
    choose(w, mw::ChapterBox, "119");
    choose(w, mw::VerseBox, "105");
    w.sendCommand(IdOk);
    shoot(w, out + "maximized.png");
    for (int i = 0; i < 4; ++i) {
        w.sendCommand(mw::CmdZoomIn);
    }
    shoot(w, out + "maximized-zoomed-in.png");
    w.showNormal();
    shoot(w, out + "restored-zoomed-in.png");
    w.resize(w.minimumSize());
    shoot(w, out + "minimum-zoomed-in.png");
    w.sendCommand(mw::CmdZoomReset);
    for (int i = 0; i < 4; ++i) {
        w.sendCommand(mw::CmdZoomOut);
    }
    shoot(w, out + "minimum-zoomed-out.png");
    w.showMaximized();
    shoot(w, out + "maximized-zoomed-out.png");
    w.sendCommand(mw::CmdZoomReset);
    return 0;
}
