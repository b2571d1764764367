// A print job from the print dialog to the end of the document: what the user
// sees meanwhile, how Cancel in either dialog ends it, and the printer set-up.

#include "winbits/print_engine.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <filesystem>

#include "tests/support/message_recorder.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/temp_dir.h"
#include "tests/winbits/print_fixture.h"
#include "tests/winbits/recording_print_device.h"
#include "winbits/print_pages.h"
#include "winbits/print_text.h"

namespace {

// The print dialog answered with OK, the job going to a recording device: dc
// while the job runs, its record kept in record.
PrintDialogHook okOnto(RecordingPrintDevice*& dc,
                       std::shared_ptr<RecordingPrintDevice::Record>* record = nullptr) {
    // dc is captured by reference, so the caller's pointer must outlive the hook. The record is
    // shared, which lets a test read it after the device is gone.
    return [&dc, record](PrintDialogRequest& request) {
        auto device = std::make_unique<RecordingPrintDevice>();
        // Taken before the move below, which leaves the local pointer empty.
        dc = device.get();
        if (record != nullptr) {
            *record = device->record;
        }
        request.device = std::move(device);
        return true;
    };
}

class PrintJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(300, 200);
        window.show();
    }
    QWidget window;
    // Stays empty when a job reports nothing; the tests check this after a cancelled or failed
    // start as well as after a good one.
    MessageRecorder messages;
};

TEST_F(PrintJobTest, CancelInThePrintDialogPrintsNothingAndReturns0) {
    // Returning false stands for Cancel. printJob then gives 0; it gives 1 once the document has
    // started, even if the user cancels later.
    AnswerPrintDialog answer([](PrintDialogRequest&) { return false; });
    bool routineRan = false;
    EXPECT_EQ(printJob(&window, [&](QWidget*, PrintDevice&) { routineRan = true; }), 0);
    EXPECT_FALSE(routineRan);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrintJobTest, TheJobRunsWithTheWindowDisabledAndThePrintingDialogUp) {
    RecordingPrintDevice* dc = nullptr;
    std::shared_ptr<RecordingPrintDevice::Record> record;
    AnswerPrintDialog answer(okOnto(dc, &record));
    // The two flags start at the opposite of what is expected, so the test fails if the routine
    // never runs.
    struct Seen {
        bool windowEnabled = true;
        std::string caption, text, button;
        bool abortProcedure = false;
        QRect window, viewport;
    } seen;
    // The state is copied while the routine runs, because printJob undoes it before returning: by
    // then the window is enabled again, the dialog is gone and dc may no longer be used.
    const int result = printJob(&window, [&](QWidget* w, PrintDevice&) {
        EXPECT_EQ(w, &window);
        seen.windowEnabled = window.isEnabled();
        if (Dialog* d = printingDialog()) {
            seen.caption = d->windowTitle().toStdString();
            for (QLabel* l : d->findChildren<QLabel*>()) {
                seen.text += l->text().toStdString();
            }
            seen.button = d->button(IdCancel) ? d->button(IdCancel)->text().toStdString() : "";
        }
        seen.abortProcedure = dc->abortProcedureSet();
        seen.window = dc->window();
        seen.viewport = dc->viewport();
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(seen.windowEnabled);
    EXPECT_EQ(seen.caption, "Printing");
    EXPECT_EQ(seen.text, "Press Cancel to Abort");
    EXPECT_EQ(seen.button, "Cancel");
    EXPECT_TRUE(seen.abortProcedure);
    // Window and viewport are equal, so on the recording device one logical unit is one device
    // unit and drawn positions can be compared directly.
    EXPECT_EQ(seen.window, QRect(0, 0, 2400, 3150));
    EXPECT_EQ(seen.viewport, QRect(0, 0, 2400, 3150));
    // Afterwards: the page and the document ended, everything undone.
    EXPECT_EQ(record->steps,
              (std::vector<std::string>{"start Printing", "end page", "end document"}));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(printingDialog(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrintJobTest, ADocumentThatCannotStartIsUndoneWithoutAMessage) {
    // A file in a directory that does not exist cannot be opened.
    AnswerPrintDialog answer(printToPdf("/nonexistent-dir/out.pdf"));
    bool routineRan = false;
    // The print dialog was answered with OK, yet the result is 0 as for Cancel: the routine is not
    // called when the document fails to start, and the disabled window and the dialog are put
    // back.
    EXPECT_EQ(printJob(&window, [&](QWidget*, PrintDevice&) { routineRan = true; }), 0);
    EXPECT_FALSE(routineRan);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(printingDialog(), nullptr);
    EXPECT_TRUE(messages.empty());
}

// Five paragraphs "pN wN" as a print routine does it, testing printAborted
// after each.
void printFiveParagraphs(PrintDevice& dc) {
    // The font is made for this device and must live until the last paragraph is printed.
    auto font = createFont(dc, "Times New Roman", 12, 0);
    int y = PageTop;
    for (int p = 1; p <= 5; ++p) {
        std::string text;
        for (int w = 1; w <= 6; ++w) {
            text += "p" + std::to_string(p) + "w" + std::to_string(w) + " ";
        }
        int nextY = 0;
        // 50 and 2350 are the left and right edges. nextY receives the position below the
        // paragraph, and 20 more units part it from the next.
        printParagraph(y, dc, text, font.get(), 50, 2350, nextY);
        y = nextY + 20;
        // Tested only between paragraphs, so one that has begun is printed to its end and the next
        // is not started.
        if (printAborted()) {
            break;
        }
    }
}

TEST_F(PrintJobTest, CancelInThePrintingDialogStopsAfterTheCurrentParagraph) {
    RecordingPrintDevice* dc = nullptr;
    std::shared_ptr<RecordingPrintDevice::Record> record;
    AnswerPrintDialog answer(okOnto(dc, &record));
    const int result = printJob(&window, [&](QWidget*, PrintDevice& device) {
        // The user clicks Cancel while the second paragraph is printed; the
        // click waits in the queue until the device lets the events in.
        dc->beforeText = [](const std::string& text) {
            // Compares single words, since the device is handed the text word by word.
            if (text == "p2w3") {
                QAbstractButton* cancel = printingDialog()->button(IdCancel);
                // Queued so that the click does not run inside the drawing call; it takes effect
                // when events are next processed.
                QMetaObject::invokeMethod(cancel, &QAbstractButton::click, Qt::QueuedConnection);
            }
        };
        printFiveParagraphs(device);
    });
    EXPECT_EQ(result, 1);
    std::string words;
    for (const auto& d : record->words()) {
        words += d.text + " ";
    }
    // The rest of the second paragraph is still there after the click at "p2w3", and nothing of
    // the third.
    EXPECT_EQ(words, "p1w1 p1w2 p1w3 p1w4 p1w5 p1w6 p2w1 p2w2 p2w3 p2w4 p2w5 p2w6 ");
    // Stops the test here if too few steps were recorded, as front() and back() need a vector that
    // is not empty.
    ASSERT_GE(record->steps.size(), 2u);
    EXPECT_EQ(record->steps.front(), "start Printing");
    EXPECT_EQ(record->steps.back(), "end document");
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(PrintJobTest, CancelledJobToPdfStillEndsTheDocument) {
    TempDir dir;
    const std::string pdf = dir.file("cancelled.pdf");
    AnswerPrintDialog answer(printToPdf(pdf));
    // The click is queued before the job; the first drawing lets it in.
    const int result = printJob(&window, [&](QWidget*, PrintDevice& dc) {
        // The dialog exists only while the job runs, so its button can be reached only from within
        // the routine. The first paragraph is completed, then printAborted ends the loop: six
        // words in the file.
        QMetaObject::invokeMethod(printingDialog()->button(IdCancel), &QAbstractButton::click,
                                  Qt::QueuedConnection);
        printFiveParagraphs(dc);
    });
    EXPECT_EQ(result, 1);
    // Read only after printJob has returned, when the document is ended and the file complete.
    const PdfContent content = readPdf(pdf);
    ASSERT_TRUE(content.ok) << content.error;
    EXPECT_EQ(content.allText(), "p1w1 p1w2 p1w3 p1w4 p1w5 p1w6");
}

// Paragraphs of 200 words "wN", enough for pages of their own.
void printParagraphs(PrintDevice& dc, int paragraphs) {
    auto font = createFont(dc, "Times New Roman", 12, 0);
    int y = PageTop;
    // Tests for Cancel before each paragraph, so a job already aborted prints none at all.
    for (int p = 0; p < paragraphs && !printAborted(); ++p) {
        std::string text;
        for (int w = 1; w <= 200; ++w) {
            text += "w" + std::to_string(w) + " ";
        }
        int nextY = 0;
        printParagraph(y, dc, text, font.get(), 50, 2350, nextY);
        y = nextY + 20;
    }
}

TEST_F(PrintJobTest, AHeadedJobCountsItsPagesThenHeadsEachWithItsTitleAndPageNOfM) {
    RecordingPrintDevice* dc = nullptr;
    std::shared_ptr<RecordingPrintDevice::Record> record;
    AnswerPrintDialog answer(okOnto(dc, &record));
    // With a title the routine runs twice, once to count pages and once to draw. It must therefore
    // lay out the same text both times, or the "of M" in the header would not match.
    int runs = 0;
    const std::string title = "Genesis 1 - Authorized Version";
    EXPECT_EQ(printJob(
                  &window,
                  [&](QWidget*, PrintDevice& device) {
                      ++runs;
                      printParagraphs(device, 40);
                  },
                  title),
              1);
    EXPECT_EQ(runs, 2);
    ASSERT_FALSE(record->drawn.empty());
    // Drawing goes page by page, so the last entry carries the highest page number. At least three
    // pages are wanted, so that one lies between the first and the last.
    const int pages = record->drawn.back().page;
    ASSERT_GE(pages, 3);
    EXPECT_EQ(record->steps.front(), "start " + title);
    EXPECT_EQ(record->steps.back(), "end document");
    // Character cells of 10 by 40 with a leading of 10: the header takes a band
    // of 20 + 50 + 20 units, and the text below keeps its y = 20 under it.
    const int band = PageTop + RecordingPrintDevice::LineHeight + HeadingGap;
    std::vector<std::vector<std::string>> headers(static_cast<std::size_t>(pages));
    for (const auto& d : record->drawn) {
        // The viewport tells the two kinds of text apart: the header is drawn with its top at 0,
        // the body with the viewport moved down by the band.
        if (d.viewport.top() == 0) {
            EXPECT_EQ(d.y, PageTop) << d.text;
            headers[static_cast<std::size_t>(d.page - 1)].push_back(d.text);
            if (d.text.rfind("page ", 0) == 0) {
                // The page number ends at the right edge. "page 1 of 3" has 11 characters of 10
                // units, so it would start at 2240.
                EXPECT_EQ(d.x + RecordingPrintDevice::CharWidth * int(d.text.size()), 2350);
            } else {
                EXPECT_EQ(d.x, 50);
            }
        } else {
            EXPECT_EQ(d.viewport, QRect(0, band, 2400, 3150)) << d.text;
            // The body loses the band from its height: 3150 less 90 leaves 3060, and the whole
            // line must end above that.
            EXPECT_LT(d.y + RecordingPrintDevice::LineHeight, 3150 - band);
        }
    }
    for (int page = 1; page <= pages; ++page) {
        // Exact equality also catches a header drawn twice on a page or missing from one.
        EXPECT_EQ(headers[static_cast<std::size_t>(page - 1)],
                  (std::vector<std::string>{
                      title, "page " + std::to_string(page) + " of " + std::to_string(pages)}));
    }
}

TEST_F(PrintJobTest, ATitleTooLongForTheHeaderIsCutBeforeThePageNumber) {
    RecordingPrintDevice dc;
    setPageMapping(dc);
    const std::string title(300, 'x');
    // Used here without printJob: the wrapper draws on dc, and the page total of 12 is simply
    // given, so no counting pass is needed.
    HeadedPages pages(dc, title, 12);
    setPageMapping(pages);
    // Drawing text brings out the header, which stands before it in the record: title first, then
    // page number.
    pages.textOut(50, 20, "text");
    ASSERT_GE(dc.record->drawn.size(), 2u);
    const std::string shown = dc.record->drawn[0].text;
    // "page 1 of 12" takes 120 units and starts at 2230. Four blanks before it leave 2190 as the
    // end of the title, so from 50 there is room for 214 characters: 211 of the title and three
    // dots.
    EXPECT_EQ(shown, std::string(shown.size() - 3, 'x') + "...");
    // It ends four spaces before "page 1 of 12".
    EXPECT_EQ(50 + RecordingPrintDevice::CharWidth * int(shown.size() + 4),
              2350 - RecordingPrintDevice::CharWidth * int(std::string("page 1 of 12").size()));
    EXPECT_EQ(dc.record->drawn[1].text, "page 1 of 12");
}

TEST_F(PrintJobTest, CancelWhileThePagesAreCountedDrawsNothing) {
    RecordingPrintDevice* dc = nullptr;
    std::shared_ptr<RecordingPrintDevice::Record> record;
    AnswerPrintDialog answer(okOnto(dc, &record));
    int runs = 0;
    EXPECT_EQ(printJob(
                  &window,
                  [&](QWidget*, PrintDevice& device) {
                      // Clicks only in the counting pass. Since that pass draws nothing on the
                      // device, the job ends with an empty record.
                      if (++runs == 1) {
                          QMetaObject::invokeMethod(printingDialog()->button(IdCancel),
                                                    &QAbstractButton::click, Qt::QueuedConnection);
                      }
                      printParagraphs(device, 40);
                  },
                  "Genesis 1"),
              1);
    // The drawing pass is skipped once the count was cancelled. The document had started, so it is
    // still ended and the result is 1, but there is no "end page" among the steps.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(record->drawn.empty());
    EXPECT_EQ(record->steps, (std::vector<std::string>{"start Genesis 1", "end document"}));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(printingDialog(), nullptr);
}

TEST_F(PrintJobTest, ThePrinterChosenInPrintSetupServesTheNextPrintOnly) {
    TempDir dir;
    const std::string chosen = dir.file("chosen.pdf");
    // The output file of a fresh printer marks the default one; comparing with it later tells
    // whether the chosen printer was offered.
    const QString defaultFile = QPrinter(QPrinter::HighResolution).outputFileName();
    {
        // The inner block ends the answer's life before the next one is installed, so the earlier
        // hook is back in place. The setup flag tells this dialog from the one that starts a
        // print.
        AnswerPrintDialog answer([&](PrintDialogRequest& request) {
            EXPECT_TRUE(request.setup);
            // Builds the hook and calls it at once, so that the changes land in the printer of
            // this request.
            return printToPdf(chosen)(request);
        });
        printSetup(&window);
    }
    // Prints once and returns the output file that the dialog offered. If that is the default
    // printer's, the job is turned to ifDefault, so the test always prints to a PDF.
    auto print = [&](const std::string& ifDefault) {
        QString offered;
        AnswerPrintDialog answer([&](PrintDialogRequest& request) {
            EXPECT_FALSE(request.setup);
            offered = request.printer.outputFileName();
            if (offered == defaultFile) {
                return printToPdf(ifDefault)(request);
            }
            return true;  // OK on the printer offered
        });
        EXPECT_EQ(printJob(&window, [](QWidget*, PrintDevice& dc) { printFiveParagraphs(dc); }), 1);
        return offered.toStdString();
    };
    // The chosen file is offered as it was set up, so the fallback first.pdf is never written.
    EXPECT_EQ(print(dir.file("first.pdf")), chosen);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_FALSE(std::filesystem::exists(dir.file("first.pdf")));
    // The print after that starts from the default printer again.
    EXPECT_EQ(print(dir.file("second.pdf")), defaultFile.toStdString());
    EXPECT_TRUE(std::filesystem::exists(dir.file("second.pdf")));
}

TEST_F(PrintJobTest, CancelInPrintSetupKeepsTheDefaultPrinter) {
    {
        AnswerPrintDialog answer([](PrintDialogRequest& request) {
            // Changes the printer and then refuses, to show that edits made in a cancelled dialog
            // are dropped.
            request.printer.setOutputFileName("/tmp/never.pdf");
            return false;
        });
        printSetup(&window);
    }
    // Starts with a value no printer gives, so the last check fails if the hook is never called.
    // Answering false there avoids a real print while still showing which printer was offered.
    QString offered = "unset";
    AnswerPrintDialog answer([&](PrintDialogRequest& request) {
        offered = request.printer.outputFileName();
        return false;
    });
    EXPECT_EQ(printJob(&window, [](QWidget*, PrintDevice&) {}), 0);
    EXPECT_EQ(offered, QPrinter(QPrinter::HighResolution).outputFileName());
}

}  // namespace
