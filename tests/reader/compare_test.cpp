// Compare Versions and the text pane's menu on the real data set, with the two
// versions that scripts/dataset adds installed in the user's directory: the
// verse selected in every version, following the chapter and the Verses
// Found list; the pane beside the chapter or below it; the menu's commands on
// the verse and the word it was opened on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <filesystem>

#include "platform/text_form.h"
#include "platform/text_pane.h"
#include "reader/compare_pane.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/dialogs/topic_dialogs.h"
#include "reader/main_window_ids.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Kind = VersionVerse::Kind;

// As the Authorized Version gives it, with its paragraph mark; a copy leaves the mark out.
constexpr const char* John316Shown =
    "\xB6 For God so loved the world, that he gave his only "
    "begotten Son, that whosoever believeth in him should not "
    "perish, but have everlasting life.";
constexpr const char* John316 =
    "For God so loved the world, that he gave his only begotten Son, that whosoever believeth "
    "in him should not perish, but have everlasting life.";

// The reader on the data set, and web and sparv installed in the user's
// data directory as Add a Translation puts them there.
class Compare : public RealDataTest {
  protected:
    void SetUp() override {
        RealDataTest::SetUp();
        const std::string added = VELUMI_ADDED_DATA_DIR;
        REQUIRE_REAL_DATA(fs::exists(added + "/web.ref") && fs::exists(added + "/sparv.ref"),
                          "web and sparv in " + added);
        const fs::path user = fs::path(xdg_.path()) / "versalume";
        fs::create_directories(user);
        for (const auto& file : fs::directory_iterator(added)) {
            const std::string name = file.path().filename().string();
            if (name.starts_with("web.") || name.starts_with("sparv.")) {
                fs::create_symlink(file.path(), user / name);
            }
        }
        setenv("XDG_DATA_HOME", xdg_.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    TempDir xdg_;
};

std::vector<std::string> versionsShown(MainWindow& w) {
    std::vector<std::string> names;
    for (const VersionVerse& v : w.comparePane()->verses()) {
        names.push_back(v.version);
    }
    return names;
}

// The point of the pane's viewport inside the first word of verse's line
// that begins with letters.
QPoint pointOfWord(QPlainTextEdit* pane, int verse, const QString& letters) {
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        const int word = block.text().indexOf(QLatin1Char(' ') + letters);
        if (verseOfPaneLine(block.text()) == verse && word > 0) {
            QTextCursor at(block);
            at.setPosition(block.position() + word + 2);
            return pane->cursorRect(at).center() + QPoint(1, 0);
        }
    }
    ADD_FAILURE() << "no word " << fromQt(letters) << " in verse " << verse;
    return {};
}

TEST_F(Compare, ListsEveryInstalledVersionForJohn316AndFollowsTheVersesFound) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("John", 3, 16);
    ASSERT_FALSE(w.isCompareShown());
    w.menuAction(mw::CmdCompareVersions)->trigger();
    processEvents();
    ASSERT_TRUE(w.isCompareShown());
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdCompareVersions));
    // The five and the two added, the commentary after the Bibles.
    EXPECT_THAT(versionsShown(w),
                ElementsAre("kjv", "darby", "youngs", "weymouth", "sparv", "web", "mhenry"));
    const std::vector<VersionVerse>& verses = w.comparePane()->verses();
    EXPECT_EQ(verses[0].text, John316Shown);
    EXPECT_EQ(verses[4].displayName, "Reina Valera 1909");
    for (const VersionVerse& v : verses) {
        EXPECT_TRUE(v.hasText()) << v.version << ": " << v.text;
    }
    // Each under its name, as the user reads it.
    const std::string shown = fromQt(w.comparePane()->toPlainText());
    EXPECT_THAT(shown, StartsWith("John 3:16\n"));
    EXPECT_THAT(shown, HasSubstr("Authorized Version\n" + std::string(John316Shown) + "\n"));
    EXPECT_THAT(shown, HasSubstr("Matthew Henry's Concise Commentary\nVerses 1-8\nNicodemus"));
    for (const char* name : {"1890 Darby Translation", "1898 Young's Literal Translation",
                             "Weymouth New Testament in Modern Speech"}) {
        EXPECT_THAT(shown, HasSubstr(std::string(name) + "\n")) << name;
    }

    // A search: each entry chosen in the list is compared, its words marked.
    w.setControlText(mw::FirstWord, "begotten");
    s.click(IdOk);
    QListWidget* list = w.listBox(mw::FoundList);
    ASSERT_GT(list->count(), 3);
    for (int row : {2, 0, 3}) {
        list->setCurrentRow(row);
        processEvents();
        const Reference found = w.foundReferences()[static_cast<std::size_t>(row)];
        EXPECT_EQ(w.comparePane()->verse(), found) << row;
        EXPECT_EQ(w.comparePane()->verses()[0].reference, fromQt(list->item(row)->text()));
        // The word found is marked as the chapter pane marks it.
        const VersionVerse& verse = w.comparePane()->verses()[0];
        ASSERT_FALSE(verse.marks.empty()) << row;
        EXPECT_EQ(
            verse.text.substr(verse.marks[0].start, verse.marks[0].end - verse.marks[0].start),
            "begotten");
        // And drawn on the mark background, the rest of the text not.
        QTextCursor word = w.comparePane()->document()->find(QStringLiteral("begotten"));
        ASSERT_FALSE(word.isNull()) << row;
        const QColor mark = markBackground(w.comparePane()->palette());
        EXPECT_EQ(word.charFormat().background().color(), mark) << row;
        word.movePosition(QTextCursor::StartOfBlock);
        word.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        EXPECT_NE(word.charFormat().background().color(), mark) << row;
    }
    // Moving through the chapter: the next chapter, then a verse clicked.
    s.goTo("Genesis", 1, 1);
    EXPECT_EQ(w.comparePane()->verses()[0].reference, "Genesis 1:1");
    // The New Testament alone says in one line that it lacks the verse.
    EXPECT_EQ(w.comparePane()->verses()[3].kind, Kind::NoChapter);
    EXPECT_THAT(fromQt(w.comparePane()->toPlainText()),
                HasSubstr("\nWeymouth New Testament in Modern Speech does not have Genesis 1:1\n"));
    s.click(mw::NextChapter);
    EXPECT_EQ(w.comparePane()->verses()[0].reference, "Genesis 2:1");
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                      pointOfWord(pane, 7, QStringLiteral("And")));
    processEvents();
    EXPECT_EQ(w.comparePane()->verses()[1].reference, "Genesis 2:7");
    EXPECT_THAT(w.comparePane()->verses()[1].text, StartsWith("And Jehovah Elohim formed Man"));

    // Copy there: every version's line with its reference and version.
    w.sendCommand(mw::CmdCopyComparison);
    const std::string copied = fromQt(QGuiApplication::clipboard()->text());
    EXPECT_THAT(copied, StartsWith("Genesis 2:7 (KJV) And the LORD God formed man of the dust"));
    EXPECT_THAT(copied, HasSubstr("\nGenesis 2:7 (DARBY) And Jehovah Elohim formed Man"));
    EXPECT_THAT(copied, HasSubstr("\nG\xE9nesis 2:7 (SPARV) Form\xF3, pues"));
    // Neither the version that lacks the verse nor the commentary's comment.
    EXPECT_THAT(copied, Not(HasSubstr("WEYMOUTH")));
    EXPECT_THAT(copied, Not(HasSubstr("MHENRY")));

    w.sendCommand(mw::CmdCompareVersions);
    EXPECT_FALSE(w.isCompareShown());
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdCompareVersions));
}

TEST_F(Compare, WithTheCommentaryOpenComparesTheChaptersFirstVerse) {
    ReaderSession s(dir_, {"/bible=mhenry"});
    MainWindow& w = s.window();
    w.showChapter(Reference{43, 3, 0});
    processEvents();
    // The caret on a line of the comment that begins with a number names no verse.
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    pane->setPlainText(QStringLiteral("Chapter 3\n12 reasons\n"));
    pane->moveCursor(QTextCursor::Down);
    w.sendCommand(mw::CmdCompareVersions);
    processEvents();
    ASSERT_TRUE(w.isCompareShown());
    EXPECT_EQ(w.comparePane()->verse(), (Reference{43, 3, 1}));
    EXPECT_THAT(w.comparePane()->verses()[0].text, StartsWith("There was a man of the Pharisees"));
}

TEST_F(Compare, StandsBesideTheChapterWhereBothReadWellElseBelowIt) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("Psalms", 23, 1);
    w.showNormal();
    processEvents();
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    w.resize(1200, 800);
    processEvents();
    const QRect alone = pane->geometry();
    w.sendCommand(mw::CmdCompareVersions);
    processEvents();
    const QRect compare = w.comparePane()->geometry();
    const int letter = pane->fontMetrics().averageCharWidth();
    EXPECT_EQ(pane->geometry().top(), alone.top());
    EXPECT_GT(compare.left(), pane->geometry().right());
    EXPECT_LE(compare.right(), alone.right());
    EXPECT_GE(pane->geometry().width(), 36 * letter);
    EXPECT_GE(compare.width(), 36 * letter);

    // At the smallest window the chapter still keeps its measure beside the
    // comparison; with text zoomed large there, the comparison goes below.
    w.resize(w.minimumSize());
    processEvents();
    EXPECT_GT(w.comparePane()->geometry().left(), pane->geometry().right());
    for (int i = 0; i < 8; ++i) {
        w.sendCommand(mw::CmdZoomIn);
    }
    processEvents();
    const QRect below = w.comparePane()->geometry();
    EXPECT_GT(below.top(), pane->geometry().bottom());
    EXPECT_EQ(below.left(), pane->geometry().left());
    EXPECT_EQ(below.width(), pane->geometry().width());
    EXPECT_GE(pane->geometry().height(), below.height());
    w.sendCommand(mw::CmdZoomReset);

    // Closed, the chapter has its whole place again.
    w.resize(1200, 800);
    w.sendCommand(mw::CmdCompareVersions);
    processEvents();
    EXPECT_EQ(pane->geometry(), alone);
}

TEST_F(Compare, ThePanesMenuCopiesTheVerseClickedWithItsReferenceAndVersion) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("John", 3, 1);
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    QMenu* menu = w.paneContextMenuAt(pointOfWord(pane, 16, QStringLiteral("For")));
    // The verse clicked is selected, and the word clicked offered.
    EXPECT_THAT(fromQt(pane->textCursor().selectedText()), StartsWith("16 \xB6 For God so loved"));
    EXPECT_EQ(w.menuWord(), "For");
    std::vector<std::string> items;
    for (QAction* a : menu->actions()) {
        items.push_back(a->isSeparator() ? "-" : fromQt(a->text()));
    }
    EXPECT_THAT(items, ElementsAre("&Copy", "-", "Copy &Verse", "Copy Verse &Text",
                                   "&Add Verse to Topic...", "-", "Look &Up \"For\"",
                                   "&Search for \"For\"", "-", "Co&mpare Versions"));
    delete menu;

    w.sendCommand(mw::CmdCopyVerse);
    EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()),
              "John 3:16 (KJV) " + std::string(John316));
    EXPECT_TRUE(w.isAppendEnabled());
    w.sendCommand(mw::CmdCopyVerseText);
    EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()), John316);

    // Compare Versions from the menu opens on that verse.
    w.sendCommand(mw::CmdCompareVerse);
    ASSERT_TRUE(w.isCompareShown());
    processEvents();
    EXPECT_EQ(w.comparePane()->verses()[0].reference, "John 3:16");
}

TEST_F(Compare, TheMenusVerseGoesToATopicAndItsWordToTheDictionary) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("Genesis", 12, 1);
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    delete w.paneContextMenuAt(pointOfWord(pane, 5, QStringLiteral("Abram")));
    ASSERT_EQ(w.menuWord(), "Abram");
    // Insert Verse opens on the verse clicked, which is now the one shown.
    runModalCommand(w, mw::CmdAddVerseToTopic, [](Dialog& d) {
        EXPECT_EQ(d.controlText(td::Book), "Genesis");
        EXPECT_EQ(d.controlText(td::Chapter), " 12");
        EXPECT_EQ(d.controlText(td::Verse), "  5");
    });
    Reference shown;
    ASSERT_TRUE(w.getCurrentReference(shown));
    EXPECT_EQ(shown, (Reference{1, 12, 5}));
    // The dictionary opens on the word's article.
    runModalCommand(w, mw::CmdLookUpWord, [](Dialog& d) {
        EXPECT_THAT(d.controlText(dd::Definition), StartsWith("Exalted father"));
    });
}

TEST_F(Compare, TheMenusWordIsSearchedForAndTheMenuKeyOpensItAtTheCaret) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    s.goTo("John", 3, 16);
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    delete w.paneContextMenuAt(pointOfWord(pane, 16, QStringLiteral("loved")));
    ASSERT_EQ(w.menuWord(), "loved");
    w.sendCommand(mw::CmdSearchForWord);
    processEvents();
    EXPECT_EQ(w.controlText(mw::FirstWord), "loved");
    EXPECT_GT(w.listBox(mw::FoundList)->count(), 10);

    // Shift+F10 and the Menu key each open one menu, on the verse selected.
    for (auto [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        s.goTo("John", 3, 16);
        pane->setFocus();
        QTest::keyClick(pane, key, modifiers);
        processEvents();
        QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr) << key;
        int menus = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            menus += qobject_cast<QMenu*>(top) && top->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(menus, 1) << key;
        open->close();
        processEvents();
        w.sendCommand(mw::CmdCopyVerse);
        EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()),
                  "John 3:16 (KJV) " + std::string(John316));
    }
}

}  // namespace
