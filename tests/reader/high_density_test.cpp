// The reader on a screen of two device pixels per logical pixel (Qt's scaling
// with QT_SCALE_FACTOR=2 on the offscreen platform, on a screen large enough
// for every template): the window keeps its logical size and is drawn with
// twice the pixels, and the book pictures come drawn for that density.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <cstdlib>

#include "platform/cursors.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class HighDensityScreen : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(qGuiApp->devicePixelRatio(), 2.0); }
};

TEST_F(HighDensityScreen, WaitCursorsAndTheIconAreDrawnAtTwiceTheirSize) {
    for (int frame = 0; frame < WaitFrameCount; ++frame) {
        const QCursor cursor = waitFrameCursor(frame);
        const QPixmap picture = cursor.pixmap();
        EXPECT_EQ(picture.devicePixelRatio(), 2.0) << frame;
        EXPECT_EQ(picture.size(), QSize(64, 64)) << frame;
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(32, 32)) << frame;
        EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16)) << frame;
        // Drawn at that size, not the 32-pixel picture blown up.
        const QImage small = waitFramePixmap(frame, 1).toImage();
        EXPECT_NE(picture.toImage().convertToFormat(small.format()),
                  small.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation))
            << frame;
    }
    const QPixmap icon = bookIcon().pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.devicePixelRatio(), 2.0);
    EXPECT_EQ(bookIcon().pixmap(QSize(32, 32), 3.0).size(), QSize(96, 96));
}

class HighDensityWindow : public SmallDataTest {
  protected:
    void SetUp() override {
        SmallDataTest::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(settings_.path()));
    }
    TempDir settings_;
};

TEST_F(HighDensityWindow, TheTemplateIsDrawnWithTwiceThePixels) {
    ASSERT_EQ(qGuiApp->devicePixelRatio(), 2.0);
    for (const char* res : {"/res=low", "/res=high"}) {
        ReaderSession s(dir_, {res}, settings_.path());
        MainWindow& w = s.window();
        w.showNormal();
        processEvents();
        processEvents();
        ASSERT_EQ(w.size(), w.templatePixelSize()) << res;
        EXPECT_EQ(w.devicePixelRatio(), 2) << res;
        const QPixmap drawn = w.grab();
        EXPECT_EQ(drawn.devicePixelRatio(), 2.0) << res;
        EXPECT_EQ(drawn.size(), w.templatePixelSize() * 2) << res;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // 2560 by 1600 device pixels, 1280 by 800 logical ones.
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELUMI_DENSE_SCREEN, 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
