// Pictures of reading: the go-to field open over the status text, the window
// maximized on the screen it runs on (run under Xvfb with a 1920x1080 screen to
// see the text at its measure), the Print Setup dialog, a chapter printed to
// PDF, and the help viewer with its Find bar. The reader's settings go to a scratch directory.
// Usage: reading_screenshots DATA_DIR OUT_DIR

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>
#include <string>

#include "common/program_path.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/text_pane.h"
#include "reader/dialogs/export_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tools/pictures/picture_tool.h"

namespace {

void save(QWidget& widget, const QString& path) {
    settle();
    widget.grab().save(path);
    std::printf("%s: %dx%d\n", qPrintable(path), widget.width(), widget.height());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: reading_screenshots DATA_DIR OUT_DIR\n");
        return 2;
    }
    QApplication qt(argc, argv);
    installGuiMessageSink();
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    const std::string dir = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    setProgramPath(dir + "/velumi");
    ReaderApp app({dir + "/velumi"}, nullptr);
    app.initInstance();
    MainWindow& w = *app.mainWindow();
    settle();

    // Maximized: the chapter at its measure, the rest margin.
    w.showMaximized();
    settle();
    w.goToTyped("Ps 119:105");
    settle();
    if (auto* pane = dynamic_cast<TextPane*>(w.textPane(mw::TextPane))) {
        std::printf("pane %d wide, lines %d wide, %d characters of %d pixels\n", pane->width(),
                    pane->lineWidth(), pane->measure(), pane->fontMetrics().averageCharWidth());
    }
    save(w, out + "maximized-measure.png");

    // The go-to field, with a reference typed into it.
    w.sendCommand(mw::CmdGoTo);
    settle();
    QTest::keyClicks(w.goToField(), "1jn 4:8");
    save(w, out + "go-to-field.png");
    QTest::keyClick(w.goToField(), Qt::Key_Return);
    settle();
    save(w, out + "go-to-shown.png");

    // Print Setup, closed once its picture is taken.
    QTimer::singleShot(300, [&] {
        if (QWidget* setup = QApplication::activeModalWidget()) {
            save(*setup, out + "print-setup.png");
            setup->close();
        }
    });
    w.sendCommand(mw::CmdPrintSetup);

    // A chapter printed to OUT_DIR/printed.pdf on A4, with the print dialog's
    // margins left at nothing (the page keeps its 15 mm).
    setPrintDialogHook([&](PrintDialogRequest& request) {
        request.printer.setOutputFormat(QPrinter::PdfFormat);
        request.printer.setOutputFileName(out + "printed.pdf");
        request.printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                  QMarginsF(), QPageLayout::Millimeter));
        return true;
    });
    w.goToTyped("John 3:16");
    QTimer::singleShot(300, [&] {
        if (auto* options = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            options->checkRadioButton(ed::SourceSelection, ed::SourceClipboard, ed::SourceChapter);
            options->sendCommand(IdOk);
        }
    });
    w.sendCommand(mw::CmdPrint);
    setPrintDialogHook({});
    std::printf("%sprinted.pdf\n", qPrintable(out));

    // The help viewer with Find open on a word.
    w.sendCommand(mw::CmdHowTo);
    settle();
    if (QWidget* help = helpViewerWindow(w.helpFilePath())) {
        QTextBrowser* browser = helpViewerBrowser(w.helpFilePath());
        QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
        if (QLineEdit* find = helpViewerFindField(w.helpFilePath())) {
            QTest::keyClicks(find, "window");
            QTest::keyClick(find, Qt::Key_Return);
        }
        save(*help, out + "help-find.png");
        browser->scrollToAnchor("contents");
        save(*help, out + "help-picture.png");
    }
    return 0;
}
