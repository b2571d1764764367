// Pictures of the reader for its help file and for looking at the dialogs: the
// main window after a search, the About box, the help viewer and the five
// Topics dialogs. Usage: reader_help_pictures DATA_DIR OUT_DIR

#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTextBrowser>
#include <cstdio>
#include <string>

#include "common/messages.h"
#include "common/program_path.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "reader/dialogs/about_dialog.h"
#include "reader/dialogs/topic_dialogs.h"
#include "reader/dialogs/verse_dialogs.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "store/bible.h"
#include "store/user_topics.h"
#include "tools/pictures/picture_tool.h"

namespace {

// Showing, raising and activating the widget before settling lets its pending layout and paint
// events run before the grab. A failed write is only reported; the run goes on to the next
// picture.
void save(QWidget& w, const QString& name) {
    w.show();
    w.raise();
    w.activateWindow();
    settle();
    if (!w.grab().save(name)) {
        std::fprintf(stderr, "cannot write %s\n", name.toLocal8Bit().constData());
    }
}

// The dialog is shown without being run modally, so control comes straight back and fill can work
// on controls that are already set up. No fill here sends OK, so the topics stay as they are from
// one picture to the next.
template <typename D, typename Fill>
void dialogPicture(MainWindow& w, const QString& name, Fill fill) {
    D dialog(w);
    dialog.ensureSetUp();
    dialog.show();
    settle();
    fill(dialog);
    save(dialog, name);
    dialog.hide();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: reader_help_pictures DATA_DIR OUT_DIR\n");
        return 2;
    }
    QApplication qt(argc, argv);
    // The pictures are made without a word to answer: every message is
    // answered OK (No to questions).
    setMessageSink([](MessageOwner, const std::string&, int style, const std::string&) {
        return (style & 0xF) == mb::YesNo ? mb::IdNo : mb::IdOk;
    });
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    // The user's topics of the pictures go to the output directory, not to the
    // data set's.
    setenv("VELUMI", argv[2], 1);
    setProgramPath(dir + "/velumi");
    ReaderApp app({dir + "/velumi", "/res=med"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    w.showNormal();
    w.resize(720, 540);
    settle();

    UserTopics& topics = w.getBible().userTopics();
    topics.addTopic("Light");
    topics.addVerse("Light", Reference{1, 1, 3});
    topics.addVerse("Light", Reference{43, 8, 12});
    topics.addTopic("Shepherd");
    w.fillTopicBox();

    w.setControlText(mw::FirstWord, "light");
    w.setControlText(mw::SecondWord, "darkness");
    w.checkRadioButton(mw::RadioAnd, mw::RadioAndNot, mw::RadioAnd);
    w.sendCommand(IdOk);
    settle();
    if (w.itemCount(mw::FoundList) == 0) {
        choose(w, mw::BookBox, "Genesis");
        choose(w, mw::ChapterBox, "  1");
        choose(w, mw::VerseBox, "  3");
        w.sendCommand(IdOk);
        settle();
    }
    save(w, out + "help-win.png");

    {
        AboutDialog about(w);
        save(about, out + "help-abt.png");
    }
    dialogPicture<InsertTopicDialog>(w, out + "insert-topic.png",
                                     [](Dialog& d) { d.setControlText(td::Topic, "Grace"); });
    dialogPicture<RenameTopicDialog>(w, out + "rename-topic.png", [](Dialog& d) {
        choose(d, td::Topic, "Shepherd");
        d.setControlText(td::NewName, "The Good Shepherd");
    });
    dialogPicture<DeleteTopicDialog>(w, out + "delete-topic.png",
                                     [](Dialog& d) { choose(d, td::Topic, "Shepherd"); });
    w.sendCommand(mw::CmdKjv);
    settle();
    Reference shown{1, 1, 3};
    w.showChapter(shown);
    settle();
    dialogPicture<InsertVerseDialog>(
        w, out + "help-vse.png", [](Dialog& d) { d.comboBox(td::Topic)->setEditText("Light"); });
    dialogPicture<DeleteVerseDialog>(w, out + "delete-verse.png", [](Dialog& d) {
        choose(d, td::Topic, "Light");
        choose(d, td::References, "John 8:12");
    });

    if (helpShowIndex(&w, w.helpFilePath())) {
        QWidget* viewer = helpViewerWindow(w.helpFilePath());
        save(*viewer, out + "viewer.png");
        // The section on studying across versions, as a reader scrolled to it.
        helpViewerBrowser(w.helpFilePath())->scrollToAnchor(QStringLiteral("study"));
        save(*viewer, out + "viewer-study.png");
    }
    return 0;
}
