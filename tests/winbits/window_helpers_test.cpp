/*
 * Checks where a window is centred and how text changes on its way to and from the desktop
 * clipboard. The placement is tested first as plain arithmetic and then on a real widget, with the
 * arithmetic as the expected value. The clipboard is shared by the whole process, so each
 * clipboard test puts its own content there before reading.
 */
#include "winbits/window_helpers.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QWidget>

namespace {

// The left edge is half the spare width and the top a third of the spare height: (640 - 300) / 2 =
// 170 and (480 - 200) / 3 = 93. A negative result is cut toward zero, so (480 - 500) / 3 gives -6.
TEST(CenterWindow, CentresAcrossAndPutsTheTopAtOneThird) {
    const struct {
        QSize screen;
        QSize window;
        QPoint at;
    } cases[] = {
        {{640, 480}, {300, 200}, {170, 93}},
        {{1024, 768}, {1024, 768}, {0, 0}},
        {{800, 600}, {301, 201}, {249, 133}},  // whole pixels, rounded down
        {{640, 480}, {700, 500}, {-30, -6}},   // larger than the screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(centeredPosition(c.screen, c.window), c.at);
    }
}

TEST(CenterWindow, MovesTheWindowAndKeepsItsSize) {
    QWidget window;
    window.resize(300, 200);
    window.show();
    // The window's size is its outer size, frame included.
    const QSize outer = window.frameGeometry().size();
    centerWindow(window, QSize(640, 480));
    EXPECT_EQ(window.frameGeometry().topLeft(), centeredPosition(QSize(640, 480), outer));
    EXPECT_EQ(window.size(), QSize(300, 200));
    // On its own screen.
    centerWindow(window);
    const QSize screen = window.screen()->geometry().size();
    EXPECT_EQ(window.frameGeometry().topLeft(), centeredPosition(screen, outer));
}

TEST(Clipboard, TextGoesToTheDesktopWithLineFeedsAndComesBackWithCrLf) {
    putClipboardText("Genesis 1:1\r\nIn the beginning \xb6");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromLatin1("Genesis 1:1\nIn the beginning \xb6"));
    EXPECT_EQ(getClipboardText(nullptr, 100), "Genesis 1:1\r\nIn the beginning \xb6");
    // The second argument limits the length of the result: 7 keeps just "Genesis", and 0 gives an
    // empty text.
    EXPECT_EQ(getClipboardText(nullptr, 7), "Genesis");
    EXPECT_EQ(getClipboardText(nullptr, 0), "");
}

TEST(Clipboard, TextFromOtherProgramsComesInTheSystemsCharacters) {
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8("\u201cGrace\u201d \u2013 peace\u2026 \u2014 C\u00e6sar \u00b6\u00e9\n"
                          "\u2603 \U0001D11E end"));
    // Curly quotes, dashes and the ellipsis turn into plain equivalents, which can be longer than
    // the original. A character without one becomes a single "?", even the last symbol, which
    // takes two UTF-16 units in a QString.
    EXPECT_EQ(getClipboardText(nullptr, 100), "\"Grace\" - peace... -- Caesar \xb6\xe9\r\n? ? end");
}

TEST(Clipboard, PictureWithoutTextGivesAnEmptyText) {
    auto data = std::make_unique<QMimeData>();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    data->setImageData(picture);
    // The clipboard takes ownership of the data object, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
    EXPECT_EQ(getClipboardText(nullptr, 100), "");
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(getClipboardText(nullptr, 100), "");
}

}  // namespace
