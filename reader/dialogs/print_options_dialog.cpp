/*
 * OK turns the export choices into text, then hands a routine that prints this text either to the
 * preview or to a print job, and closes the dialog. The text is built first because the routine
 * only reads what is already there. Printing walks down the text line by line, carrying the y
 * position from one paragraph to the next.
 */
#include "reader/dialogs/print_options_dialog.h"

#include <QSize>

#include "platform/print_device.h"
#include "reader/reader_window.h"
#include "winbits/print_engine.h"
#include "winbits/print_text.h"

namespace {

constexpr int kLeft = 50;
constexpr int kRightMargin = 50;
constexpr int kParagraphGap = 20;
constexpr int kPoints = 12;

}  // namespace

PrintOptionsDialog::PrintOptionsDialog(ReaderWindow& parent, Purpose purpose)
    : ExportDialog(parent, exportTemplate("print", purpose == Preview ? "Print Preview" : "Print",
                                          " Print:", true)),
      purpose_(purpose) {
    // Paper has no limit: all the verses found, the whole chapter, all the
    // clipboard's text.
    takeWhole();
}

void PrintOptionsDialog::setupWindow() {
    ExportDialog::setupWindow();
    enableControl(ed::SourceClipboard, mainWindow().isAppendEnabled());
}

void PrintOptionsDialog::command(int id) {
    if (id != IdOk) {
        ExportDialog::command(id);
        return;
    }
    buildExportText();
    // The job runs while this dialog is open; nothing is said when it prints
    // nothing.
    const PrintRoutine routine = [this](QWidget*, PrintDevice& dc) {
        printExportText(dc, exportText());
    };
    if (purpose_ == Preview) {
        printPreview(mainWindow().ownerWidget(), routine, exportTitle());
    } else {
        printJob(mainWindow().ownerWidget(), routine, exportTitle());
    }
    done(IdOk);
}

void printExportText(PrintDevice& dc, const std::string& text) {
    int y = PageTop;
    const std::unique_ptr<QFont> font = createFont(dc, "Times New Roman", kPoints, 0);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > pos) {
            const QSize page = pageSize(dc);
            int nextY = 0;
            printParagraph(y, dc, std::string_view(text).substr(pos, end - pos), font.get(), kLeft,
                           page.width() - kRightMargin, nextY);
            y = nextY + kParagraphGap;
            if (printAborted()) {
                break;
            }
        }
        // Steps over the single CR or LF found, so a CR LF pair leaves an empty piece that the
        // test above skips. For "a\r\nb" the pieces start at 0, 2 and 3; the last sets pos to 5,
        // past the size of 4, which ends the loop.
        pos = end + 1;
    }
}
