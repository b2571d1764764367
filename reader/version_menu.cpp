// The Version menu, the caption naming the open version, help and the About box.

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "common/data_dirs.h"
#include "common/messages.h"
#include "common/program_path.h"
#include "common/util.h"
#include "platform/accessibility.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/dialogs/about_dialog.h"
#include "reader/compare_pane.h"
#include "reader/dialogs/add_translation_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/main_window_template.h"
#include "reader/reader_host.h"
#include "store/bible.h"
#include "store/reading_trail.h"
#include "store/reference_checks.h"
#include "store/version_choice.h"

void MainWindow::setCaption() {
    setWindowTitle(toQt(std::string(AppTitle) + " - " + getBible().displayName()));
    nameWindowForPassage();
}

void MainWindow::nameWindowForPassage() {
    // The window's name says where the reader is; a new chapter or version is
    // news, heard once wherever the focus is: the status is a notification,
    // which a screen reader says when it is shown, so it is shown again.
    const std::string chapter = controlText(mw::StatusText);
    const QString name =
        chapter.empty() ? windowTitle() : toQt(chapter) + QStringLiteral(" - ") + windowTitle();
    if (name == accessibleName()) {
        return;
    }
    QWidget::setAccessibleName(name);
    if (QWidget* status = control(mw::StatusText)) {
        announceShown(status);
    }
}

// Works on its own copy of the menu. Two added versions give an empty entry, then
// CmdFirstAddedVersion + 0 and + 1. The list must have the order of addedVersions_, because
// versionCommand turns an id back into a name by position.
MenuTemplate withAddedVersions(MenuTemplate menu, const std::vector<std::string>& versions) {
    if (versions.empty()) {
        return menu;
    }
    for (MenuPopup& popup : menu.popups) {
        auto last = std::find_if(popup.items.begin(), popup.items.end(),
                                 [](const MenuItem& item) { return item.id == mw::CmdMhenry; });
        if (last == popup.items.end()) {
            continue;
        }
        std::vector<MenuItem> added{{0, ""}};
        for (std::size_t i = 0; i < versions.size(); ++i) {
            // An '&' of the name is shown as it is, and no letter is underlined.
            std::string text = Bible::displayNameOf(versions[i]);
            replaceAll(text, "&", "&&");
            added.push_back({mw::CmdFirstAddedVersion + static_cast<int>(i), text});
        }
        // The closing empty entry is needed only when other items follow in the popup.
        if (last + 1 != popup.items.end()) {
            added.push_back({0, ""});
        }
        popup.items.insert(last + 1, added.begin(), added.end());
    }
    return menu;
}

// Reverses the lookup of versionCommand: index 1 of VersionProbeOrder gives CmdKjv + 1. The result
// is 0 when neither list holds the name.
int MainWindow::versionItem(const std::string& name) const {
    for (std::size_t i = 0; i < VersionProbeOrder.size(); ++i) {
        if (name == VersionProbeOrder[i]) {
            return mw::CmdKjv + static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < addedVersions_.size(); ++i) {
        if (name == addedVersions_[i]) {
            return mw::CmdFirstAddedVersion + static_cast<int>(i);
        }
    }
    return 0;
}

// Clears the marks of built-in and added versions first, so that the mark of the previous version
// does not stay beside the new one.
void MainWindow::checkVersionItem(int id) {
    for (int item = mw::CmdKjv; item <= mw::CmdMhenry; ++item) {
        checkMenuItem(item, false);
    }
    for (std::size_t i = 0; i < addedVersions_.size(); ++i) {
        checkMenuItem(mw::CmdFirstAddedVersion + static_cast<int>(i), false);
    }
    checkMenuItem(id, true);
}

void MainWindow::switchVersion(const std::string& name) {
    app_.switchVersion(name);
}

std::string MainWindow::helpFilePath() const {
    // The program's name with ".hlp", in the program's data directory (beside
    // the program in an installation made by the installer).
    std::string name = app_.moduleFileName();
    name.erase(0, name.rfind('/') + 1);
    replaceExtension(name, ".hlp");
    return programDataDir() + "/" + name;
}

void MainWindow::versionCommand(int id) {
    // A greyed item names a version that is not installed; its key comes here
    // only through a direct command, and is ignored like the key itself.
    if (!isMenuItemEnabled(id)) {
        return;
    }
    switchVersion(id >= mw::CmdFirstAddedVersion
                      ? addedVersions_[static_cast<std::size_t>(id - mw::CmdFirstAddedVersion)]
                      : std::string(VersionProbeOrder[id - mw::CmdKjv]));
    // Choosing the checked item toggles its mark off before the command runs;
    // the open version always keeps its mark.
    checkVersionItem(id);
}

void MainWindow::versionSwitched() {
    Bible& bible = getBible();
    // The pane still holds the other version's text: the kept place is shown
    // again, or, when this version lacks it, the nearest passage it has (the
    // place stays for a switch back).
    const PlaceInVersion place = placeInVersion(bible, trail().place());
    if (!place.passage) {
        fillReferenceBoxes();
    } else {
        if (place.sayMissing) {
            showMissingChapter(bible, messageOwner(this), trail().place());
        }
        displayChapter(*place.passage);
    }
    renameFoundList();
    const bool bibleText = !bible.isCommentary();
    if (!bibleText) {
        clearWords();
        clearPhrase();
    }
    enableWords(bibleText);
    enablePhrase(bibleText);
    enableTopicCommands(bibleText);
    enableVerseBox(bibleText);
    if (QWidget* list = control(mw::FoundList)) {
        list->setFocus(Qt::OtherFocusReason);
    }
    setCaption();
}

void MainWindow::howToCommand() {
    const std::string path = helpFilePath();
    if (!helpShowIndex(this, path)) {
        showMessage(messageOwner(this), MessageCaption, mb::Ok | mb::IconExclamation,
                    "The help file %s cannot be opened", path.c_str());
    }
}

// Uses the same path as howToCommand, so the file closed is the one opened there.
void MainWindow::helpQuit() {
    helpQuitFile(helpFilePath());
}

void MainWindow::aboutCommand() {
    AboutDialog about(*this);
    about.exec();
}

namespace {

// velumi-mkdata: beside the program, else on PATH; empty when there is none.
std::string findMkdata() {
    const QString beside = toQt(programDir() + "/velumi-mkdata");
    if (QFileInfo(beside).isExecutable()) {
        return fromQt(beside);
    }
    return fromQt(QStandardPaths::findExecutable(QStringLiteral("velumi-mkdata")));
}

}  // namespace

bool MainWindow::addVersionItem(const std::string& name) {
    const std::size_t index = addedVersions_.size();
    if (index > static_cast<std::size_t>(mw::CmdLastAddedVersion - mw::CmdFirstAddedVersion)) {
        return false;
    }
    std::string text = Bible::displayNameOf(name);
    replaceAll(text, "&", "&&");
    const int after =
        index == 0 ? mw::CmdMhenry : mw::CmdFirstAddedVersion + static_cast<int>(index) - 1;
    const int id = mw::CmdFirstAddedVersion + static_cast<int>(index);
    insertMenuItem(after, id, text, index == 0);
    addedVersions_.push_back(name);
    enableMenuItem(id, true);
    if (comparePane_) {
        comparePane_->addVersion(name);
    }
    return true;
}

void MainWindow::addTranslationCommand() {
    std::vector<std::string> taken = installedVersions();
    taken.insert(taken.end(), VersionProbeOrder.begin(), VersionProbeOrder.end());
    AddTranslationDialog dialog(this, findMkdata(), userDataDir(), std::move(taken));
    dialog.exec();
    if (!dialog.addedVersion().empty()) {
        addVersionItem(dialog.addedVersion());
    }
}
