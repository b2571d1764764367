#pragma once
// Helpers of the clipboard and dictionary tests: running a command that opens a
// modal dialog and acting on the dialog while it is open, choosing the export
// options, and a "Verses Found" list filled from a word search.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "reader/dialogs/export_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"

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
