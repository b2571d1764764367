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
#include <map>

#include "platform/text_form.h"
#include "platform/text_pane.h"
#include "reader/main_window_ids.h"
#include "tests/reader/reader_fixture.h"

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

}  // namespace
