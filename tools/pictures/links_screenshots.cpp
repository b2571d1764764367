// Pictures of the references as links: the dictionary window on "Abraham"
// with a link reached by Tab, Matthew Henry's commentary on Genesis 1 in the
// main window with a link reached by Tab, and the commentary beside the
// Authorized Version's Genesis 1 in Side by Side. Usage:
// links_screenshots DATA_DIR OUT_DIR (under xvfb-run).

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/message_box.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "reader/side_pane.h"
#include "tools/pictures/picture_tool.h"

// Drives one reader window through three pictures in a fixed order, each step starting from the
// state the last one left. Genesis 17 is shown first because the dictionary takes its word from
// the selection in the text pane. The dialog is pictured from a timer callback, the commentary and
// the side pane straight from this function. settle() runs after the steps so that pending events
// are handled before the next grab.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: links_screenshots DATA_DIR OUT_DIR\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    setProgramPath(dir + "/velumi");
    ReaderApp app({dir + "/velumi"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    settle();
    choose(w, mw::BookBox, "Genesis");
    // Chapter and verse entries are padded to three characters, and findText matches the whole
    // text, so the spaces count.
    choose(w, mw::ChapterBox, " 17");
    choose(w, mw::VerseBox, "  9");
    w.sendCommand(IdOk);
    settle();
    const std::string pane = w.controlText(mw::TextPane);
    const auto at = static_cast<int>(pane.find("Abraham,"));
    // The search includes the comma but the selection leaves it out: 7 characters, just "Abraham".
    w.setEditSelection(mw::TextPane, at, at + 7);
    // Set before the command is sent, since a modal dialog holds up sendCommand until it closes;
    // the callback runs inside the dialog's own event loop and must close it.
    QTimer::singleShot(300, [&] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "no dictionary window\n");
            return;
        }
        settle();
        QPlainTextEdit* definition = dialog->textPane(dd::Definition);
        definition->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(definition, Qt::Key_Tab);
        }
        settle();
        dialog->grab().save(out + "links-dictionary.png");
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + "links-dictionary-screen.png");
        dialog->close();
    });
    w.sendCommand(mw::CmdDictionary);
    settle();
    w.sendCommand(mw::CmdMhenry);
    settle();
    choose(w, mw::BookBox, "Genesis");
    choose(w, mw::ChapterBox, "  1");
    w.sendCommand(IdOk);
    settle();
    QPlainTextEdit* text = w.textPane(mw::TextPane);
    // Focus arrives with the Tab reason, as from the keyboard; no key is sent here.
    text->setFocus(Qt::TabFocusReason);
    settle();
    w.grab().save(out + "links-commentary.png");
    w.sendCommand(mw::CmdKjv);
    settle();
    w.sendCommand(mw::CmdSideBySide);
    settle();
    if (SidePane* side = w.sidePane()) {
        side->choose("mhenry");
        settle();
        w.grab().save(out + "links-side.png");
    }
    return 0;
}
