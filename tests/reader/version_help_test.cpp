// The Help menu: the help viewer on the help file beside the program, and the
// About box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/dialogs/about_dialog.h"
#include "reader/main_window_ids.h"
#include "reader/main_window_template.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// A contents line, many lines of text, and the place "keys" far down.
std::string smallHelp() {
    // The tests rely on this shape: "Contents" is the first text, "Ctrl+A" stands in one place
    // only, and "chapters" stands 300 times, all of them before the Keys heading. Changing these
    // words or their order changes what the find test proves.
    std::string html =
        "<html><head><title>Versalume Help</title></head><body>"
        "<h1>Contents</h1><p><a href=\"#keys\">Keys</a></p>";
    for (int i = 0; i < 300; ++i) {
        html += "<p>Reading and stepping through chapters.</p>";
    }
    html += "<h2><a name=\"keys\"></a>Keys</h2><p>Ctrl+A</p>";
    // Text below the anchor gives the view room to scroll on, so the place "keys" is not simply
    // the end of the document.
    for (int i = 0; i < 300; ++i) {
        html += "<p>More.</p>";
    }
    return html + "</body></html>";
}

// The fixture gives a data directory with one small Bible and no help file. A test that needs the
// help calls writeHelp() itself, which leaves the missing-file test free to run without it.
class HelpCommand : public ::testing::Test {
  protected:
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the viewer is asked to read it.
    void writeHelp() { std::ofstream(data_.dir() + "/velumi.hlp") << smallHelp(); }
    FixtureDataSet data_{{smallBible("kjv", "Authorized Version")}};
};

TEST_F(HelpCommand, HowToShowsTheHelpFileBesideTheProgramAtItsStart) {
    writeHelp();
    ReaderSession s(data_.dir());
    const std::string help = data_.dir() + "/velumi.hlp";
    EXPECT_EQ(s.window().helpFilePath(), help);
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    QTextBrowser* browser = helpViewerBrowser(help);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(helpViewerWindow(help)->isVisible());
    // The window title comes from the title element of the help page, not from the file name.
    EXPECT_EQ(fromQt(helpViewerWindow(help)->windowTitle()), "Versalume Help");
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(toQt(help)));
    EXPECT_TRUE(browser->toPlainText().startsWith("Contents"));

    // Asked again after reading on, it goes back to the start.
    browser->scrollToAnchor("keys");
    processEvents();
    // Without this check the last one would prove nothing: a view that had never left the top
    // would also stand at 0.
    ASSERT_GT(browser->verticalScrollBar()->value(), 0);
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    // The same browser pointer shows that a second How To reuses the open viewer rather than
    // making another.
    EXPECT_EQ(helpViewerBrowser(help), browser);
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
}

// F1 from any control of the main window opens the help, as Help > How To does.
TEST_F(HelpCommand, F1OpensTheHelpFromAnyControl) {
    writeHelp();
    ReaderSession s(data_.dir());
    MainWindow& w = s.window();
    const std::string help = w.helpFilePath();
    for (int id : {mw::PhraseField, mw::FirstWord, mw::TextPane, mw::BookBox}) {
        // The viewer left open by the control before is closed first, so a window found after F1
        // can only come from this control's key press.
        helpQuitFile(help);
        processEvents();
        ASSERT_EQ(helpViewerWindow(help), nullptr);
        // Keyboard focus goes to a widget of the active window, and the help viewer may have
        // become active in the round before, so the main window is activated before the control is
        // focused.
        QApplication::setActiveWindow(&w);
        w.control(id)->setFocus(Qt::TabFocusReason);
        processEvents();
        QTest::keyClick(w.control(id), Qt::Key_F1);
        processEvents();
        ASSERT_NE(helpViewerWindow(help), nullptr) << "control " << id;
        EXPECT_TRUE(helpViewerWindow(help)->isVisible()) << "control " << id;
    }
}

// One viewer is taken through a single match, steps forward and back, a wrap at the start, and a
// word that is not there. The steps depend on each other, as a search goes on from where the
// cursor was left.
TEST_F(HelpCommand, FindGoesToEachPlaceOfTheTextAndBack) {
    writeHelp();
    ReaderSession s(data_.dir());
    const std::string help = data_.dir() + "/velumi.hlp";
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    QWidget* viewer = helpViewerWindow(help);
    QTextBrowser* browser = helpViewerBrowser(help);
    ASSERT_NE(viewer, nullptr);
    QApplication::setActiveWindow(viewer);
    processEvents();
    QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
    processEvents();
    QLineEdit* find = helpViewerFindField(help);
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), find);
    // Typed in lower case on purpose: the text has "Ctrl+A", so a match shows that case is
    // ignored.
    QTest::keyClicks(find, "ctrl+a");
    QTest::keyClick(find, Qt::Key_Return);
    processEvents();
    // The one place far down, found whatever its case, and shown.
    EXPECT_EQ(fromQt(browser->textCursor().selectedText()), "Ctrl+A");
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);

    // Next and previous go from place to place, round the ends.
    find->selectAll();
    QTest::keyClicks(find, "chapters");
    QTest::keyClick(find, Qt::Key_Return);
    // The cursor still stands at "Ctrl+A", with no "chapters" after it, so this search has to wrap
    // round the end to find one near the top. The position is kept to compare the next steps with.
    const int first = browser->textCursor().position();
    QTest::keyClick(find, Qt::Key_F3);
    const int second = browser->textCursor().position();
    EXPECT_GT(second, first);
    QTest::keyClick(find, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(browser->textCursor().position(), first);
    // Stepping back from the first match has nothing before it and must wrap to the last of the
    // 300, which is why the position below has to lie beyond the second match.
    QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(fromQt(browser->textCursor().selectedText()), "chapters");
    EXPECT_GT(browser->textCursor().position(), second);  // the last one, round the start

    find->selectAll();
    QTest::keyClicks(find, "xyzzy");
    QTest::keyClick(find, Qt::Key_Return);
    bool notFound = false;
    // The test has no id for the message's label, so it looks through all labels of the viewer,
    // and one with the exact text is enough.
    for (QLabel* label : viewer->findChildren<QLabel*>()) {
        notFound = notFound || label->text() == "Not found";
    }
    EXPECT_TRUE(notFound);
}

TEST_F(HelpCommand, TheArrowKeysMoveACaretThroughTheText) {
    writeHelp();
    ReaderSession s(data_.dir());
    const std::string help = s.window().helpFilePath();
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    QTextBrowser* browser = helpViewerBrowser(help);
    ASSERT_NE(browser, nullptr);
    QApplication::setActiveWindow(helpViewerWindow(help));
    browser->setFocus();
    processEvents();
    // A screen reader reads the line the caret comes to.
    const int start = browser->textCursor().position();
    QTest::keyClick(browser, Qt::Key_Down);
    QTest::keyClick(browser, Qt::Key_Down);
    EXPECT_GT(browser->textCursor().position(), start);
    QTest::keyClick(browser, Qt::Key_End, Qt::ControlModifier);
    // characterCount() includes the closing paragraph separator, so the last place a cursor can
    // stand is one less. An empty document counts 1 character and its only position is 0.
    EXPECT_EQ(browser->textCursor().position(), browser->document()->characterCount() - 1);
}

TEST_F(HelpCommand, EscapeOrCtrlWClosesTheHelpWindow) {
    writeHelp();
    ReaderSession s(data_.dir());
    const std::string help = s.window().helpFilePath();
    // How To is sent anew in each round, since the key before has closed the viewer.
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        s.window().sendCommand(mw::CmdHowTo);
        processEvents();
        // Closing may delete the window, and a QPointer turns null when that happens, where a
        // plain pointer would dangle. The check below accepts either a deleted or a hidden window.
        QPointer<QWidget> viewer = helpViewerWindow(help);
        ASSERT_NE(viewer, nullptr);
        QApplication::setActiveWindow(viewer);
        helpViewerBrowser(help)->setFocus();
        processEvents();
        QTest::keyClick(helpViewerBrowser(help), key.key(), key.keyboardModifiers());
        processEvents();
        EXPECT_TRUE(viewer.isNull() || !viewer->isVisible())
            << QKeySequence(key).toString().toStdString();
        EXPECT_TRUE(s.window().isVisible());
    }
}

// With the focus in the find field Escape hides the bar, leaves the viewer open and hands the
// focus back to the text. From the text itself the same key closes the whole window, as the test
// above shows.
TEST_F(HelpCommand, EscapeInTheFindBarClosesOnlyTheBar) {
    writeHelp();
    ReaderSession s(data_.dir());
    const std::string help = s.window().helpFilePath();
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    QWidget* viewer = helpViewerWindow(help);
    ASSERT_NE(viewer, nullptr);
    QApplication::setActiveWindow(viewer);
    processEvents();
    QTest::keyClick(helpViewerBrowser(help), Qt::Key_F, Qt::ControlModifier);
    QLineEdit* find = helpViewerFindField(help);
    ASSERT_TRUE(find->isVisible());
    QTest::keyClick(find, Qt::Key_Escape);
    processEvents();
    EXPECT_FALSE(find->isVisible());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), helpViewerBrowser(help));
}

TEST_F(HelpCommand, ClosingTheMainWindowClosesTheHelpViewer) {
    writeHelp();
    ReaderSession s(data_.dir());
    const std::string help = s.window().helpFilePath();
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    ASSERT_NE(helpViewerWindow(help), nullptr);
    s.window().close();
    processEvents();
    EXPECT_FALSE(s.window().isVisible());
    // A hidden viewer is not enough here: the lookup must no longer find a window for this file.
    EXPECT_EQ(helpViewerWindow(help), nullptr);
}

TEST_F(HelpCommand, AnOpenHelpViewerDoesNotKeepTheProgramRunning) {
    writeHelp();
    ReaderSession s(data_.dir());
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    ASSERT_TRUE(helpViewerWindow(s.window().helpFilePath())->isVisible());
    bool timedOut = false;
    QObject guard;  // takes the timers with it when the test ends
    // The exit is queued, not sent at once, because it has to arrive while exec() is running for
    // the loop to end through it.
    QTimer::singleShot(0, &guard, [&] { s.window().sendCommand(mw::CmdExit); });
    // This ends a loop that would otherwise hang the test run. The guard is declared after
    // timedOut and so is destroyed before it, which keeps this timer from firing later and writing
    // to a variable that is gone.
    QTimer::singleShot(10000, &guard, [&] {
        timedOut = true;
        QApplication::quit();
    });
    // The loop then ends when the last window closes, so a help viewer left visible would hold it
    // open until the timeout.
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::exec();
    EXPECT_FALSE(timedOut);
}

// No help file is written here. The recorder is set up before the command so that it receives the
// message, which must name the full path.
TEST_F(HelpCommand, AMissingHelpFileIsReported) {
    ReaderSession s(data_.dir());
    MessageRecorder messages;
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text,
              "The help file " + data_.dir() + "/velumi.hlp cannot be opened");
    EXPECT_EQ(helpViewerWindow(s.window().helpFilePath()), nullptr);
}

// The help file that comes with the program: every picture it shows is there
// and every link inside it leads to a place in it.
class ShippedHelp : public RealDataTest {};

TEST_F(ShippedHelp, PicturesAndLinksResolve) {
    ReaderSession s(dir_);
    const std::string help = s.window().helpFilePath();
    s.window().sendCommand(mw::CmdHowTo);
    processEvents();
    QTextBrowser* browser = helpViewerBrowser(help);
    ASSERT_NE(browser, nullptr) << help;
    const QString html = browser->toHtml();
    // A page that loaded empty would have no pictures or links to fail on, so a fair amount of
    // text is required first.
    EXPECT_GT(browser->toPlainText().size(), 5000);
    QTextDocument* doc = browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Pictures and links are held as character formats of the text fragments, so each block is
        // walked fragment by fragment.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                const QString name = format.toImageFormat().name();
                // Asking the document for the resource takes the same way as drawing does, so a
                // relative picture name is resolved against the help file's own place.
                const QVariant image = doc->resource(QTextDocument::ImageResource, QUrl(name));
                EXPECT_TRUE(image.isValid() && !image.value<QImage>().isNull()) << fromQt(name);
            }
            if (format.isAnchor() && format.anchorHref().startsWith('#')) {
                // The leading "#" is dropped: "#keys" is looked up as name="keys" in the HTML.
                const QString target = format.anchorHref().mid(1);
                EXPECT_TRUE(html.contains("name=\"" + target + "\"")) << fromQt(target);
            }
        }
    }
}

// The help's Keys table lists every key of the main window, as the help
// writes keys ("Alt+Page Down", "Ctrl+plus"), and the Printing section names
// File > Print Preview.
TEST(HelpFile, ListsEveryKeyOfTheWindowAndPrintPreview) {
    std::ifstream in(std::string(VELUMI_SOURCE_DIR) + "/docs/velumi.hlp");
    const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t keys = help.find("<a name=\"keys\">");
    ASSERT_NE(keys, std::string::npos);
    // The table's text runs from the anchor to the next h2. A heading tag opened before the anchor
    // is not met, and if no heading follows, substr stops at the end of the file.
    const std::string table = help.substr(keys, help.find("<h2>", keys) - keys);
    std::set<std::string> listed;
    for (std::size_t at = 0; (at = table.find("<tr><td>", at)) != std::string::npos;) {
        // Steps over the 8 characters of "<tr><td>", so only the first cell of a row is read as
        // keys.
        at += 8;
        const std::string cell = table.substr(at, table.find("</td>", at) - at);
        // Splits a cell at ", ". For "Ctrl+A, F3" the comma is at 6, "Ctrl+A" is stored and from
        // becomes 8; then no comma is left, "F3" is stored and from becomes 12, past the size of
        // 10, which ends the loop.
        for (std::size_t from = 0; from <= cell.size();) {
            std::size_t comma = cell.find(", ", from);
            if (comma == std::string::npos) {
                comma = cell.size();
            }
            listed.insert(cell.substr(from, comma - from));
            from = comma + 2;
        }
    }
    auto asTheHelpWritesIt = [](std::string key) {
        for (auto [from, to] : {std::pair{"PgDown", "Page Down"}, std::pair{"PgUp", "Page Up"}}) {
            if (const std::size_t at = key.find(from); at != std::string::npos) {
                key.replace(at, std::string(from).size(), to);
            }
        }
        // Only a plus or minus that is itself the key is spelled out: "Ctrl++" becomes "Ctrl+plus"
        // and "Ctrl+-" becomes "Ctrl+minus". The size test comes first because the character
        // before the last is read.
        if (key.size() > 1 && (key.back() == '+' || key.back() == '-') &&
            key[key.size() - 2] == '+') {
            key = key.substr(0, key.size() - 1) + (key.back() == '+' ? "plus" : "minus");
        }
        return key;
    };
    // The check goes one way: a key of the window missing from the table fails, while further keys
    // in the table are allowed.
    for (const Accelerator& key : mainAccelerators()) {
        EXPECT_EQ(listed.count(asTheHelpWritesIt(key.key)), 1u) << key.key;
    }
    for (const char* key : {"F1", "Ctrl+P", "Ctrl+F"}) {
        EXPECT_EQ(listed.count(key), 1u) << key;
    }
    // The searches below start at this anchor, so a mention earlier in the help does not count.
    const std::size_t printing = help.find("<a name=\"printing\">");
    ASSERT_NE(printing, std::string::npos);
    EXPECT_NE(help.find("<b>Print Preview...</b>", printing), std::string::npos);
    EXPECT_NE(help.find("page 2 of 5", printing), std::string::npos);
}

TEST(AboutBox, ShowsTheProductTheDateAndTheIcon) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    ReaderSession s(data.dir());
    // The checks stand in a callback, and this flag proves that it ran; otherwise they could be
    // skipped without a failure.
    bool seen = false;
    ASSERT_TRUE(runDialog(s.window(), mw::CmdAbout, [&](Dialog& about) {
        seen = true;
        EXPECT_EQ(about.dialogTemplate().name, "ABOUT");
        EXPECT_EQ(fromQt(about.windowTitle()), "About Versalume");
        EXPECT_EQ(about.controlText(about::Date), "Nov 21 1993");
        // The expected size is given in dialog units and converted by the dialog itself, so the
        // check does not depend on the font in use.
        EXPECT_EQ(about.size(), QSize(about.unitsToPixelsX(268), about.unitsToPixelsY(124)));
        bool product = false;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            product = product || label->text() == "Versalume Version 1.2";
        }
        EXPECT_TRUE(product);
        ASSERT_NE(about.label(about::Icon), nullptr);
        EXPECT_FALSE(about.label(about::Icon)->pixmap().isNull());
        EXPECT_EQ(about.parentWidget(), &s.window());
        // OK must both hide the box and leave IdOk as its result, so the two are checked while the
        // dialog object still exists.
        about.sendCommand(IdOk);
        EXPECT_FALSE(about.isVisible());
        EXPECT_EQ(about.result(), IdOk);
    }));
    EXPECT_TRUE(seen);
}

}  // namespace
