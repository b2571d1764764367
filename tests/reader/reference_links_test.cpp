// The references of Easton's articles and of Matthew Henry's commentary as
// links on the real data set: a click or Enter shows the passage in the main
// window, Back returns, Tab goes from link to link, and a note's article is
// looked up in the dictionary window.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_form.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/main_window_ids.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"

namespace {

// The texts the pane draws as links, in order.
std::vector<std::string> linksShown(QPlainTextEdit* pane) {
    std::vector<std::string> links;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text in one character format, so a link set in one format gives
        // one entry.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Both are required: an anchor without the underline is not counted as a link shown.
            if (fragment.charFormat().isAnchor() && fragment.charFormat().fontUnderline()) {
                links.push_back(fromQt(fragment.text()));
            }
        }
    }
    return links;
}

// Compares whole texts, so "15:1" is not satisfied by a link reading "Gen. 15:1".
bool shows(const std::vector<std::string>& links, const std::string& link) {
    return std::find(links.begin(), links.end(), link) != links.end();
}

// Clicks the first occurrence of text in the pane.
void clickText(QPlainTextEdit* pane, const std::string& text) {
    // Blocks are joined by one character in the plain text, so the index serves as a cursor
    // position in the document.
    const qsizetype at = pane->toPlainText().indexOf(toQt(text));
    ASSERT_GE(at, 0) << text;
    QTextCursor cursor(pane->document());
    // Two characters in, so that the click falls inside the word and not on its edge.
    cursor.setPosition(static_cast<int>(at) + 2);
    pane->setTextCursor(cursor);
    // Scrolls first, because cursorRect is measured in the viewport and a click outside the
    // visible part would miss the text.
    pane->ensureCursorVisible();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->cursorRect(cursor).center());
    processEvents();
}

// Following a link by Tab selects its text, so this tells which link the keyboard is on; it is
// empty when nothing is selected.
std::string selected(QPlainTextEdit* pane) {
    return fromQt(pane->textCursor().selectedText());
}

// Adds nothing to the base; it groups these tests under a name of their own.
class ReferenceLinksOnRealData : public RealDataTest {};

// Genesis 17:9 shown, the dictionary opened on its "Abraham".
void openAbraham(ReaderSession& s, const std::function<void(Dialog&)>& drive) {
    s.goTo("Genesis", 17, 9);
    const std::string pane = s.window().controlText(mw::TextPane);
    // The comma is part of the search but not of the selection, whose 7 characters are "Abraham".
    // When the text is missing, npos becomes -1 and the ASSERT stops here.
    const auto at = static_cast<int>(pane.find("Abraham,"));
    ASSERT_GE(at, 0);
    s.window().setEditSelection(mw::TextPane, at, at + 7);
    // drive receives the open dialog, so checks on the dialog belong inside it and checks on the
    // main window after this call.
    runModalCommand(s.window(), mw::CmdDictionary, drive);
}

TEST_F(ReferenceLinksOnRealData, ALinkInAbrahamShowsGenesis11_27AndBackReturns) {
    // By the mouse, and by the keyboard: Tab into the definition reaches its
    // first link, Tab the next, Shift+Tab the one before, Enter follows.
    for (const bool byKeyboard : {false, true}) {
        // A new session for each pass, so that neither the passage nor the history of the mouse
        // pass carries over to the keyboard pass.
        ReaderSession s(dir_);
        openAbraham(s, [&](Dialog& d) {
            QPlainTextEdit* definition = d.textPane(dd::Definition);
            const std::vector<std::string> links = linksShown(definition);
            // Leaves the lambda when there are no links, before front is called on an empty
            // vector.
            ASSERT_FALSE(links.empty());
            EXPECT_EQ(links.front(), "Gen. 11:27");
            EXPECT_TRUE(shows(links, "Acts 7:2-4"));
            EXPECT_TRUE(shows(links, "15:1"));  // the book named before: Genesis
            EXPECT_TRUE(shows(links, "ABIMELECH"));
            if (byKeyboard) {
                // The focus reason matters: arriving as if by Tab selects the first link, which a
                // plain click into the text would not stand for.
                definition->setFocus(Qt::TabFocusReason);
                EXPECT_EQ(selected(definition), "Gen. 11:27");
                QTest::keyClick(definition, Qt::Key_Tab);
                EXPECT_EQ(selected(definition), "Acts 7:2-4");
                // Qt reports Shift+Tab as the key Backtab with the Shift modifier.
                QTest::keyClick(definition, Qt::Key_Backtab, Qt::ShiftModifier);
                EXPECT_EQ(selected(definition), "Gen. 11:27");
                QTest::keyClick(definition, Qt::Key_Return);
                processEvents();
            } else {
                clickText(definition, "Gen. 11:27");
            }
            EXPECT_FALSE(d.isVisible()) << "the passage is shown in the main window";
        });
        EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 11") << byKeyboard;
        // The selected line begins with its verse number, so "27 " at position 0 means that verse
        // 27 is selected and not merely the chapter shown.
        EXPECT_EQ(s.selectedText().rfind("27 ", 0), 0u) << s.selectedText();
        EXPECT_NE(s.selectedText().find("Now these are the generations of Terah"),
                  std::string::npos);
        s.window().sendCommand(mw::CmdBack);
        processEvents();
        EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 17");
        EXPECT_EQ(s.selectedText().rfind("9 ", 0), 0u) << s.selectedText();
        EXPECT_NE(s.selectedText().find("And God said unto Abraham"), std::string::npos);
    }
}

TEST_F(ReferenceLinksOnRealData, TabGoesPastTheLastLinkToTheNextControl) {
    ReaderSession s(dir_);
    openAbraham(s, [&](Dialog& d) {
        QPlainTextEdit* definition = d.textPane(dd::Definition);
        // Entering from behind selects the last link, so a single Tab is enough to leave the pane
        // and the test needs no count of links.
        definition->setFocus(Qt::BacktabFocusReason);
        const std::vector<std::string> links = linksShown(definition);
        EXPECT_EQ(selected(definition), links.back());
        QTest::keyClick(definition, Qt::Key_Tab);
        EXPECT_NE(d.focusWidget(), definition);
    });
}

TEST_F(ReferenceLinksOnRealData, ANoteNamingAnArticleLooksItUpInTheWindow) {
    ReaderSession s(dir_);
    openAbraham(s, [&](Dialog& d) {
        QPlainTextEdit* definition = d.textPane(dd::Definition);
        clickText(definition, "ABIMELECH");
        // Unlike a passage link, which closes the dialog, an article link keeps it open and
        // replaces the word and the definition.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(fromQt(d.lineEdit(dd::Word)->text()), "Abimelech");
        EXPECT_EQ(fromQt(definition->toPlainText()).rfind("My father a king", 0), 0u)
            << fromQt(definition->toPlainText()).substr(0, 80);
    });
    // Looking up the article left the main window on its chapter.
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 17");
}

TEST_F(ReferenceLinksOnRealData, TheCommentaryLinksOtherPassagesAndBackReturns) {
    // The commentary is opened as a version of its own, so its text stands in the main pane.
    ReaderSession s(dir_, {"/bible=mhenry"});
    ASSERT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
    const std::vector<std::string> links = linksShown(pane);
    EXPECT_TRUE(shows(links, "1Jo 5:20"));
    // Its own chapter's verses are what the pane shows already.
    EXPECT_FALSE(shows(links, "Verses 3-5"));
    // The words are still in the text, so their absence from the links is not because the passage
    // is missing.
    EXPECT_NE(s.paneText().find("Verses 3-5"), std::string::npos);
    clickText(pane, "1Jo 5:20");
    EXPECT_EQ(s.labelText(mw::StatusText), "1 John 5");
    EXPECT_NE(s.paneText().find("Verses 18-21"), std::string::npos);
    s.window().sendCommand(mw::CmdBack);
    processEvents();
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    // The links are read from the pane again, since the text was replaced twice in between; the
    // returned chapter must have the same ones.
    EXPECT_TRUE(shows(linksShown(pane), "1Jo 5:20"));
    EXPECT_FALSE(shows(linksShown(pane), "Verses 3-5"));
}

}  // namespace
