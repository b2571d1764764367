#pragma once
// Helpers of the clipboard and dictionary tests: running a command that opens a
// modal dialog and acting on the dialog while it is open, choosing the export
// options, and a "Verses Found" list filled from a word search.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "reader/dialogs/export_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "tests/reader/reader_fixture.h"

// Runs trigger, which opens a modal dialog, and act on that dialog once it
// runs; a dialog still open after act is cancelled. Fails when no dialog opened.
inline void whileModal(const std::function<void()>& trigger,
                       const std::function<void(Dialog&)>& act) {
    bool ran = false;
    // The trigger may run events before the dialog opens: wait for it.
    QTimer poll;
    poll.setInterval(5);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++tries > 400) {
                poll.stop();
            }
            return;
        }
        poll.stop();
        ran = true;
        act(*dialog);
        processEvents();
        if (dialog->isVisible()) {
            dialog->sendCommand(IdCancel);
        }
    });
    poll.start();
    trigger();
    processEvents();
    poll.stop();
    EXPECT_TRUE(ran) << "no dialog opened";
}

// Sends command to the window and acts on the modal dialog it opens.
inline void runModalCommand(Dialog& window, int command, const std::function<void(Dialog&)>& act) {
    whileModal([&] { window.sendCommand(command); }, act);
}

inline void runExportDialog(MainWindow& window, int command,
                            const std::function<void(Dialog&)>& act) {
    runModalCommand(window, command, act);
}

// Chooses the source and the two boxes, then OK.
inline void chooseExport(Dialog& dialog, int source, bool removeBraces, bool bookAndChapter) {
    dialog.checkRadioButton(ed::SourceSelection, ed::SourceClipboard, source);
    dialog.setChecked(ed::RemoveBraces, removeBraces);
    dialog.setChecked(ed::IncludeBookChapter, bookAndChapter);
    dialog.sendCommand(IdOk);
}

inline void fillFoundList(MainWindow& window, const std::vector<std::string>& entries) {
    window.resetContent(mw::FoundList);
    for (const std::string& entry : entries) {
        window.insertString(mw::FoundList, -1, entry);
    }
}

// Searches the open version for word, as the search panel does, and fills the
// "Verses Found" list with the references found; their texts.
inline std::vector<std::string> showFound(ReaderSession& session, const std::string& word) {
    Bible& bible = session.window().getBible();
    RefList refs;
    bible.searchWords(refs, {word}, {}, false);
    std::vector<std::string> entries;
    for (Reference ref : refs) {
        entries.push_back(formatReference(bible, ref));
    }
    fillFoundList(session.window(), entries);
    return entries;
}
