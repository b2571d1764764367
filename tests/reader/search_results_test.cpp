// What a search shows: the searched words drawn marked in the pane (copied in
// braces), each row of the "Verses Found" list with the start of its verse,
// and the hits per book.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "platform/text_form.h"
#include "platform/text_pane.h"
#include "reader/hits_per_book_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_settings.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class SearchResults : public RealDataTest {
  protected:
    static void search(ReaderSession& s, const std::string& word) {
        QLineEdit* field = s.window().lineEdit(mw::FirstWord);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, toQt(word));
        s.click(IdOk);
    }
};

// The colour most of the pixels of area have.
QRgb mostOf(const QImage& image, QRect area) {
    std::map<QRgb, int> counts;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb most = 0;
    int best = -1;
    for (auto [colour, count] : counts) {
        if (count > best) {
            most = colour;
            best = count;
        }
    }
    return most;
}

// The pane's area of its text from start to end, on one line.
QRect areaOf(QPlainTextEdit* pane, int start, int end) {
    QTextCursor at(pane->document());
    at.setPosition(start);
    const QRect first = pane->cursorRect(at);
    at.setPosition(end);
    const QRect last = pane->cursorRect(at);
    return QRect(QPoint(first.right() + 1, first.top()), QPoint(last.left() - 1, last.bottom()));
}

TEST_F(SearchResults, TheSearchedWordsAreDrawnOnTheMarkBackgroundInsteadOfBraces) {
    ReaderSession s(dir_);
    search(s, "light");
    ASSERT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    EXPECT_EQ(s.selectedText(), "3 And God said, Let there be light: and there was light.");
    EXPECT_EQ(s.paneText().find('{'), std::string::npos);
    EXPECT_EQ(s.markedSelection(), "3 And God said, Let there be {light}: and there was {light}.");

    auto* pane = dynamic_cast<TextPane*>(s.window().textPane(mw::TextPane));
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->marks().size(), 2);
    const QImage shot = pane->viewport()->grab().toImage();
    const TextMark mark = pane->marks()[0];
    // The word stands on the mark background within the selected verse,
    // whose other words stand on the selection's.
    EXPECT_EQ(mostOf(shot, areaOf(pane, mark.start, mark.end)),
              markBackground(pane->palette()).rgb());
    EXPECT_EQ(mostOf(shot, areaOf(pane, mark.start - 8, mark.start - 1)),
              pane->palette().color(QPalette::Highlight).rgb());
    EXPECT_NE(markBackground(pane->palette()).rgb(),
              pane->palette().color(QPalette::Highlight).rgb());

    // Another chapter holds no mark.
    s.goTo("Genesis", 2, 1);
    EXPECT_TRUE(pane->marks().isEmpty());
}

TEST_F(SearchResults, CopyOfThePaneKeepsTheMarkedWordsInBraces) {
    ReaderSession s(dir_);
    search(s, "light");
    ASSERT_EQ(s.labelText(mw::StatusText), "Genesis 1");
    QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
    const QString text = pane->toPlainText();
    const int verse3 = static_cast<int>(text.indexOf(u"3 And God said"));
    const int light = static_cast<int>(text.indexOf(u"light", verse3));
    const int light2 = static_cast<int>(text.indexOf(u"light", light + 1));
    const int verse4 = static_cast<int>(text.indexOf(u"4 And God saw"));
    struct Case {
        int start, end;
        const char* copied;
    };
    const Case cases[] = {
        {verse3, verse4 - 1, "3 And God said, Let there be {light}: and there was {light}."},
        {light, light + 5, "{light}"},
        {light + 1, light + 4, "igh"},  // part of a word: no braces
        {light - 3, light + 10, "be {light}: and"},
        {light2 - 4, verse4 + 13, "was {light}.\n4 And God saw"},
        {verse4, verse4 + 23, "4 And God saw the light"},  // not marked there
    };
    for (const Case& c : cases) {
        QTextCursor cursor(pane->document());
        cursor.setPosition(c.start);
        cursor.setPosition(c.end, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
        QApplication::clipboard()->clear();
        // Ctrl+C as the keyboard gives it (its text a control character).
        QTest::sendKeyEvent(QTest::Click, pane, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
        EXPECT_EQ(fromQt(QApplication::clipboard()->text()), c.copied);
    }
}

// Searches first OR second as typed into the two word fields.
void searchEither(ReaderSession& s, const std::string& first, const std::string& second) {
    for (auto [id, word] : {std::pair{mw::FirstWord, first}, std::pair{mw::SecondWord, second}}) {
        QLineEdit* field = s.window().lineEdit(id);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, toQt(word));
    }
    s.click(IdOk);
}

// The tooltip a row of the list gives when the mouse rests on it.
std::string rowTip(QListWidget* list, int row) {
    const QRect rect = list->visualItemRect(list->item(row));
    QHelpEvent help(QEvent::ToolTip, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(list->viewport(), &help);
    const std::string tip = fromQt(QToolTip::text());
    QToolTip::hideText();
    return tip;
}

TEST_F(SearchResults, EachRowShowsItsVerseWithTheWordsMarkedAndStaysAReference) {
    ReaderSession s(dir_);
    search(s, "beginning");
    QListWidget* list = s.window().listBox(mw::FoundList);
    ASSERT_GE(list->count(), 2);
    // What keys, copy, print and screen readers take: the reference alone.
    EXPECT_EQ(fromQt(list->item(0)->text()), "Genesis 1:1");
    // Ctrl+C in the list copies the reference of the row chosen.
    QApplication::clipboard()->clear();
    QTest::sendKeyEvent(QTest::Click, list, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
    EXPECT_EQ(fromQt(QApplication::clipboard()->text()), "Genesis 1:1");
    EXPECT_EQ(rowTip(list, 0),
              "<p>Genesis 1:1  In the beginning God created the heaven and the earth.</p>");

    // The row is drawn with its verse after the reference, the word on the
    // mark background.
    const QImage shot = list->viewport()->grab().toImage();
    const QRect row = list->visualItemRect(list->item(0));
    const int afterReference = row.left() + list->fontMetrics().horizontalAdvance("Genesis 1:1  ");
    const QRgb back = list->palette().color(QPalette::Highlight).rgb();
    const QRgb mark = markBackground(list->palette()).rgb();
    int text = 0;
    int marked = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = afterReference; x <= row.right() && x < shot.width(); ++x) {
            text += shot.pixel(x, y) != back ? 1 : 0;
            marked += shot.pixel(x, y) == mark ? 1 : 0;
        }
    }
    EXPECT_GT(text, 100);
    EXPECT_GT(marked, 100);
}

TEST_F(SearchResults, EightThousandRowsReadOnlyTheChaptersOfTheRowsDrawn) {
    ReaderSession s(dir_);
    searchEither(s, "God", "lord");
    QListWidget* list = s.window().listBox(mw::FoundList);
    ASSERT_EQ(list->count(), 8000);
    list->viewport()->repaint();
    std::set<std::pair<int, int>> chapters;
    for (int row = 0; row < list->count(); ++row) {
        if (list->visualItemRect(list->item(row)).intersects(list->viewport()->rect())) {
            const Reference ref = s.window().foundReferences()[static_cast<std::size_t>(row)];
            chapters.insert({ref.book, ref.chapter});
        }
    }
    ASSERT_FALSE(chapters.empty());
    EXPECT_EQ(s.window().foundVerseTexts().chaptersRead(), chapters.size());
}

TEST_F(SearchResults, HitsPerBookCountsTheListAndABookLeadsToItsFirstHit) {
    ReaderSession s(dir_);
    MainWindow& w = s.window();
    search(s, "faith");
    EXPECT_FALSE(w.isHitsPerBookShown());
    w.sendCommand(mw::CmdHitsPerBook);
    processEvents();
    ASSERT_TRUE(w.isHitsPerBookShown());
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdHitsPerBook));
    QTreeWidget* table = w.hitsPerBookPane()->table();
    ASSERT_TRUE(table->isVisible());
    // Beside the list, not over it.
    QListWidget* list = w.listBox(mw::FoundList);
    EXPECT_LE(list->geometry().right(), w.hitsPerBookPane()->geometry().left());

    // Each book once, in order, counted as the list holds its verses.
    std::map<std::string, int> counted;
    std::vector<std::string> order;
    for (int row = 0; row < list->count(); ++row) {
        const std::string ref = fromQt(list->item(row)->text());
        const std::string book = ref.substr(0, ref.rfind(' '));
        if (counted[book]++ == 0) {
            order.push_back(book);
        }
    }
    ASSERT_EQ(table->topLevelItemCount(), static_cast<int>(order.size()));
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const std::string book = fromQt(table->topLevelItem(i)->text(0));
        EXPECT_EQ(book, order[static_cast<std::size_t>(i)]);
        EXPECT_EQ(table->topLevelItem(i)->text(1).toInt(), counted[book]) << book;
    }
    EXPECT_EQ(counted["Romans"], 34);

    // A click on Romans: its first hit chosen in the list and shown.
    QTreeWidgetItem* romans = table->findItems(QStringLiteral("Romans"), Qt::MatchExactly)[0];
    table->scrollToItem(romans);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(romans).center());
    processEvents();
    EXPECT_EQ(fromQt(list->currentItem()->text()), "Romans 1:5");
    EXPECT_EQ(s.labelText(mw::StatusText), "Romans 1");
    EXPECT_EQ(s.markedSelection().find("{faith}") != std::string::npos, true);
    EXPECT_EQ(s.focusWidget(), list);
    // Stepping through the list, the table shows the book of the hit shown.
    EXPECT_EQ(fromQt(table->currentItem()->text(0)), "Romans");
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(fromQt(table->currentItem()->text(0)), "Acts");

    // Closed by its own button, and the list has its width back.
    const int narrow = list->width();
    auto* close = w.hitsPerBookPane()->findChild<QToolButton*>();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    processEvents();
    EXPECT_FALSE(w.isHitsPerBookShown());
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdHitsPerBook));
    EXPECT_GT(list->width(), narrow);
}

TEST_F(SearchResults, HitsPerBookStaysAsTheUserLeftItAndAStartKeepsNothing) {
    TempDir settings;
    {
        ReaderSession s(dir_, {}, settings.path());
        EXPECT_FALSE(s.window().isHitsPerBookShown());
        EXPECT_FALSE(readerSettings().contains(QStringLiteral("view/hitsPerBook")));
        s.window().sendCommand(mw::CmdHitsPerBook);
    }
    ReaderSession s(dir_, {}, settings.path());
    EXPECT_TRUE(s.window().isHitsPerBookShown());
    EXPECT_TRUE(s.window().isMenuItemChecked(mw::CmdHitsPerBook));
}

// After a switch of versions the rows and the books take the version open.
TEST(SearchResultsInVersions, RowsAndBooksFollowTheVersionOpen) {
    const std::string dir = VELUMI_ADDED_DATA_DIR;
    REQUIRE_REAL_DATA(
        std::filesystem::exists(dir + "/sparv.ref") && std::filesystem::exists(dir + "/web.ref"),
        "sparv and web in " + dir);
    ReaderSession s(dir, {"/bible=sparv"});
    MainWindow& w = s.window();
    w.showHitsPerBook(true);
    QLineEdit* field = w.lineEdit(mw::FirstWord);
    field->setFocus(Qt::TabFocusReason);
    field->insert(QString::fromUtf8("se\u00f1or"));
    s.click(IdOk);
    QListWidget* list = w.listBox(mw::FoundList);
    QTreeWidget* table = w.hitsPerBookPane()->table();
    ASSERT_GT(table->topLevelItemCount(), 1);
    EXPECT_EQ(fromQt(table->topLevelItem(0)->text(0)), "G\xE9nesis");
    const std::string spanish = rowTip(list, 0);
    EXPECT_EQ(spanish.rfind("<p>G\xE9nesis 15:2  ", 0), 0u) << spanish;

    s.app().switchVersion("web");
    processEvents();
    EXPECT_EQ(fromQt(table->topLevelItem(0)->text(0)), "Genesis");
    const std::string english = rowTip(list, 0);
    EXPECT_EQ(english.rfind("<p>Genesis 15:2  ", 0), 0u) << english;
    EXPECT_NE(english.substr(english.find("  ")), spanish.substr(spanish.find("  ")));
}

}  // namespace
