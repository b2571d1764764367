// The Version menu, the caption naming the open version, help and the About box.

#include "common/util.h"
#include "platform/text_form.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/main_window_template.h"
#include "reader/reader_app.h"
#include "store/bible.h"

void MainWindow::setCaption() {
    setWindowTitle(toQt(std::string(AppTitle) + " - " + getBible().displayName()));
}

void MainWindow::checkVersionItem(int id) {
    for (int item = mw::CmdKjv; item <= mw::CmdMhenry; ++item) {
        checkMenuItem(item, false);
    }
    checkMenuItem(id, true);
}

void MainWindow::switchVersion(const std::string& name) {
    app_.switchVersion(name);
}

std::string MainWindow::helpFilePath() const {
    std::string path = app_.moduleFileName();
    replaceExtension(path, ".hlp");
    return path;
}

// Switching versions from the menu, the window's part of a switch, help and the
// About box come with the version menu's own work.
void MainWindow::versionCommand(int /*id*/) {}
void MainWindow::versionSwitched() {}
void MainWindow::howToCommand() {}
void MainWindow::aboutCommand() {}
void MainWindow::helpQuit() {}
