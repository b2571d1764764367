#pragma once
// Helpers of the clipboard and dictionary tests: running a command that opens a
// modal dialog and acting on the dialog while it is open, choosing the export
// options, and the "Verses Found" list of a word search.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/text_form.h"
#include "reader/dialogs/export_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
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

// Fills the "Verses Found" list as a search does, with the references that
// the entries name.
inline void fillFoundList(MainWindow& window, const std::vector<std::string>& entries) {
    RefList refs;
    for (const std::string& entry : entries) {
        Reference ref;
        ASSERT_TRUE(window.getBible().parseReference(ref, entry)) << entry;
        refs.push_back(ref);
    }
    window.fillFoundList(refs);
}

// Searches for word as the user does (typed into the first word field, then
// OK) and gives the "Verses Found" entries.
inline std::vector<std::string> showFound(ReaderSession& session, const std::string& word) {
    MainWindow& window = session.window();
    QLineEdit* field = window.lineEdit(mw::FirstWord);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, toQt(word));
    session.click(IdOk);
    std::vector<std::string> entries;
    for (int i = 0; i < window.itemCount(mw::FoundList); ++i) {
        entries.push_back(window.itemText(mw::FoundList, i));
    }
    return entries;
}
