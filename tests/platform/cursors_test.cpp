/*
 * Checks that the wait pictures and the program icon can be told apart, and that the wait hooks,
 * once installed, put their frames on top of Qt's stack of override cursors and take them off
 * again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "common/wait.h"
#include "platform/cursors.h"

namespace {

TEST(BookPictures, FiveDistinctWaitFramesAndTheIcon) {
    std::vector<QImage> frames;
    for (int k = 0; k < WaitFrameCount; ++k) {
        const QPixmap picture = waitFramePixmap(k);
        ASSERT_FALSE(picture.isNull()) << k;
        EXPECT_EQ(picture.size(), QSize(32, 32));
        frames.push_back(picture.toImage());
    }
    // Compares each pair once, so two equal frames are found wherever they stand.
    for (std::size_t a = 0; a < frames.size(); ++a) {
        for (std::size_t b = a + 1; b < frames.size(); ++b) {
            EXPECT_NE(frames[a], frames[b]) << a << " " << b;
        }
    }
    EXPECT_FALSE(bookIcon().isNull());
    EXPECT_NE(bookIcon().pixmap(32).toImage(), frames[0]);
}

// Gives a null image when no override cursor is set.
QImage overrideImage() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->pixmap().toImage() : QImage();
}

TEST(WaitCursor, HooksShowTheFramesAndRestoreTheCursor) {
    installWaitCursor();
    QApplication::setOverrideCursor(Qt::IBeamCursor);
    waitBegin();
    EXPECT_EQ(overrideImage(), waitFramePixmap(0).toImage());
    waitFrame(3);
    EXPECT_EQ(overrideImage(), waitFramePixmap(3).toImage());
    waitEnd();
    // The cursor set before waitBegin() must be back, and one restore must then empty the stack.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    setWaitHooks({});
}

}  // namespace
