/*
 * Sets the main window up, takes it down, and switches its controls and menu items on and off. The
 * constructor builds the menu; setupWindow then fills the boxes, greys what is not available and
 * shows the start passage; the destructor takes back what was registered outside the window. The
 * version, the dictionary and the study session are reached through app_. User topics in use
 * elsewhere are waited for with a timer, which enableTopicCommands starts and retryUserTopics
 * ends.
 */
#include "reader/main_window.h"

#include <QLabel>
#include <algorithm>

#include "common/messages.h"
#include "common/util.h"
#include "platform/message_box.h"
#include "platform/subclass.h"
#include "reader/main_window_ids.h"
#include "reader/main_window_template.h"
#include "reader/reader_host.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "store/reading_trail.h"
#include "store/study_session.h"
#include "store/user_topics.h"
#include "store/version_choice.h"
#include "winbits/controls.h"
#include "winbits/window_helpers.h"

namespace {

// While another program holds the user topics, they are tried this often.
constexpr int TopicsRetryMs = 500;

}  // namespace

MainWindow::MainWindow(ReaderHost& app, WindowTemplate which)
    : Dialog(mainWindowTemplate(which)), app_(app) {
    for (const std::string& name : installedVersions()) {
        const bool standard = std::find(VersionProbeOrder.begin(), VersionProbeOrder.end(), name) !=
                              VersionProbeOrder.end();
        // Each added version takes one command id from the reserved range, the entry's index being
        // added to the first id. Names that come after the range is full are left out of the menu.
        if (!standard &&
            addedVersions_.size() <
                static_cast<std::size_t>(mw::CmdLastAddedVersion - mw::CmdFirstAddedVersion + 1)) {
            addedVersions_.push_back(name);
        }
    }
    // The menu is built from addedVersions_, so the list must be complete by now.
    attachMenu(withAddedVersions(mainMenu(), addedVersions_), mainAccelerators());
}

MainWindow::~MainWindow() {
    // The pane's entry in the process-wide subclass table goes with the window.
    if (paneSubclassed_) {
        unsubclassControl(*this, mw::TextPane);
    }
    // Another window may have become the main owner since, and its entry must then stay.
    if (mainOwner() == messageOwner(this)) {
        setMainOwner(nullptr);
    }
}

void MainWindow::setupWindow() {
    subclassControl(*this, mw::TextPane,
                    [this](QWidget* pane, QEvent* event) { return editProc(pane, event); });
    // The handler holds this window's pointer; the flag tells the destructor that there is an
    // entry to remove, which a window never set up does not have.
    paneSubclassed_ = true;
    setCaption();
    centerWindow(*this);
    fillTopicBox();
    setCurrentSelection(mw::TopicBox, 0);
    fillBookBox(true);
    fillChapterBox(0, true);
    fillVerseBox(0, true);
    checkRadioButton(mw::RadioAnd, mw::RadioAndNot, mw::RadioOr);
    checkRadioButton(mw::RadioRange, mw::RadioFound, mw::RadioRange);
    // No verses have been found yet, so the next search cannot be limited to them until the list
    // is filled.
    enableControl(mw::RadioFound, false);
    // The controls without a label of their own.
    setAccessibleName(mw::FoundList, "Verses Found");
    setAccessibleName(mw::TextPane, "Chapter text");
    setAccessibleName(mw::SecondWord, "Second word");
    setAccessibleName(mw::ChapterBox, "Chapter");
    setAccessibleName(mw::VerseBox, "Verse");
    setAccessibleName(mw::PreviousChapter, "Previous chapter");
    setAccessibleName(mw::NextChapter, "Next chapter");
    // The count of verses found speaks for the list as its label does.
    if (QLabel* count = label(mw::FoundCount)) {
        count->setBuddy(control(mw::FoundList));
    }

    const int versionItems[] = {mw::CmdKjv, mw::CmdDarby, mw::CmdYoungs, mw::CmdWeymouth,
                                mw::CmdMhenry};
    // versionItems and VersionProbeOrder are paired by index, so a change of order in one needs
    // the same change in the other.
    for (int i = 0; i < 5; ++i) {
        if (!Bible::versionExists(VersionProbeOrder[i])) {
            enableMenuItem(versionItems[i], false);
        }
    }
    if (!BibleDictionary::dictionaryExists("eastons")) {
        enableMenuItem(mw::CmdDictionary, false);
    }
    enableMenuItem(mw::CmdCopy, false);
    enableMenuItem(mw::CmdAppend, false);
    enableMenuItem(mw::CmdPrint, false);
    enableMenuItem(mw::CmdPrintPreview, false);
    setupSearchResults();

    setTextLimit(mw::FirstWord, 30);
    setTextLimit(mw::SecondWord, 30);
    setTextLimit(mw::PhraseField, 255);
    enableTopicCommands(true);
    command(mw::CmdAllBooks);
    // A window starts with nothing shown and no history.
    trail() = ReadingTrail{};
    // A version without a menu item gives 0, and then no item is checked.
    if (int item = versionItem(app_.versionName()); item != 0) {
        checkVersionItem(item);
    }
    setupReadingView();
    enableMenuItem(mw::CmdBack, false);
    enableMenuItem(mw::CmdForward, false);
    watchMouseButtons();
    setupGoToField();
    setupSearchScope();
    setupHints();
    showStartPassage();
    restoreSideBySide();
    postPrivate(mw::MsgStartFocus, mw::FirstWord);
    setMainOwner(messageOwner(this));
}

// ---- small operations ----

void MainWindow::clearReference() {
    setCurrentSelection(mw::BookBox, 0);
    setCurrentSelection(mw::ChapterBox, 0);
    setCurrentSelection(mw::VerseBox, 0);
}

void MainWindow::clearTopic() {
    setCurrentSelection(mw::TopicBox, 0);
}

void MainWindow::clearPhrase() {
    setControlText(mw::PhraseField, "");
}

void MainWindow::clearWords() {
    setControlText(mw::FirstWord, "");
    setControlText(mw::SecondWord, "");
}

UserTopics& MainWindow::userTopics() {
    return app_.session().userTopics();
}

void MainWindow::enableTopicCommands(bool enable) {
    StudySession& session = app_.session();
    const bool on = enable && !session.userTopicsUnavailable();
    // The loop switches every id between these two, so the Topics commands must keep consecutive
    // ids with no other command among them.
    for (int id = mw::CmdInsertTopic; id <= mw::CmdDeleteVerse; ++id) {
        enableMenuItem(id, on);
    }
    // A timer already running is kept, so repeated calls do not start a second one. Returning here
    // also keeps the wait silent: no message is shown while the topics are merely in use.
    if (session.userTopicsInUse()) {
        if (!topicsRetry_) {
            topicsRetry_ = new QTimer(this);
            topicsRetry_->setInterval(TopicsRetryMs);
            connect(topicsRetry_, &QTimer::timeout, this, &MainWindow::retryUserTopics);
            topicsRetry_->start();
        }
        return;
    }
    // Topics that cannot be used for another reason (damaged, missing) are
    // not tried again; why is said once, when the window is up.
    const UserTopics& topics = session.userTopics();
    const Status& why = topics.status();
    // Comparing with the last message said keeps repeated calls from showing the same one again,
    // while a different problem is still reported.
    if (!topics.isOpen() && !why.ok() && why.message() != topicsProblemSaid_) {
        topicsProblemSaid_ = why.message();
        // The zero delay puts the message off until control is back in the event loop. The text is
        // copied because the status may have changed by then, and with this as context the call is
        // dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this, text = why.message()] {
            showMessage(messageOwner(this), MessageCaption, mb::Ok | mb::IconExclamation, "%s",
                        text.c_str());
        });
    }
}

void MainWindow::retryUserTopics() {
    StudySession& session = app_.session();
    // The wait ends when the session no longer reports the topics in use, or when this try
    // succeeds; otherwise the timer simply runs on.
    if (!session.userTopicsInUse() || session.retryUserTopics()) {
        // This runs inside the timer's own timeout signal, so the timer is deleted later rather
        // than at once. The pointer is cleared before enableTopicCommands, which can then start a
        // new timer if the topics are in use again.
        topicsRetry_->deleteLater();
        topicsRetry_ = nullptr;
        // With a commentary open the commands stay grey even though the topics can now be used.
        enableTopicCommands(!getBible().isCommentary());
        fillTopicBox();
    }
}

void MainWindow::enableVerseBox(bool enable) {
    enableControl(mw::VerseBox, enable);
}

void MainWindow::enablePhrase(bool enable) {
    enableControl(mw::PhraseField, enable);
    enableControl(mw::PhraseLabel, enable);
}

void MainWindow::enableWords(bool enable) {
    for (int id : {mw::FirstWord, mw::SecondWord, mw::WordsLabel, mw::RadioAnd, mw::RadioOr,
                   mw::RadioAndNot}) {
        enableControl(id, enable);
    }
}

void MainWindow::enableCopy(bool enable) {
    // Greying Copy leaves Append as it was; a caller that wants both grey must call enableAppend
    // too.
    enableMenuItem(mw::CmdCopy, enable);
}

void MainWindow::enableAppend(bool enable) {
    // Append follows the present state of Copy, so enableCopy has to be called first: enabling
    // Append while Copy is grey leaves it grey.
    enableMenuItem(mw::CmdAppend, enable && isMenuItemEnabled(mw::CmdCopy));
}

// A copy makes Append usable at once (Copy is then usable too).
void MainWindow::appendAfterCopy() {
    enableMenuItem(mw::CmdAppend, true);
}

bool MainWindow::isCopyEnabled() const {
    return isMenuItemEnabled(mw::CmdCopy);
}

bool MainWindow::isAppendEnabled() const {
    return isMenuItemEnabled(mw::CmdAppend);
}

Bible& MainWindow::getBible() {
    // The version is asked for at each call and not kept, so the window follows whatever the
    // application has open.
    return app_.getBible();
}

BibleDictionary& MainWindow::getDictionary() {
    return app_.getDictionary();
}

const std::string& MainWindow::programPath() const {
    return app_.moduleFileName();
}
