// Pictures of the topic box with the user topics that VELUMI names (make them
// with bench/store/make_topics.py): the main window at start, its list opened,
// a name typed into it, and the list after Insert Topic put a new name in.
// Prints how long the list took to open. Usage: topic_box_screenshots DATA_DIR OUT_DIR

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QTest>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/dialogs/topic_dialogs.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

namespace {

// Opens the box's list, saves it, closes it; the time the opening took.
double openList(QComboBox* box, const QString& file) {
    QElapsedTimer timer;
    timer.start();
    box->showPopup();
    QCoreApplication::processEvents();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    settle();
    box->view()->window()->grab().save(file);
    box->hidePopup();
    settle();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: topic_box_screenshots DATA_DIR OUT_DIR\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    setProgramPath(dir + "/velumi");
    ReaderApp app({dir + "/velumi", "/res=med"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    w.showNormal();
    w.resize(w.templatePixelSize().width(),
             w.templatePixelSize().height() + w.menuBar()->sizeHint().height());
    settle();
    w.grab().save(out + "start.png");
    QComboBox* box = w.comboBox(mw::TopicBox);
    std::printf("%d items; the list opened in %.1f ms\n", box->count(),
                openList(box, out + "list.png"));

    box->setFocus();
    QTest::keyClicks(box, "topic 1002");
    settle();
    w.grab().save(out + "typed.png");
    std::printf("typed \"topic 1002\": %s\n", box->currentText().toLatin1().constData());
    std::printf("the list opened in %.1f ms\n", openList(box, out + "typed-list.png"));

    InsertTopicDialog insert(w);
    insert.ensureSetUp();
    insert.setControlText(td::Topic, "Topic 100200a");
    insert.sendCommand(IdOk);
    settle();
    choose(w, mw::TopicBox, "Topic 100200a");
    std::printf("inserted at %d of %d\n", box->currentIndex(), box->count());
    openList(box, out + "inserted-list.png");
    return 0;
}
