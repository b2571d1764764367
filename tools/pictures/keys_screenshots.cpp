// Pictures for looking at the scope button and a message box on a real screen:
// the whole screen with the main window maximized, then one strip of the
// search panel's scope row for each range of the Search menu, put together in
// one picture; and the screen with a message box up (run under a window
// manager to see its caption). Usage: keys_screenshots DATA_DIR OUT_DIR NAME

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: keys_screenshots DATA_DIR OUT_DIR NAME\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    settlePauseMs = 80;  // a window manager maps and frames the windows meanwhile
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/" + QString::fromLocal8Bit(argv[3]);
    setProgramPath(dir + "/velumi");
    ReaderApp app({dir + "/velumi"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    settle();
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0).save(out + "-window.png");

    // The scope row: from the left edge of the search frame to the results.
    QWidget* frame = w.control(mw::SearchFrame);
    QWidget* scope = w.control(mw::RadioRange);
    const QRect row(frame->x(), scope->y() - 4, frame->width() + 8, scope->height() + 8);
    std::vector<QPixmap> strips;
    for (int id = mw::CmdAllBooks; id <= mw::CmdLastRange; ++id) {
        if (id == mw::CmdSpecificBooks) {
            // The Books dialog would stop here; its range name is what counts.
            QTimer::singleShot(200, [] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    modal->close();
                }
            });
        }
        w.sendCommand(id);
        settle();
        strips.push_back(w.grab(row));
        std::printf("%s: %s, button %d wide, text needs %d\n", argv[3],
                    w.menuItemText(id).c_str(), scope->width(), scope->sizeHint().width());
    }
    QPixmap sheet(row.width(), row.height() * static_cast<int>(strips.size()));
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < strips.size(); ++i) {
        painter.drawPixmap(0, static_cast<int>(i) * row.height(), strips[i]);
    }
    painter.end();
    sheet.save(out + "-ranges.png");

    // A message box as the reader shows it, grabbed while it is up.
    QTimer::singleShot(600, [&] {
        screen->grabWindow(0).save(out + "-message.png");
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->accept();
        }
    });
    showMessage(messageOwner(&w), MessageCaption, mb::Ok, "The clipboard is full");
    return 0;
}
