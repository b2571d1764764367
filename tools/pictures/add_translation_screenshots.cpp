// Pictures of Version > Add a Translation: the dialog with the SWORD Bibles
// listed and one chosen, the dialog while it builds, and the Version menu with
// the new version. Usage, under Xvfb, with velumi-mkdata on PATH and
// XDG_DATA_HOME pointing at a scratch directory:
//   add_translation_screenshots DATA_DIR OUT_DIR MODULE

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/dialogs/add_translation_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

namespace {

// Lets events run for ms milliseconds, or until done says so.
template <typename Done>
void waitFor(int ms, Done done) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && !done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    settle();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: add_translation_screenshots DATA_DIR OUT_DIR MODULE\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    const std::string module = argv[3];
    setProgramPath(dir + "/velumi");
    ReaderApp app({dir + "/velumi", "/res=high"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    settle();
    QTimer::singleShot(100, [&] {
        auto* d = qobject_cast<AddTranslationDialog*>(QApplication::activeModalWidget());
        if (!d) {
            std::fprintf(stderr, "no dialog\n");
            return;
        }
        waitFor(30000, [&] { return !d->busy(); });
        if (!d->selectModule(module)) {
            std::fprintf(stderr, "%s is not listed\n", module.c_str());
        }
        settle();
        d->grab().save(out + "add-translation.png");
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + "add-translation-screen.png");
        d->addButton()->click();
        waitFor(400, [] { return false; });
        if (d->busy()) {
            d->grab().save(out + "add-translation-building.png");
        }
        waitFor(60000, [&] { return !d->busy(); });
    });
    w.sendCommand(mw::CmdAddTranslation);
    settle();
    // The Version menu as it is now.
    for (QAction* popup : w.menuBar()->actions()) {
        if (popup->menu() && popup->menu()->actions().contains(w.menuAction(mw::CmdKjv))) {
            w.menuBar()->setActiveAction(popup);
            settle();
            waitFor(300, [] { return false; });
            QGuiApplication::primaryScreen()->grabWindow(0).save(out + "add-translation-menu.png");
            popup->menu()->close();
        }
    }
    std::printf("added: %s\n", w.addedVersions().empty() ? "" : w.addedVersions().back().c_str());
    return 0;
}
