// Pictures of what a search shows, for looking at them: the "Verses Found" rows
// with their verses, the marked words in the pane and the hits per book, at
// 1024x768 and 1920x1080, in a light and a dark palette (the Fusion style's
// own, and a dark one as desktops give). Run it on a display of 1920x1080 at
// least (xvfb-run -s "-screen 0 1920x1080x24").
// Usage: results_screenshots DATA_DIR OUT_DIR [WORD]

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: results_screenshots DATA_DIR OUT_DIR [WORD]\n");
        return 2;
    }
    QApplication qt(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    const std::string word = argc > 3 ? argv[3] : "faith";
    setProgramPath(dir + "/velumi");
    const QPalette light = QApplication::style()->standardPalette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPicturePalette() : light);
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            ReaderApp app({dir + "/velumi"}, nullptr);
            app.initInstance();
            MainWindow& w = *app.mainWindow();
            settle();
            w.showNormal();
            settle();  // restoring from maximized gives the size kept, first
            w.setGeometry(QRect(QPoint(0, 0), size));
            settle();
            w.setControlText(mw::FirstWord, word);
            w.sendCommand(IdOk);
            w.showHitsPerBook(true);
            settle();
            const QString name = QStringLiteral("results-%1x%2-%3.png")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dark ? "dark" : "light");
            w.grab().save(out + name);
            w.showHitsPerBook(false);
        }
    }
    return 0;
}
