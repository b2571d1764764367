/*
 * Checks that letterHeight() follows the application font: doubling the pixel size must raise it
 * by more than half.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>

namespace {

TEST(ScreenMetrics, LetterHeightFollowsTheApplicationFont) {
    const QFont normal = QApplication::font();
    const int height = letterHeight();
    EXPECT_GT(height, 0);
    QFont large = normal;
    large.setPixelSize(QFontInfo(normal).pixelSize() * 2);
    QApplication::setFont(large);
    const int largeHeight = letterHeight();
    // Put back before the last reading, which must not keep the large value.
    QApplication::setFont(normal);
    EXPECT_GT(largeHeight, height * 3 / 2);
    EXPECT_EQ(letterHeight(), height);
}

}  // namespace
