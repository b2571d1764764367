/*
 * Start-up happens in two stages. The constructor creates the study session, opens a version and
 * then the dictionary, and run creates the window and enters the event loop. Every version is
 * opened through openVersion, which ends the program on failure, so the later stages can count on
 * an open version.
 */
#include "reader/reader_app.h"

#include <QApplication>
#include <QTimer>

#include "common/messages.h"
#include "common/program_path.h"
#include "common/util.h"
#include "platform/focus_style.h"
#include "platform/screen.h"
#include "reader/main_window.h"
#include "reader/main_window_template.h"
#include "reader/reader_settings.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "store/damaged_files.h"
#include "store/study_session.h"
#include "store/version_choice.h"

namespace {

constexpr const char* NoBiblesText =
    "Hmm... no bibles were found to open. Please install Versalume again from the original "
    "diskettes, or ask the person who installed it for help.";

}  // namespace

// An empty screen size marks the metrics as unavailable; the width and letter height are filled in
// all the same.
ScreenMetrics currentScreenMetrics() {
    ScreenMetrics screen;
    const QSize size = primaryScreenSize();
    screen.available = !size.isEmpty();
    screen.width = screenWidth();
    screen.letterHeight = letterHeight();
    return screen;
}

namespace {

constexpr int StartTopicsWaitMs = 50;

}  // namespace

// The session is handed questions_ and fatal_, which the class declares before session_ so that
// they are built first and destroyed after it.
ReaderApp::ReaderApp(std::vector<std::string> args, std::unique_ptr<QApplication> platform)
    : args_(std::move(args)),
      platform_(std::move(platform)),
      session_(std::make_unique<StudySession>(questions_, fatal_)) {
    installFocusFrameStyle();
    // A damaged data file is named once per command: the next command begins
    // when the reader is back in its event loop.
    beginDamageAction();
    setDamageShownHook([] { QTimer::singleShot(0, [] { beginDamageAction(); }); });
    // Another program's change takes milliseconds; the start does not wait
    // longer for user topics that are held, and the window tries them again.
    session_->setUserTopicsWait(StartTopicsWaitMs);
    chooseVersion();
    moduleFileName_ = programPath();
    // The result is dropped: the call is there to open the dictionary at the start.
    session_->dictionary();
}

// The window reaches the session through this object, so it goes first. The Qt application in
// platform_, declared ahead of both, outlives them.
ReaderApp::~ReaderApp() {
    mainWindow_.reset();
    session_.reset();
}

Bible& ReaderApp::getBible() {
    return session_->bible();
}

BibleDictionary& ReaderApp::getDictionary() {
    return session_->dictionary();
}

// The name is recorded only after the session has opened the version. A fatal status goes to
// endOnFatal; another failure is shown and ends the program with code 1.
void ReaderApp::openVersion(const std::string& name) {
    const Status status = session_->openVersion(name);
    if (status.isFatal()) {
        endOnFatal(status);
    }
    if (!status.ok()) {
        showMessage(mainOwner(), MessageCaption, mb::SystemModal, "%s", status.message().c_str());
        endProgram(1);
    }
    versionName_ = name;
}

// The command line comes first, then the version last read, then the first one installed.
// Arguments are opened in turn, so with "/bible=kjv /bible=darby" darby stays open.
void ReaderApp::chooseVersion() {
    for (const std::string& arg : args_) {
        if (startsWithNoCase(arg, "/bible=")) {
            // A version is named in any letter case, as its books are.
            const std::string named = installedVersionName(arg.substr(7));
            // A name that matches no installed version is passed on as typed, which leaves the
            // failure to openVersion.
            openVersion(named.empty() ? arg.substr(7) : named);
        }
    }
    if (session_->hasVersion()) {
        return;
    }
    // The version read last, while it is still installed.
    if (const std::optional<ReadingPlace> place = savedReadingPlace();
        place && Bible::isVersionName(place->version) && Bible::versionExists(place->version)) {
        openVersion(place->version);
        return;
    }
    if (const std::string name = firstInstalledVersion(); !name.empty()) {
        openVersion(name);
        return;
    }
    showMessage(nullptr, MessageCaption, mb::IconStop, "%s", NoBiblesText);
    endProgram(1);
}

// Before initMainWindow has run there is no window to bring up to date, and only the version
// changes.
void ReaderApp::switchVersion(const std::string& name) {
    openVersion(name);
    if (mainWindow_) {
        mainWindow_->versionSwitched();
    }
}

void ReaderApp::initMainWindow() {
    const WindowTemplate which = chooseTemplate(args_, currentScreenMetrics());
    mainWindow_ = std::make_unique<MainWindow>(*this, which);
}

void ReaderApp::initInstance() {
    initMainWindow();
    mainWindow_->ensureSetUp();
    mainWindow_->showAtSavedPlace();
}

// Closing the last window is what makes exec return, and its result becomes the exit status.
int ReaderApp::run() {
    initInstance();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
