// Copy and Append from the Edit menu on the real data set: the options dialog's
// states, the text it puts on the platform's clipboard, and the clipboard's
// limits.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>

#include "common/util.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/dialogs/export_dialog.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "tests/reader/export_test_support.h"
#include "tests/reader/reader_fixture.h"
#include "winbits/window_helpers.h"

namespace {

// Drives the Copy and Append commands of a ReaderSession through their modal options dialog and
// checks what reaches the clipboard. A test brings up a chapter, a verse or a list of found
// verses, lets runExportDialog() open the dialog, and acts on it from a callback, mostly through
// chooseExport(), which ends with OK. The result is read back either with clipboardText(), where
// lines end in LF, or with getClipboardText(), where they end in CR LF, and linesOf() cuts it into
// lines for comparison. The clipboard is shared by the whole process, so the fixture empties it
// before a test starts, and a Copy has to come before what is expected of a later Append.
std::vector<std::string> linesOf(const std::string& text, const std::string& separator) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        // When no separator is left, at is npos and the length is far too large, but substr()
        // clips it to the rest of the text. Text that ends with the separator therefore gives an
        // empty last line: "a\r\nb\r\n" becomes "a", "b" and "". Empty text gives one empty line.
        lines.push_back(text.substr(start, at - start));
        if (at == std::string::npos) {
            return lines;
        }
        // The separator must not be empty: it would be found at start again and again, and the
        // loop would not end.
        start = at + separator.size();
    }
}

// What a user pasting elsewhere gets, in the system's form (Latin-1, CR LF).
std::string clipboardText() {
    return fromQt(QGuiApplication::clipboard()->text());
}

class ExportOnRealData : public RealDataTest {
  protected:
    void SetUp() override {
        // The base class prepares the data set behind dir_ before a test builds its session from
        // it.
        RealDataTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }
};

TEST_F(ExportOnRealData, CopyOfTheChapterWithBothBoxesClearedGivesTheHeadingAndTheVerseLines) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    EXPECT_FALSE(s.window().isAppendEnabled());
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, false); });
    // The desktop gets line feeds only.
    const std::string text = clipboardText();
    ASSERT_EQ(text.rfind("Genesis 1\n\n", 0), 0u) << text.substr(0, 40);
    // The heading "Genesis 1" has 9 characters and its two line feeds make 11, so the cut text
    // begins with verse 1.
    const std::vector<std::string> lines = linesOf(text.substr(11), "\n");
    // The count also shows that no line break follows the last verse, since that would add an
    // empty 32nd line.
    ASSERT_EQ(lines.size(), 31u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The blank after the number keeps verse 1 from being matched by a line that begins with
        // 10 or 11.
        EXPECT_EQ(lines[i].rfind(std::to_string(i + 1) + " ", 0), 0u) << lines[i];
    }
    EXPECT_EQ(lines[0], "1 In the beginning God created the heaven and the earth.");
    // Inside, the verse lines are joined by CR LF and the heading by two LFs.
    const std::string system = getClipboardText(nullptr, MaxExportText);
    EXPECT_EQ(system.rfind("Genesis 1\r\n\r\n1 In the beginning", 0), 0u);
    EXPECT_TRUE(s.window().isAppendEnabled());
}

TEST_F(ExportOnRealData, IncludeBookAndChapterPrefixesEveryVerseLineAndDropsTheHeading) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, true); });
    const std::vector<std::string> lines = linesOf(clipboardText(), "\n");
    ASSERT_EQ(lines.size(), 31u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("Genesis 1:" + std::to_string(i + 1) + " ", 0), 0u) << lines[i];
    }
    // The search starts at position 1 to pass over the prefix at position 0, so it finds a second
    // prefix put in after the end of the last verse.
    EXPECT_EQ(lines[30].find("Genesis 1:", 1), std::string::npos) << lines[30];
}

TEST_F(ExportOnRealData, SelectionBeginningInsideAVerseLeavesItsFirstLineUnprefixed) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    const std::string pane = s.window().controlText(mw::TextPane);
    // The positions found in the pane's text serve directly as selection positions: from the
    // middle of verse 1 up to the number that opens verse 3.
    const auto start = static_cast<int>(pane.find("created"));
    const auto end = static_cast<int>(pane.find("3 And God said"));
    s.window().setEditSelection(mw::TextPane, start, end);
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceSelection, false, true); });
    // The selection ends with the line end of verse 2: no prefix after it.
    const std::vector<std::string> lines = linesOf(clipboardText(), "\n");
    // Two lines, not three: the line end that closes the selection does not reach the clipboard,
    // or linesOf() would give an empty third line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "created the heaven and the earth.");
    EXPECT_EQ(lines[1].rfind("Genesis 1:2 And the earth was without form", 0), 0u) << lines[1];
}

TEST_F(ExportOnRealData, SelectionOfAWholeVerseIsPrefixedAndBracesGoOnRequest) {
    ReaderSession s(dir_);
    // The search comes first because it is what puts the braces around the word in the pane; going
    // to the verse then selects it.
    showFound(s, "light");
    s.goTo("Genesis", 1, 3);
    ASSERT_EQ(s.markedSelection(), "3 And God said, Let there be {light}: and there was {light}.");
    const struct {
        bool removeBraces;
        const char* expected;
    } cases[] = {
        {false, "Genesis 1:3 And God said, Let there be {light}: and there was {light}."},
        {true, "Genesis 1:3 And God said, Let there be light: and there was light."},
    };
    // Both cases copy the same selection, so the first Copy must leave it in place for the second.
    for (const auto& c : cases) {
        runExportDialog(s.window(), mw::CmdCopy, [&c](Dialog& d) {
            chooseExport(d, ed::SourceSelection, c.removeBraces, true);
        });
        EXPECT_EQ(clipboardText(), c.expected);
    }
}

TEST_F(ExportOnRealData, VersesFoundGivesOneMarkedLinePerVerseEachEndedByALineBreak) {
    ReaderSession s(dir_);
    const std::vector<std::string> found = showFound(s, "love");
    ASSERT_GT(found.size(), 100u);
    for (bool removeBraces : {false, true}) {
        runExportDialog(s.window(), mw::CmdCopy, [removeBraces](Dialog& d) {
            chooseExport(d, ed::SourceFound, removeBraces, true);
        });
        // Read in the system's form, because the check is on the CR LF that closes the last verse.
        const std::string system = getClipboardText(nullptr, MaxExportText);
        ASSERT_GE(system.size(), 2u);
        EXPECT_EQ(system.substr(system.size() - 2), "\r\n");
        std::vector<std::string> lines = linesOf(system, "\r\n");
        lines.pop_back();  // after the last line end
        // Equal counts hold as long as the whole list fits under the length limit; a cut list
        // would come out shorter.
        ASSERT_EQ(lines.size(), found.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The entries and the lines run in the same order. The blank after the reference keeps
            // 3:1 from matching a line for 3:16.
            EXPECT_EQ(lines[i].rfind(found[i] + " ", 0), 0u) << lines[i];
            EXPECT_NE(findNoCase(lines[i], "love"), std::string::npos) << lines[i];
            // Compares two truths: a line is free of braces exactly when their removal was asked
            // for, so a line without a marked word fails the first round.
            EXPECT_EQ(lines[i].find_first_of("{}") == std::string::npos, removeBraces) << lines[i];
        }
        // This check and the next are a pair: one of the two spellings must be there and the other
        // must be missing, and removeBraces decides which.
        EXPECT_EQ(system.find("Thou shalt {love} thy neighbour") != std::string::npos,
                  !removeBraces);
        EXPECT_EQ(system.find("Thou shalt love thy neighbour") != std::string::npos, removeBraces);
    }
}

TEST_F(ExportOnRealData, VersesFoundStopsAtAWholeVersePastTheLimit) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    Bible& bible = s.window().getBible();
    std::vector<std::string> entries;
    // All verses of the 50 chapters of Genesis go into the list, which makes more text than one
    // Copy takes.
    for (int chapter = 1; chapter <= 50; ++chapter) {
        const Reference c{1, static_cast<std::uint8_t>(chapter), 0};
        for (int verse = 1; verse <= bible.verseCount(c); ++verse) {
            entries.push_back(
                formatReference(bible, {1, c.chapter, static_cast<std::uint8_t>(verse)}));
        }
    }
    fillFoundList(s.window(), entries);
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceFound, false, false); });
    const std::string system = getClipboardText(nullptr, MaxExportText);
    std::vector<std::string> lines = linesOf(system, "\r\n");
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    // The verse that began past 63976 characters was the last one taken.
    const std::size_t beforeLast = system.size() - lines.back().size() - 2;
    EXPECT_LE(beforeLast, MaxVersesBeforeLast);
    EXPECT_GT(system.size(), MaxVersesBeforeLast);
    EXPECT_LT(lines.size(), entries.size());
    // With n lines taken, the last must be entry n - 1, so the cut drops the tail of the list and
    // skips nothing before it.
    EXPECT_EQ(lines.back().rfind(entries[lines.size() - 1] + " ", 0), 0u);
}

TEST_F(ExportOnRealData, CopyAndAppendThatCutTheVersesFoundNameTheLastVerseThatWentIn) {
    ReaderSession s(dir_);
    Bible& bible = s.window().getBible();
    std::vector<std::string> entries;
    for (int chapter = 1; chapter <= 50; ++chapter) {
        const Reference c{1, static_cast<std::uint8_t>(chapter), 0};
        for (int verse = 1; verse <= bible.verseCount(c); ++verse) {
            entries.push_back(
                formatReference(bible, {1, c.chapter, static_cast<std::uint8_t>(verse)}));
        }
    }
    fillFoundList(s.window(), entries);
    // Set up before the command runs, so that the message the Copy shows is caught and can be
    // compared.
    MessageRecorder messages;
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceFound, false, false); });
    std::vector<std::string> lines = linesOf(getClipboardText(nullptr, MaxExportText), "\r\n");
    lines.pop_back();
    // The expected reference is worked out from the number of lines that arrived, not from a fixed
    // verse, so the test holds for whatever length the limit allows.
    const std::string last = entries[lines.size() - 1];
    ASSERT_EQ(lines.back().rfind(last + " ", 0), 0u);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, "The clipboard holds the verses found up to " + last +
                                        "; the rest did not fit. Print prints them all.");
    EXPECT_EQ(messages.last().caption, "Versalume");

    // Append onto 60000 characters: the clipboard fills within the verses.
    messages.clear();
    QGuiApplication::clipboard()->setText(QString(60000, u'x'));
    runExportDialog(s.window(), mw::CmdAppend,
                    [](Dialog& d) { chooseExport(d, ed::SourceFound, false, false); });
    // Asks for more than the clipboard may hold, so that the size compared next is that of the
    // text and not the bound of this read.
    const std::string appended = getClipboardText(nullptr, 70000);
    ASSERT_EQ(appended.size(), MaxClipboardText);
    // The last whole line on the clipboard.
    const std::string whole = appended.substr(0, appended.rfind("\r\n"));
    const std::string lastLine = whole.substr(whole.rfind("\r\n") + 2);
    // The reference ends at the first blank after the colon, not at the first blank of the line,
    // which comes after the book's name: "Genesis 2:3 And" gives "Genesis 2:3".
    const std::string lastRef = lastLine.substr(0, lastLine.find(' ', lastLine.find(':')));
    ASSERT_GE(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              "The clipboard is full: it holds the verses found up to " + lastRef);
}

TEST_F(ExportOnRealData, DialogOpensOnTheVersionsSourceAndBoxes) {
    // The boxesOn value stands for three things that go together: both boxes checked, both boxes
    // enabled, and the "Verses Found" source enabled.
    const struct {
        const char* bible;
        int source;
        bool boxesOn;
    } cases[] = {{"kjv", ed::SourceSelection, true}, {"mhenry", ed::SourceChapter, false}};
    for (const auto& c : cases) {
        ReaderSession s(dir_, {std::string("/bible=") + c.bible});
        s.window().showChapter({1, 1, 1});
        ASSERT_TRUE(s.window().isCopyEnabled()) << c.bible;
        for (int command : {mw::CmdCopy, mw::CmdAppend}) {
            // No Copy has been made in this session, so Append is switched on by hand before its
            // dialog is opened.
            s.window().enableMenuItem(mw::CmdAppend, true);
            runExportDialog(s.window(), command, [&](Dialog& d) {
                for (int id : {ed::SourceSelection, ed::SourceChapter, ed::SourceFound}) {
                    EXPECT_EQ(d.isChecked(id), id == c.source) << c.bible << " " << id;
                }
                EXPECT_EQ(d.button(ed::SourceFound)->isEnabled(), c.boxesOn) << c.bible;
                // The dialog has no button for this source, although chooseExport() uses its id as
                // the upper end of the radio button range.
                EXPECT_EQ(d.control(ed::SourceClipboard), nullptr);
                for (int id : {ed::RemoveBraces, ed::IncludeBookChapter}) {
                    EXPECT_EQ(d.isChecked(id), c.boxesOn) << c.bible << " " << id;
                    EXPECT_EQ(d.button(id)->isEnabled(), c.boxesOn) << c.bible << " " << id;
                }
                const auto* group = d.findChild<QGroupBox*>();
                ASSERT_NE(group, nullptr);
                if (command == mw::CmdCopy) {
                    EXPECT_EQ(fromQt(d.windowTitle()), "Copy to Clipboard");
                    EXPECT_EQ(fromQt(group->title()), " Copy:");
                } else {
                    EXPECT_EQ(fromQt(d.windowTitle()), "Append to Clipboard");
                    EXPECT_EQ(fromQt(group->title()), " Append:");
                }
                d.sendCommand(IdCancel);
            });
        }
    }
}

TEST_F(ExportOnRealData, CancelLeavesTheClipboardAndAppendAsTheyWere) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    // The text is put there by the test and not by a Copy, which matters for the last check: text
    // on the clipboard does not by itself enable Append.
    QGuiApplication::clipboard()->setText("kept");
    for (int command : {mw::CmdCopy, mw::CmdAppend}) {
        runExportDialog(s.window(), command, [](Dialog& d) { d.sendCommand(IdCancel); });
        EXPECT_EQ(clipboardText(), "kept");
    }
    EXPECT_FALSE(s.window().isAppendEnabled());
}

TEST_F(ExportOnRealData, AppendAfterCopyGivesTheTextTwiceJoinedByOneLineBreak) {
    ReaderSession s(dir_);
    s.goTo("John", 11, 35);
    MessageRecorder messages;
    // The order counts: the Append joins its text to what the Copy has just put on the clipboard.
    for (int command : {mw::CmdCopy, mw::CmdAppend}) {
        runExportDialog(s.window(), command,
                        [](Dialog& d) { chooseExport(d, ed::SourceSelection, true, true); });
    }
    EXPECT_EQ(clipboardText(), "John 11:35 Jesus wept.\nJohn 11:35 Jesus wept.");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportOnRealData, AppendKeepsTheClipboardWithinItsLimit) {
    ReaderSession s(dir_);
    s.goTo("John", 11, 35);
    const std::string verse = "John 11:35 Jesus wept.";
    // The verse has 22 characters and the joining line break 2, and the longest result is 64999.
    // From 64000 all fits (64024). From 64990 the break leaves room for 7, "John 11". From 64997
    // the break alone fits. From 64998 even the break does not, so nothing is added, and 70000 is
    // over the limit from the start.
    const struct {
        std::size_t before;  // characters on the clipboard
        std::string after;   // expected after the Append, "" for unchanged
        const char* message;
    } cases[] = {
        {64000, std::string(64000, 'x') + "\r\n" + verse, nullptr},
        {64990, std::string(64990, 'x') + "\r\n" + verse.substr(0, 7), "The clipboard is full"},
        {64997, std::string(64997, 'x') + "\r\n", "The clipboard is full"},
        {64998, "", "The clipboard is still full"},
        {70000, "", "The clipboard is still full"},
    };
    for (const auto& c : cases) {
        const QString before(static_cast<qsizetype>(c.before), u'x');
        // Set anew for each case, so that no case builds on the text the one before it left.
        QGuiApplication::clipboard()->setText(before);
        MessageRecorder messages;
        runExportDialog(s.window(), mw::CmdAppend,
                        [](Dialog& d) { chooseExport(d, ed::SourceSelection, true, true); });
        if (c.after.empty()) {
            // Compared whole through Qt, since the 70000 characters must survive even though they
            // are more than an Append would produce.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), before) << c.before;
        } else {
            EXPECT_EQ(getClipboardText(nullptr, 70000), c.after) << c.before;
        }
        if (c.message) {
            ASSERT_EQ(messages.messages().size(), 1u) << c.before;
            EXPECT_EQ(messages.last().text, c.message);
            EXPECT_EQ(messages.last().caption, "Versalume");
        } else {
            EXPECT_TRUE(messages.empty()) << c.before;
        }
    }
}

TEST_F(ExportOnRealData, AppendToTextFromAnotherProgramKeepsItExactlyAndAddsOursAfterIt) {
    ReaderSession s(dir_);
    s.goTo("John", 11, 35);
    // The quotes, the dash, the snowman and the Greek letters have no place in Latin-1, while the
    // accented e has. Turning the old text into the system's form and back would lose them, so an
    // Append has to keep the desktop's own text.
    const QString theirs = QString::fromUtf8(
        "\u201cGrace\u201d \u2014 caf\u00e9 \u2603 \u03b1\u03b3\u03ac\u03c0\u03b7\nnext");
    QGuiApplication::clipboard()->setText(theirs);
    runExportDialog(s.window(), mw::CmdAppend,
                    [](Dialog& d) { chooseExport(d, ed::SourceSelection, true, true); });
    // Both sides are compared as UTF-8, which can hold all these characters; clipboardText() would
    // pass them through Latin-1.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              (theirs + QString::fromUtf8("\nJohn 11:35 Jesus wept.")).toStdString());
}

}  // namespace
