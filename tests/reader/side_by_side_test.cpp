// View > Side by Side on the real data set: the chapter beside another version
// or the commentary, verse level with verse, driven by every way of going
// about the text; copying still takes the chapter; closing gives the window
// back as it was; the choice is kept for the next start; each column keeps a
// readable measure and a window too narrow for two shows the chapter alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_form.h"
#include "platform/text_pane.h"
#include "reader/compare_pane.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/main_window_ids.h"
#include "reader/side_pane.h"
#include "store/bible.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/export_test_support.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The verse's line as the version gives it ("N text"); "" when it lacks it.
std::string verseLineOf(const std::string& version, Reference ref) {
    Bible bible(version, BibleOpening::OnDemand);
    std::string chapter;
    if (!bible.getChapter(chapter, ref)) {
        return "";
    }
    const std::optional<std::string_view> line = verseLine(chapter, ref.verse);
    return line && line->find(' ') != std::string_view::npos ? std::string(*line) : "";
}

// Row by row, verse 1 to verses of chapter: each side's text is that
// version's verse, and the two stand level, left before right.
void expectAligned(SidePane& pane, const std::string& left, const std::string& right,
                   Reference chapter, int verses) {
    ASSERT_EQ(static_cast<int>(pane.rows().rows.size()), verses);
    double above = -1;
    for (int row = 0; row < verses; ++row) {
        Reference ref = chapter;
        ref.verse = static_cast<std::uint8_t>(row + 1);
        SCOPED_TRACE("verse " + std::to_string(row + 1));
        EXPECT_EQ(pane.cellText(row, 0), verseLineOf(left, ref));
        EXPECT_EQ(pane.cellText(row, 1), verseLineOf(right, ref));
        const QRectF l = pane.cellRect(row, 0);
        const QRectF r = pane.cellRect(row, 1);
        EXPECT_EQ(l.top(), r.top());
        EXPECT_LT(l.right(), r.left());
        EXPECT_GT(l.top(), above);
        above = l.top();
    }
}

// The window given size, once the window system has given it and the window
// has placed its panes for it.
void resizeTo(QWidget& window, QSize size) {
    window.resize(size);
    for (int i = 0; i < 100 && window.size() != size; ++i) {
        QTest::qWait(10);
    }
    processEvents();
}

// The marked row stands in the view.
void expectInView(SidePane& pane, int row) {
    const QRectF cell = pane.cellRect(row, 0);
    const int top = pane.view()->verticalScrollBar()->value();
    EXPECT_GE(cell.top(), top);
    EXPECT_LE(cell.bottom(), top + pane.view()->viewport()->height());
}

class SideBySide : public RealDataTest {
  protected:
    void SetUp() override {
        RealDataTest::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(settings_.path()));
        for (const char* name : {"weymouth", "mhenry", "darby"}) {
            REQUIRE_REAL_DATA(std::filesystem::exists(dir_ + "/" + name + ".ref"), name);
        }
    }
    // The window as large as on a 1024 by 768 screen (the offscreen screen is
    // smaller).
    static void widen(ReaderSession& s) {
        s.window().showNormal();
        processEvents();
        resizeTo(s.window(), QSize(1024, 740));
    }
    // View > Side by Side, then version chosen in the pane's list, as the user
    // does it.
    static SidePane& openBeside(ReaderSession& s, const std::string& version) {
        s.window().sendCommand(mw::CmdSideBySide);
        processEvents();
        SidePane* pane = s.window().sidePane();
        EXPECT_TRUE(pane && pane->isOpen());
        choose(*pane, version);
        return *pane;
    }
    static void choose(SidePane& pane, const std::string& version) {
        QComboBox* list = pane.chooser();
        const int index = list->findData(toQt(version));
        ASSERT_GE(index, 0) << version;
        list->setCurrentIndex(index);
        emit list->activated(index);
        processEvents();
        EXPECT_EQ(pane.version(), version);
    }
    TempDir settings_;
};

TEST_F(SideBySide, AlignsTheAuthorizedVersionAndWeymouthVerseByVerseInMatthew1) {
    ReaderSession s(dir_);
    widen(s);
    s.goTo("Matthew", 1, 18);
    SidePane& pane = openBeside(s, "weymouth");
    EXPECT_TRUE(pane.isVisible());
    EXPECT_FALSE(s.window().textPane(mw::TextPane)->isVisible());
    expectAligned(pane, "kjv", "weymouth", Reference{40, 1, 0}, 25);
    // The chosen verse's row is marked and in view.
    EXPECT_EQ(pane.markedRow(), 17);
    expectInView(pane, 17);
    // Matthew 18:11, which Weymouth leaves out: its side of the row is empty,
    // and the rows after it stay level.
    s.goTo("Matthew", 18, 11);
    expectAligned(pane, "kjv", "weymouth", Reference{40, 18, 0}, 35);
    EXPECT_EQ(pane.cellText(10, 1), "");
    EXPECT_NE(pane.cellText(10, 0), "");
}

TEST_F(SideBySide, ShowsTheCommentaryOnPsalm23BesideTheChapter) {
    ReaderSession s(dir_);
    widen(s);
    s.goTo("Psalms", 23, 1);
    SidePane& pane = openBeside(s, "mhenry");
    Bible kjv("kjv", BibleOpening::OnDemand);
    Bible mhenry("mhenry", BibleOpening::OnDemand);
    std::string chapter;
    std::string comment;
    ASSERT_TRUE(kjv.getChapter(chapter, Reference{19, 23, 0}));
    ASSERT_TRUE(mhenry.getChapter(comment, Reference{19, 23, 0}));
    ASSERT_EQ(pane.rows().rows.size(), 1u);
    EXPECT_EQ(pane.cellText(0, 0), chapter);
    EXPECT_EQ(pane.cellText(0, 1), comment);
    EXPECT_EQ(pane.cellRect(0, 0).top(), pane.cellRect(0, 1).top());
    // The view opens at the chapter's start, not scrolled down the comment.
    EXPECT_LE(pane.view()->verticalScrollBar()->value(), pane.cellRect(0, 0).top());
    // A chapter without a comment says so beside the chapter.
    s.goTo("Matthew", 1, 1);
    ASSERT_GE(pane.rows().rows.size(), 1u);
    if (!mhenry.getChapter(comment, Reference{40, 1, 0})) {
        EXPECT_NE(pane.cellText(0, 1).find("does not have Matthew 1"), std::string::npos);
    }
}

// Every way of going about the text moves both sides: the row beside follows
// the chapter and the chosen verse.
TEST_F(SideBySide, NavigationHistoryGoToAndTheVersesFoundDriveBothSides) {
    ReaderSession s(dir_);
    widen(s);
    MainWindow& w = s.window();
    s.goTo("John", 3, 16);
    SidePane& pane = openBeside(s, "darby");
    const auto expectShown = [&](const char* what, Reference ref) {
        SCOPED_TRACE(what);
        Reference shown;
        ASSERT_TRUE(w.getCurrentReference(shown));
        EXPECT_EQ(shown, ref);
        const int row = pane.markedRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(pane.cellText(row, 0), verseLineOf("kjv", ref));
        EXPECT_EQ(pane.cellText(row, 1), verseLineOf("darby", ref));
        expectInView(pane, row);
    };
    expectShown("opened", Reference{43, 3, 16});
    w.sendCommand(mw::CmdNextChapterKey);
    processEvents();
    expectShown("next chapter", Reference{43, 4, 1});
    w.sendCommand(mw::CmdBack);
    processEvents();
    expectShown("back", Reference{43, 3, 16});
    w.sendCommand(mw::CmdGoTo);
    QTest::keyClicks(w.goToField(), QStringLiteral("Rom 8:28"));
    QTest::keyClick(w.goToField(), Qt::Key_Return);
    processEvents();
    expectShown("go to", Reference{45, 8, 28});
    fillFoundList(w, {"Genesis 1:3", "Psalms 119:105"});
    w.setCurrentSelection(mw::FoundList, 1);
    w.foundVerseSelected();
    processEvents();
    expectShown("verses found", Reference{19, 119, 105});
    // A switch to the version beside puts the one shown before in its place.
    w.sendCommand(mw::CmdDarby);
    processEvents();
    EXPECT_EQ(pane.version(), "kjv");
    EXPECT_EQ(pane.cellText(pane.markedRow(), 0), verseLineOf("darby", Reference{19, 119, 105}));
}

// The words of a cell drawn on the mark background.
std::vector<std::string> markedWordsOf(SidePane& pane, int row, int column) {
    const QRectF rect = pane.cellRect(row, column);
    QTextBrowser* view = pane.view();
    QTextCursor at = view->cursorForPosition(
        rect.topLeft().toPoint() -
        QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()) +
        QPoint(1, 1));
    const std::string text = pane.cellText(row, column);
    at.movePosition(QTextCursor::StartOfBlock);
    const QColor mark = markBackground(pane.palette());
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < text.size(); ++i) {
        QTextCursor one = at;
        one.setPosition(at.position() + static_cast<int>(i) + 1);
        if (one.charFormat().background().color() == mark &&
            one.charFormat().hasProperty(QTextFormat::BackgroundBrush)) {
            word += text[i];
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

TEST_F(SideBySide, TheSearchedWordsAreMarkedInTheChosenVerseOnBothSides) {
    ReaderSession s(dir_);
    widen(s);
    SidePane& pane = openBeside(s, "darby");
    ASSERT_FALSE(showFound(s, "begotten").empty());
    Reference shown;
    ASSERT_TRUE(s.window().getCurrentReference(shown));
    const int row = pane.markedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(markedWordsOf(pane, row, 0), std::vector<std::string>{"begotten"})
        << pane.cellText(row, 0);
    EXPECT_EQ(markedWordsOf(pane, row, 1), std::vector<std::string>{"begotten"})
        << pane.cellText(row, 1);
    // Only the chosen verse is marked.
    for (int other : {row - 1, row + 1}) {
        if (other >= 0 && other < static_cast<int>(pane.rows().rows.size())) {
            EXPECT_TRUE(markedWordsOf(pane, other, 0).empty());
        }
    }
}

// A double-click on a word on either side does what it does in the text pane:
// the dictionary on it, or with Shift a search for it.
TEST_F(SideBySide, ADoubleClickedWordIsLookedUpOrWithShiftSearched) {
    ReaderSession s(dir_);
    widen(s);
    s.goTo("Genesis", 17, 9);
    SidePane& pane = openBeside(s, "darby");
    const int row = pane.markedRow();
    ASSERT_EQ(pane.cellText(row, 1).rfind("9 And God said to Abraham,", 0), 0u);
    const auto doubleClick = [&](const char* word, Qt::KeyboardModifiers keys) {
        QTextBrowser* view = pane.view();
        QTextCursor at = view->document()->find(
            QString::fromLatin1(word),
            view->cursorForPosition(pane.cellRect(row, 1).topLeft().toPoint()));
        ASSERT_FALSE(at.isNull()) << word;
        at.setPosition(at.selectionStart() + 1);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, keys, view->cursorRect(at).center());
        processEvents();
    };
    whileModal([&] { doubleClick("Abraham", {}); },
               [&](Dialog& d) { EXPECT_EQ(fromQt(d.lineEdit(dd::Word)->text()), "Abraham"); });
    doubleClick("covenant", Qt::ShiftModifier);
    EXPECT_EQ(s.window().controlText(mw::FirstWord), "covenant");
    EXPECT_GT(s.window().itemCount(mw::FoundList), 0);
}

TEST_F(SideBySide, CopyingStillTakesTheChapterPane) {
    ReaderSession s(dir_);
    widen(s);
    s.goTo("Genesis", 1, 1);
    openBeside(s, "darby");
    QGuiApplication::clipboard()->clear();
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, false); });
    const std::string text = fromQt(QGuiApplication::clipboard()->text());
    EXPECT_EQ(
        text.rfind("Genesis 1\n\n1 In the beginning God created the heaven and the earth.", 0), 0u)
        << text.substr(0, 80);
    EXPECT_EQ(text.find(verseLineOf("darby", Reference{1, 1, 1})), std::string::npos);
}

TEST_F(SideBySide, ClosingGivesTheWindowBackAsItWas) {
    ReaderSession s(dir_);
    widen(s);
    MainWindow& w = s.window();
    s.goTo("Psalms", 119, 105);
    QPlainTextEdit* chapter = w.textPane(mw::TextPane);
    chapter->setFocus(Qt::OtherFocusReason);
    processEvents();
    struct Look {
        bool visible;
        QRect place;
        std::string text;
        std::string selected;
        int scrolled;
        QWidget* focus;
        bool checked;
        bool comparing;
        bool operator==(const Look&) const = default;
    };
    const auto look = [&] {
        return Look{chapter->isVisible(),
                    chapter->geometry(),
                    s.paneText(),
                    s.selectedText(),
                    chapter->verticalScrollBar()->value(),
                    QApplication::focusWidget(),
                    w.isMenuItemChecked(mw::CmdSideBySide),
                    w.isCompareShown()};
    };
    const Look before = look();
    openBeside(s, "darby");
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdSideBySide));
    EXPECT_FALSE(chapter->isVisible());
    w.sendCommand(mw::CmdSideBySide);
    processEvents();
    EXPECT_FALSE(w.sidePane()->isVisible());
    EXPECT_TRUE(look() == before);
}

TEST_F(SideBySide, TheChoiceIsKeptForTheNextStart) {
    {
        ReaderSession s(dir_, {}, settings_.path());
        widen(s);
        s.goTo("Matthew", 5, 3);
        openBeside(s, "weymouth");
        s.window().close();
    }
    {
        ReaderSession s(dir_, {}, settings_.path());
        widen(s);
        SidePane* pane = s.window().sidePane();
        ASSERT_TRUE(pane && pane->isOpen());
        EXPECT_EQ(pane->version(), "weymouth");
        EXPECT_TRUE(s.window().isMenuItemChecked(mw::CmdSideBySide));
        EXPECT_EQ(pane->cellText(pane->markedRow(), 1),
                  verseLineOf("weymouth", Reference{40, 5, 3}));
        expectInView(*pane, pane->markedRow());
        s.window().sendCommand(mw::CmdSideBySide);
        s.window().close();
    }
    ReaderSession s(dir_, {}, settings_.path());
    EXPECT_TRUE(!s.window().sidePane() || !s.window().sidePane()->isOpen());
    EXPECT_TRUE(s.window().textPane(mw::TextPane)->isVisible());
    EXPECT_FALSE(s.window().isMenuItemChecked(mw::CmdSideBySide));
}

// Each column holds lines of a readable length on a 1024-pixel screen and
// wider; at the window's smallest the chapter is shown with Compare Versions
// instead, which goes again when there is room.
TEST_F(SideBySide, EachColumnKeepsAReadableMeasureAndANarrowWindowGivesWayToCompare) {
    ReaderSession s(dir_);
    widen(s);
    MainWindow& w = s.window();
    s.goTo("Psalms", 119, 105);
    SidePane& pane = openBeside(s, "darby");
    QPlainTextEdit* chapter = w.textPane(mw::TextPane);
    for (const QSize size : {QSize(1024, 740), QSize(1366, 740), QSize(1920, 1050)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        resizeTo(w, size);
        EXPECT_TRUE(pane.isVisible());
        EXPECT_FALSE(chapter->isVisible());
        EXPECT_FALSE(w.isCompareShown());
        EXPECT_GE(pane.columnCharacters(), SidePane::MinColumnMeasure);
        EXPECT_LE(pane.columnCharacters(), SidePane::ColumnMeasure + 1);
        expectInView(pane, pane.markedRow());
    }
    // A lower window, of the same width, keeps the chosen verse in view.
    resizeTo(w, QSize(1024, 420));
    expectInView(pane, pane.markedRow());
    resizeTo(w, w.minimumSize());
    EXPECT_TRUE(pane.isNarrow());
    EXPECT_FALSE(pane.isVisible());
    EXPECT_TRUE(chapter->isVisible());
    ASSERT_TRUE(w.isCompareShown());
    EXPECT_EQ(w.comparePane()->verse(), (Reference{19, 119, 105}));
    // Room again: the two columns, and Compare Versions goes with the need for it.
    resizeTo(w, QSize(1024, 740));
    EXPECT_TRUE(pane.isVisible());
    EXPECT_FALSE(chapter->isVisible());
    EXPECT_FALSE(w.isCompareShown());
    // Compare Versions that the user shows stays, with the view beside it.
    resizeTo(w, QSize(1920, 1050));
    w.sendCommand(mw::CmdCompareVersions);
    processEvents();
    EXPECT_TRUE(w.isCompareShown());
    EXPECT_TRUE(pane.isVisible());
    EXPECT_LE(pane.geometry().right(), w.comparePane()->geometry().left());
    w.sendCommand(mw::CmdSideBySide);
    processEvents();
    EXPECT_TRUE(w.isCompareShown());
    EXPECT_TRUE(chapter->isVisible());
}

}  // namespace

namespace {

// Clicks the first text of the view that is a link and reads text.
bool clickLink(QTextBrowser* view, const std::string& text) {
    QTextDocument* doc = view->document();
    for (QTextCursor found = doc->find(toQt(text)); !found.isNull();
         found = doc->find(toQt(text), found)) {
        QTextCursor inside(doc);
        inside.setPosition(found.selectionStart() + 1);
        if (!inside.charFormat().isAnchor()) {
            continue;
        }
        view->setTextCursor(inside);
        view->ensureCursorVisible();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(inside).center());
        processEvents();
        return true;
    }
    return false;
}

}  // namespace

TEST_F(SideBySide, TheCommentaryBesideTheChapterLinksItsReferencesToTheChapterPane) {
    ReaderSession s(dir_);
    widen(s);
    s.goTo("Genesis", 1, 1);
    SidePane& pane = openBeside(s, "mhenry");
    // Beside the chapter, its own verses are links too: they choose the verse.
    ASSERT_TRUE(clickLink(pane.view(), "Verses 3-5"));
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    EXPECT_EQ(s.selectedText().rfind("3 ", 0), 0u) << s.selectedText();
    ASSERT_TRUE(clickLink(pane.view(), "1Jo 5:20"));
    EXPECT_EQ(s.labelText(mw::StatusText), "1 John 5");
    EXPECT_EQ(s.selectedText().rfind("20 ", 0), 0u) << s.selectedText();
    EXPECT_EQ(pane.rows().rows.size(), 1u);
    s.window().sendCommand(mw::CmdBack);
    processEvents();
    EXPECT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    // The chapter's own text has none, and the comment's heading names the
    // chapter shown.
    EXPECT_FALSE(clickLink(pane.view(), "In the beginning"));
    EXPECT_FALSE(clickLink(pane.view(), "Chapter 1"));
}
