// Pictures of the search panel's questions, for looking at them: a question
// typed whole into the first word field and spread over the two fields, the
// status while "Verses Found" is chosen, and the topic box's list with the
// user's own topics marked (make a few with velumi-cli mytopic first; VELUMI
// names where they are), in the Fusion style's light palette or a dark one.
// Usage: query_screenshots DATA_DIR OUT_DIR [/res=...] [dark]

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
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
        std::fprintf(stderr, "usage: query_screenshots DATA_DIR OUT_DIR [/res=...] [dark]\n");
        return 2;
    }
    QApplication qt(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc > 4 && std::string(argv[4]) == "dark") {
        QApplication::setPalette(darkPicturePalette());
    }
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    setProgramPath(dir + "/velumi");
    std::vector<std::string> args{dir + "/velumi"};
    if (argc > 3) {
        args.emplace_back(argv[3]);
    }
    ReaderApp app(args, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    w.showNormal();
    w.resize(w.templatePixelSize().width(),
             w.templatePixelSize().height() + w.menuBar()->sizeHint().height());
    settle();

    w.setControlText(mw::FirstWord, "faith and works");
    w.sendCommand(IdOk);
    settle();
    w.grab().save(out + "one-field.png");

    w.setControlText(mw::FirstWord, "love");
    w.setControlText(mw::SecondWord, "");
    w.sendCommand(IdOk);
    settle();
    w.button(mw::RadioFound)->click();
    settle();
    w.setControlText(mw::FirstWord, "god");
    w.setControlText(mw::SecondWord, "");
    w.sendCommand(IdOk);
    settle();
    w.grab().save(out + "within.png");
    // A long book's name beside the notice, gone to by a reference typed
    // into the phrase field.
    w.setControlText(mw::PhraseField, "1 Thess 5:23");
    w.sendCommand(IdOk);
    settle();
    w.grab().save(out + "within-long.png");
    std::printf("status: %s\n", w.controlText(mw::StatusText).c_str());

    // The list opened on a built-in topic (a topic of the user's beside it),
    // then on one of the user's.
    QComboBox* box = w.comboBox(mw::TopicBox);
    for (const char* name : {"Abigail", "Faith"}) {
        box->setCurrentIndex(box->findText(name));
        settle();
        box->showPopup();
        settle();
        box->view()->window()->grab().save(out + "topic-list-" + name + ".png");
        box->hidePopup();
        settle();
    }
    box->setCurrentIndex(box->findText("Abiding in Christ"));
    settle();
    w.grab().save(out + "topic-chosen.png");
    return 0;
}
