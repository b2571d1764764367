#pragma once
// Answers to the print dialog for tests, and the page that the PDF answers
// print on.

#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QWidget>
#include <string>

#include "platform/dialog.h"
#include "platform/printer.h"
#include "winbits/print_engine.h"
#include "winbits/print_pages.h"

// While it lives, the print dialog is answered by hook.
class AnswerPrintDialog {
  public:
    explicit AnswerPrintDialog(PrintDialogHook hook)
        : previous_(setPrintDialogHook(std::move(hook))) {}
    ~AnswerPrintDialog() { setPrintDialogHook(std::move(previous_)); }
    AnswerPrintDialog(const AnswerPrintDialog&) = delete;
    AnswerPrintDialog& operator=(const AnswerPrintDialog&) = delete;

  private:
    PrintDialogHook previous_;
};

// A4 upright with 15 mm margins: the printable area is 180 by 267 mm.
inline constexpr double TestMarginMm = 15;
inline QPageLayout testPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(TestMarginMm, TestMarginMm, TestMarginMm, TestMarginMm),
                       QPageLayout::Millimeter);
}

// The user picks "Print to File (PDF)" with the file path on the test page and
// presses OK.
inline PrintDialogHook printToPdf(const std::string& path) {
    return [path](PrintDialogRequest& request) {
        request.printer.setOutputFormat(QPrinter::PdfFormat);
        request.printer.setOutputFileName(QString::fromStdString(path));
        request.printer.setPageLayout(testPageLayout());
        return true;
    };
}

// The printable area of the test page in points (whole points, as the printer
// has it), and points per logical unit across and down.
inline QRect testPrintableArea() {
    return testPageLayout().paintRectPoints();
}
inline const double TestLeftPt = testPrintableArea().left();
inline const double TestTopPt = testPrintableArea().top();
inline const double TestBottomPt = testPrintableArea().top() + testPrintableArea().height();
inline const double TestUnitX = testPrintableArea().width() / 2400.0;
inline const double TestUnitY = testPrintableArea().height() / 3150.0;

// The band that a page's header takes on the test page, in logical units: a
// headed page's content begins that far down.
inline int testHeadingBand() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(testPageLayout());
    PrinterDevice dc(std::move(printer));
    setPageMapping(dc);
    return HeadedPages(dc, "", 1).band();
}

// The "Printing" dialog while a job runs, or null.
inline Dialog* printingDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "abort" && w->isVisible()) {
            return qobject_cast<Dialog*>(w);
        }
    }
    return nullptr;
}
