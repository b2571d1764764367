// A chapter copied in the reader, read back from a real X clipboard by another
// program (xclip), as a user pasting it elsewhere gets it. Runs on the xcb
// platform under Xvfb (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "reader/main_window_ids.h"
#include "tests/reader/export_test_support.h"
#include "tests/reader/reader_fixture.h"

namespace {

// The clipboard's text as xclip gives it. The reader owns the X selection and
// must answer xclip's request, so events run while xclip does.
QByteArray xclipOutput() {
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    EXPECT_TRUE(xclip.waitForStarted(5000));
    for (int i = 0; i < 1000 && xclip.state() != QProcess::NotRunning; ++i) {
        processEvents();
        xclip.waitForFinished(10);
    }
    EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    return xclip.readAllStandardOutput();
}

class X11Clipboard : public RealDataTest {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        }
        if (QStandardPaths::findExecutable("xclip").isEmpty()) {
            GTEST_SKIP() << "xclip is not installed";
        }
        RealDataTest::SetUp();
    }
};

TEST_F(X11Clipboard, CopiedChapterPastesElsewhereWithItsParagraphMarksAndLineBreaks) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 17, 9);
    runModalCommand(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, false); });
    const QByteArray pasted = xclipOutput();
    // UTF-8, line feeds only: the heading, a blank line, then one line per verse.
    EXPECT_TRUE(pasted.startsWith("Genesis 17\n\n1 And when Abram was ninety years old and nine"))
        << pasted.left(80).toStdString();
    EXPECT_TRUE(pasted.contains("\n9 \xc2\xb6 And God said unto Abraham, Thou shalt keep"))
        << pasted.toStdString();
    EXPECT_FALSE(pasted.contains('\r'));
    EXPECT_EQ(pasted.count('\n'), 2 + 26);
    EXPECT_TRUE(pasted.endsWith("circumcised with him."));
}

}  // namespace
