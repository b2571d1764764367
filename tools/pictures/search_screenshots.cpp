// Pictures of the searches for looking at them: the window after a word search,
// the Search menu open with its check mark, and the Books dialog for the
// Authorized Version and for the Weymouth New Testament. Run it on a real
// display (Xvfb will do): the open menu is taken from the screen.
// Usage: search_screenshots DATA_DIR OUT_DIR

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/dialogs/books_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

namespace {

void booksPicture(MainWindow& w, const QString& file) {
    BooksDialog books(w.getBible(), &w);
    books.show();
    settle();
    books.grab().save(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: search_screenshots DATA_DIR OUT_DIR\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    setProgramPath(dir + "/velumi");
    {
        ReaderApp app({dir + "/velumi"}, nullptr);
        app.initInstance();
        MainWindow& w = *app.mainWindow();
        settle();
        w.setControlText(mw::FirstWord, "love");
        w.sendCommand(IdOk);
        settle();
        w.grab().save(out + "word-search.png");

        w.sendCommand(178);  // Paul's Letters
        settle();
        booksPicture(w, out + "books-kjv.png");

        QMenu* search = w.menuBar()->actions()[2]->menu();
        w.menuBar()->setActiveAction(w.menuBar()->actions()[2]);
        settle();
        QApplication::primaryScreen()->grabWindow(0).save(out + "search-menu.png");
        search->hide();
        settle();
    }
    {
        ReaderApp app({dir + "/velumi", "/bible=weymouth"}, nullptr);
        app.initInstance();
        settle();
        booksPicture(*app.mainWindow(), out + "books-weymouth.png");
    }
    return 0;
}
