// The Topics menu: each command runs its dialog on the user's own topics.

#include "reader/dialogs/topic_dialogs.h"
#include "reader/dialogs/verse_dialogs.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"

namespace {

template <typename TopicDialogType>
void runTopicDialog(MainWindow& window) {
    TopicDialogType dialog(window);
    dialog.exec();
}

}  // namespace

void MainWindow::topicCommand(int id) {
    // Greyed while the user topics cannot be changed: the dialogs need them.
    if (!isMenuItemEnabled(id)) {
        return;
    }
    switch (id) {
        case mw::CmdInsertTopic:
            runTopicDialog<InsertTopicDialog>(*this);
            break;
        case mw::CmdRenameTopic:
            runTopicDialog<RenameTopicDialog>(*this);
            break;
        case mw::CmdDeleteTopic:
            runTopicDialog<DeleteTopicDialog>(*this);
            break;
        case mw::CmdInsertVerse:
            runTopicDialog<InsertVerseDialog>(*this);
            break;
        case mw::CmdDeleteVerse:
            runTopicDialog<DeleteVerseDialog>(*this);
            break;
        default:
            break;
    }
    // A change the store could not make may have left the user topics unusable.
    enableTopicCommands(true);
}
