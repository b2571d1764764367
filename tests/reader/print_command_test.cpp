// The Print command on the real data set, printed to PDF files and read back as
// a reader sees them: paragraphs, gaps, margins, pages and fonts.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include "common/util.h"
#include "platform/print_setup_dialog.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/dialogs/print_options_dialog.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "tests/reader/export_test_support.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/temp_dir.h"
#include "tests/winbits/print_fixture.h"
#include "tests/winbits/recording_print_device.h"
#include "winbits/print_engine.h"
#include "winbits/window_helpers.h"

namespace {

// Points on the test page: the text's left edge at x = 50, a page's header
// line at y = 20, the first line of its text at y = 20 below the header's band,
// and the gap of 20 after a paragraph.
const double LeftPt = TestLeftPt + 50 * TestUnitX;
const double HeaderTopPt = TestTopPt + 20 * TestUnitY;
// A function with a local static instead of a constant: testHeadingBand() first runs when a test
// asks for the value, not while the program's globals are being initialised, and the result is
// then kept.
double pageTopPt() {
    static const double top = TestTopPt + (testHeadingBand() + 20) * TestUnitY;
    return top;
}
const double GapPt = 20 * TestUnitY;
// In points. It also decides in layoutOf which lines count as page headers, so widening it affects
// more than the comparisons.
constexpr double Tolerance = 0.3;

// Splits at "\r\n" only. Empty lines are kept, and a text that ends with a line break gives an
// empty last item: "a\r\n" becomes "a" and "". An empty text gives one empty item.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // The rest of the text is the last item. start then becomes size + 2, which is past
            // the loop's limit and ends it.
            end = text.size();
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// The printed document as paragraphs: a paragraph ends where the next line is
// further down than a line's height, or, at the top of a page, where the text
// so far is the whole paragraph expected. The line height is the smallest step
// from line to line, so some paragraph must wrap.
struct PrintedLayout {
    // The lines of a wrapped paragraph are joined by one blank, so the text compares directly with
    // the unwrapped original.
    std::vector<std::string> paragraphs;
    std::vector<double> stepsInside;   // from line to line within a paragraph
    std::vector<double> stepsBetween;  // from a paragraph's last line to the next one's first
    std::vector<PdfLine> lines;        // below the headers
    // In page order, which expectHeaders relies on when it takes the header of page N from index N
    // - 1.
    std::vector<PdfLine> headers;
    int pages = 0;
};

// Works in three passes: part the headers from the text by height, find the line height, then
// build the paragraphs. The expected paragraphs are consulted only at page breaks. A caller that
// needs just the headers and page count may pass an empty list; the text across each page break is
// then joined into one paragraph.
PrintedLayout layoutOf(const PdfContent& pdf, const std::vector<std::string>& expected) {
    PrintedLayout out;
    for (const PdfLine& line : pdf.lines()) {
        (std::abs(line.top - HeaderTopPt) < Tolerance ? out.headers : out.lines).push_back(line);
    }
    out.pages = pdf.pageCount;
    // Keeps this value only if no two neighbouring lines share a page, and in that case the
    // comparison with it below is never reached.
    double lineStep = 1e9;
    for (std::size_t i = 1; i < out.lines.size(); ++i) {
        // Steps across a page break are left out, since the next page begins again at the top and
        // the difference would be negative.
        if (out.lines[i].page == out.lines[i - 1].page) {
            lineStep = std::min(lineStep, out.lines[i].top - out.lines[i - 1].top);
        }
    }
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const PdfLine& line = out.lines[i];
        bool starts = i == 0;
        if (i > 0) {
            const PdfLine& before = out.lines[i - 1];
            if (line.page == before.page) {
                const double step = line.top - before.top;
                starts = step > lineStep + GapPt / 2;
                (starts ? out.stepsBetween : out.stepsInside).push_back(step);
            } else {
                // Height tells nothing across a page break, so the text gathered so far decides.
                // If it differs from the expected paragraph, the new page's first line is added to
                // it, and a wrong print shows up as a paragraph that is too long. The index is
                // valid because the first line has already started a paragraph.
                const std::size_t n = out.paragraphs.size() - 1;
                starts = n < expected.size() && out.paragraphs[n] == expected[n];
            }
        }
        if (starts) {
            out.paragraphs.push_back(line.text());
        } else {
            // The blank stands for the one at which the line was wrapped.
            out.paragraphs.back() += " " + line.text();
        }
    }
    return out;
}

// Every line begins at the left edge; every page's first line of text at y =
// 20 below its header; no line reaches below the printable area; the steps
// between lines are one line height inside a paragraph and one line height and
// the gap between paragraphs.
void expectPageGeometry(const PrintedLayout& layout) {
    // A failed ASSERT leaves only this function; the calling test goes on with its next statement.
    ASSERT_FALSE(layout.lines.empty());
    for (const PdfLine& header : layout.headers) {
        EXPECT_NEAR(header.x, LeftPt, Tolerance) << header.text();
    }
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const PdfLine& line = layout.lines[i];
        EXPECT_NEAR(line.x, LeftPt, Tolerance) << line.text();
        EXPECT_LE(line.bottom, TestBottomPt) << line.text();
        // True for the first line of the document and for the first line after each change of
        // page.
        if (i == 0 || line.page != layout.lines[i - 1].page) {
            EXPECT_NEAR(line.top, pageTopPt(), Tolerance) << "page " << line.page;
        }
    }
    // At least one paragraph must run over two lines on one page. Without such a step there is no
    // line height to measure, and min_element below would have nothing to point to.
    ASSERT_FALSE(layout.stepsInside.empty()) << "no paragraph wraps";
    const double lineStep = *std::min_element(layout.stepsInside.begin(), layout.stepsInside.end());
    for (double step : layout.stepsInside) {
        EXPECT_NEAR(step, lineStep, Tolerance);
    }
    // Checks nothing when there is only one paragraph, or when paragraphs change only at page
    // breaks, because steps are recorded only within a page.
    for (double step : layout.stepsBetween) {
        EXPECT_NEAR(step, lineStep + GapPt, Tolerance);
    }
}

// Each page's header names what was printed and its page: "title page N of M",
// one header on every page.
void expectHeaders(const PrintedLayout& layout, const std::string& title) {
    // Must hold before the loop, which takes one header for each page by index.
    ASSERT_EQ(static_cast<int>(layout.headers.size()), layout.pages);
    for (int page = 1; page <= layout.pages; ++page) {
        const PdfLine& header = layout.headers[static_cast<std::size_t>(page - 1)];
        EXPECT_EQ(header.page, page);
        EXPECT_EQ(header.text(),
                  title + " page " + std::to_string(page) + " of " + std::to_string(layout.pages));
    }
}

// The first line printed below the first page's header, on any page.
std::string firstPrinted(const std::string& pdf) {
    const std::vector<PdfLine> lines = readPdf(pdf).lines();
    // The first line is the page's header, so the text begins at index 1. A print without text
    // gives an empty string, which fails the caller's comparison instead of reading past the end.
    return lines.size() < 2 ? std::string() : lines[1].text();
}

// Gives each test an empty clipboard and a temporary directory for its PDF, and runs the Print
// command from the options dialog to the finished file.
class PrintCommandTest : public RealDataTest {
  protected:
    void SetUp() override {
        RealDataTest::SetUp();
        // The clipboard belongs to the application and not to a test, so text copied by an earlier
        // test would still be there and could change what the dialog offers.
        QGuiApplication::clipboard()->clear();
    }

    // The Print command with the options chosen, the print dialog answered
    // with the PDF file pdf.
    void print(ReaderSession& s, int source, bool removeBraces, bool bookAndChapter) {
        // Has to exist before the command runs, because the command asks for the printer while
        // runExportDialog is still at work. The answer lasts until the end of this function.
        AnswerPrintDialog answer(printToPdf(pdf));
        runExportDialog(s.window(), mw::CmdPrint,
                        [&](Dialog& d) { chooseExport(d, source, removeBraces, bookAndChapter); });
    }

    // Must stay declared before pdf: members are initialised in order of declaration, and pdf gets
    // its path from dir.
    TempDir dir;
    // Each call of print() in a test writes to this same path, so a test that prints more than
    // once reads the file before it prints again.
    const std::string pdf = dir.file("printed.pdf");
};

TEST_F(PrintCommandTest, TheClipboardSourceIsOfferedOnlyOnceTheReaderHasCopied) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    auto clipboardOffered = [&] {
        // Starts as true, the opposite of what the first call expects, so that the test cannot
        // pass if the dialog never opened. The empty caption serves the same end.
        bool enabled = true;
        std::string caption;
        runExportDialog(s.window(), mw::CmdPrint, [&](Dialog& d) {
            caption = d.windowTitle().toStdString();
            enabled = d.control(ed::SourceClipboard)->isEnabled();
            EXPECT_TRUE(d.isChecked(ed::SourceSelection));
        });
        EXPECT_EQ(caption, "Print");
        return enabled;
    };
    EXPECT_FALSE(clipboardOffered());
    // The text must come from the reader's own Copy command; this is the step that turns the
    // answer from the first call into that of the second.
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, false); });
    EXPECT_TRUE(clipboardOffered());
}

TEST_F(PrintCommandTest, TheChapterPrintsItsHeadingThenEachVerseAsAParagraphWithTheWordsMarked) {
    ReaderSession s(dir_);
    // The search comes first, because the words it found are what the pane marks when the chapter
    // is shown afterwards.
    showFound(s, "light");
    s.goTo("Genesis", 1, 3);
    std::vector<std::string> expected = {"Genesis 1"};
    // The expected paragraphs are taken from the pane with its marks, brought to "\r\n" line ends
    // because splitLines knows no other.
    for (const std::string& line : splitLines(toCrLf(toQt(s.markedPaneText())))) {
        expected.push_back(line);
    }
    // The heading and the 31 verses of Genesis 1. This also makes sure that index 3 below exists
    // in the expected list.
    ASSERT_EQ(expected.size(), 32u);
    MessageRecorder messages;
    print(s, ed::SourceChapter, false, false);

    const PdfContent content = readPdf(pdf);
    ASSERT_TRUE(content.ok) << content.error;
    const PrintedLayout layout = layoutOf(content, expected);
    EXPECT_EQ(layout.paragraphs, expected);
    // The heading has index 0, so a verse's index is its number.
    EXPECT_EQ(layout.paragraphs[3], "3 And God said, Let there be {light}: and there was {light}.");
    // The blank line after the heading takes no room: one gap, as between verses.
    ASSERT_FALSE(layout.stepsBetween.empty());
    // The heading fills a single line, so the second line on the page is already the start of
    // verse 1.
    EXPECT_EQ(layout.lines[1].text().rfind("1 In the beginning", 0), 0u);
    expectPageGeometry(layout);
    EXPECT_EQ(layout.pages, 2);
    expectHeaders(layout, "Genesis 1 - Authorized Version");
    EXPECT_EQ(pdfTitle(pdf), "Genesis 1 - Authorized Version");
    EXPECT_EQ(pdfFonts(pdf).size(), 1u);
    EXPECT_NE(pdfFonts(pdf)[0].find("LiberationSerif"), std::string::npos);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(s.window().isEnabled());
}

TEST_F(PrintCommandTest, TheClipboardWithRemoveBracesPrintsItsLinesWithoutBracesOrBlankLines) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    // The clipboard is offered as a source only after a copy from the reader, so one is made here
    // before its text is replaced below.
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceSelection, false, false); });
    // 40 times 16 characters, long enough to run over several lines, which expectPageGeometry
    // needs to measure the line height. The leading blank is cut off wherever the text is used.
    std::string wraps;
    for (int i = 0; i < 40; ++i) {
        wraps += " and {the} third";
    }
    // Mixes both kinds of line end, with two blank lines after the first paragraph and one after
    // the second. The equal steps checked below show that the number of blank lines makes no
    // difference to the gap.
    putClipboardText("The {first} line\r\n\r\n\r\nthe {second}\n\n" + wraps.substr(1) + "\r\n");
    print(s, ed::SourceClipboard, true, true);

    // Done only after the text with braces has gone to the clipboard, so that the same string can
    // then serve as the expected result.
    removeChars(wraps, "{}", 2);
    const std::vector<std::string> expected = {"The first line", "the second", wraps.substr(1)};
    const PdfContent content = readPdf(pdf);
    ASSERT_TRUE(content.ok) << content.error;
    const PrintedLayout layout = layoutOf(content, expected);
    EXPECT_EQ(layout.paragraphs, expected);
    // Three paragraphs on one page have two steps between them; both must exist before they are
    // compared.
    ASSERT_EQ(layout.stepsBetween.size(), 2u);
    EXPECT_NEAR(layout.stepsBetween[0], layout.stepsBetween[1], Tolerance);
    expectPageGeometry(layout);
    // Another program's text, as far as the reader knows.
    expectHeaders(layout, "Clipboard");
}

TEST_F(PrintCommandTest, TheVersesFoundForLoveRunOverSeveralPagesWithinThePrintableArea) {
    ReaderSession s(dir_);
    const std::vector<std::string> found = showFound(s, "love");
    // Enough verses to fill the five pages asked for below, and so to test paragraphs that
    // continue over a page break.
    ASSERT_GE(found.size(), 250u);
    print(s, ed::SourceFound, false, false);

    // One paragraph for each line that Copy puts on the clipboard.
    runExportDialog(s.window(), mw::CmdCopy,
                    [](Dialog& d) { chooseExport(d, ed::SourceFound, false, false); });
    std::vector<std::string> expected;
    for (const std::string& line : splitLines(getClipboardText(nullptr, MaxExportText))) {
        // Print skips blank lines, so they are dropped here too, along with the empty last item
        // that splitLines gives for a text ending in a line break.
        if (!line.empty()) {
            expected.push_back(line);
        }
    }
    // Ties the clipboard to the search: one line for each verse found. Without it, a copy cut
    // short could be compared with a print cut short in the same way.
    ASSERT_EQ(expected.size(), found.size());
    const PdfContent content = readPdf(pdf);
    ASSERT_TRUE(content.ok) << content.error;
    const PrintedLayout layout = layoutOf(content, expected);
    EXPECT_GE(layout.pages, 5);
    EXPECT_EQ(layout.paragraphs, expected);
    expectPageGeometry(layout);
    const std::string title =
        "Search: love (" + std::to_string(found.size()) + " verses) - Authorized Version";
    expectHeaders(layout, title);
    EXPECT_EQ(pdfTitle(pdf), title);
}

// What each source prints under, on every page and as the document's name.
TEST_F(PrintCommandTest, EachPageAndTheDocumentNameWhatWasPrinted) {
    ReaderSession s(dir_);
    const std::string kjv = " - Authorized Version";
    // Runs Copy or Append with the given source, so that a later case can print from the clipboard
    // what the reader put there.
    auto copy = [&](int command, int source) {
        runExportDialog(s.window(), command,
                        [&](Dialog& d) { chooseExport(d, source, false, false); });
    };
    // A selection from the fourth character of verse first to the second of
    // verse last, in the pane as it shows the chapter.
    auto selectVerses = [&](int first, int last) {
        const std::string pane = s.window().controlText(mw::TextPane);
        // Offset in the pane at which a verse's line begins. Each pass steps over one line end, so
        // verse 1 needs none and gives 0. It relies on the pane holding one line for each verse,
        // from verse 1 on.
        auto lineStart = [&](int verse) {
            std::size_t at = 0;
            for (int line = 1; line < verse; ++line) {
                at = pane.find("\r\n", at) + 2;
            }
            return static_cast<int>(at);
        };
        // The first and last verse are selected only in part, yet count as printed:
        // selectVerses(2, 4) in Psalms 23 has to give the title "Psalms 23:2-4".
        s.window().setEditSelection(mw::TextPane, lineStart(first) + 3, lineStart(last) + 1);
    };
    // One print: before brings the window into the wanted state, source is the option chosen, and
    // title is what header and document name must say. An empty title is worked out after before
    // has run. The cases share one session and run in order, so each starts from the state the
    // last one left.
    struct Case {
        const char* name;
        std::function<void()> before;
        int source;
        std::string title;
    } cases[] = {
        {"chapter", [&] { s.goTo("Exodus", 20, 1); }, ed::SourceChapter, "Exodus 20" + kjv},
        {"one verse", [&] { s.goTo("John", 3, 16); }, ed::SourceSelection, "John 3:16" + kjv},
        {"verses",
         [&] {
             s.goTo("Psalms", 23, 1);
             selectVerses(2, 4);
         },
         ed::SourceSelection, "Psalms 23:2-4" + kjv},
        {"verses with words marked",
         [&] {
             showFound(s, "beginning");
             selectVerses(1, 3);
         },
         ed::SourceSelection, "Genesis 1:1-3" + kjv},
        {"nothing selected",
         [&] {
             s.goTo("Psalms", 23, 1);
             // Start and end are equal, so nothing is selected, and the title names the chapter
             // without a verse.
             s.window().setEditSelection(mw::TextPane, 5, 5);
         },
         ed::SourceSelection, "Psalms 23" + kjv},
        {"two words",
         [&] {
             // The second word and the And button have to be set before showFound starts the
             // search. Both stay set for the cases that follow.
             s.window().setControlText(mw::SecondWord, "lamb");
             s.window().checkRadioButton(mw::RadioAnd, mw::RadioAndNot, mw::RadioAnd);
             showFound(s, "blood");
         },
         ed::SourceFound, ""},
        {"the list filled otherwise",
         [&] {
             // The list is filled without a search, so the title has no words to name and gives
             // only the number of verses.
             fillFoundList(s.window(), {"Genesis 1:1", "John 1:1"});
         },
         ed::SourceFound, "Verses Found (2 verses)" + kjv},
        {"copied chapter",
         [&] {
             s.goTo("Ruth", 1, 1);
             // Printed from the clipboard, the text still goes under the passage it was copied
             // from.
             copy(mw::CmdCopy, ed::SourceChapter);
         },
         ed::SourceClipboard, "Ruth 1" + kjv},
        {"appended verses",
         [&] {
             s.goTo("Ruth", 1, 16);
             copy(mw::CmdCopy, ed::SourceSelection);
             s.goTo("Ruth", 1, 17);
             // Append adds to what Copy left, and the title lists both passages in that order,
             // parted by a semicolon.
             copy(mw::CmdAppend, ed::SourceSelection);
         },
         ed::SourceClipboard, "Ruth 1:16" + kjv + "; Ruth 1:17" + kjv},
        {"dictionary",
         [&] {
             s.goTo("Genesis", 17, 9);
             const auto at = static_cast<int>(s.window().controlText(mw::TextPane).find("Abraham"));
             // Selects the seven letters of the name at its first place in the chapter, which is
             // the word the dictionary is then opened for.
             s.window().setEditSelection(mw::TextPane, at, at + 7);
             runModalCommand(s.window(), mw::CmdDictionary, [](Dialog& d) {
                 d.sendCommand(dd::Copy);
                 d.sendCommand(IdCancel);
             });
         },
         ed::SourceClipboard, "Dictionary: ABRAHAM"},
        {"changed since",
         [&] {
             // The copy must come first: the case shows that the title of the copied chapter is
             // given up once the clipboard holds a different text.
             copy(mw::CmdCopy, ed::SourceChapter);
             putClipboardText("other");
         },
         ed::SourceClipboard, "Clipboard"},
    };
    for (Case& c : cases) {
        c.before();
        // Only the case with two words leaves its title empty, since the number of verses is known
        // only after its search.
        if (c.title.empty()) {
            c.title = "Search: blood And lamb (" +
                      std::to_string(s.window().foundReferences().size()) + " verses)" + kjv;
        }
        print(s, c.source, false, false);
        const PdfContent content = readPdf(pdf);
        ASSERT_TRUE(content.ok) << c.name << ": " << content.error;
        // No expected paragraphs are needed, as only the headers and the page count are looked at.
        expectHeaders(layoutOf(content, {}), c.title);
        EXPECT_EQ(pdfTitle(pdf), c.title) << c.name;
        // Without this, a case that printed nothing would read the PDF of the case before it.
        std::filesystem::remove(pdf);
    }
}

// File > Print Preview: the options of Print, then Qt's preview of the pages
// that Print prints, drawn by the same print routine; printing from the
// preview prints them.
TEST_F(PrintCommandTest, PrintPreviewShowsThePagesPrintPrints) {
    ReaderSession s(dir_);
    // A long chapter, so that the comparison of page counts covers more than a page or two.
    s.goTo("Psalms", 119, 1);
    EXPECT_EQ(s.window().menuItemText(mw::CmdPrintPreview), "Print Pre&view...");
    print(s, ed::SourceChapter, false, false);
    const PdfContent printed = readPdf(pdf);
    ASSERT_TRUE(printed.ok) << printed.error;
    ASSERT_GT(printed.pageCount, 3);

    const std::string fromPreview = dir.file("from-preview.pdf");
    // The starting values all differ from the expected ones, so the checks below fail if the
    // timer's function never ran.
    struct {
        std::string caption;
        bool shown = false;
        int pages = 0;
        std::string documentName;
    } seen;
    runExportDialog(s.window(), mw::CmdPrintPreview, [&](Dialog& d) {
        seen.caption = fromQt(d.windowTitle());
        // Set before the options are accepted, because the preview is modal and holds up the code
        // after it. The timer fires inside the preview's own event loop, where it is the active
        // modal widget.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pages, nullptr);
            // Has the pages drawn now, so that the count taken below is that of a finished
            // preview.
            pages->updatePreview();
            seen.shown = preview->isVisible();
            seen.pages = pages->pageCount();
            seen.documentName = preview->printer()->docName().toStdString();
            // The user prints from the preview, to a PDF file.
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            // Format and file name must be set before print() below, which paints to this printer
            // as it then stands.
            preview->printer()->setOutputFileName(QString::fromStdString(fromPreview));
            pages->print();
            // Closes the preview, which ends its event loop and lets the command return.
            preview->reject();
        });
        chooseExport(d, ed::SourceChapter, false, false);
    });
    EXPECT_EQ(seen.caption, "Print Preview");
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.pages, printed.pageCount);
    EXPECT_EQ(seen.documentName, "Psalms 119 - Authorized Version");
    const PdfContent again = readPdf(fromPreview);
    ASSERT_TRUE(again.ok) << again.error;
    const PrintedLayout layout = layoutOf(again, {});
    expectHeaders(layout, "Psalms 119 - Authorized Version");
    EXPECT_EQ(layout.pages, printed.pageCount);
    // Equal page counts alone could hide a difference in content, so the whole text is compared as
    // well.
    EXPECT_EQ(again.allText(), printed.allText());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(s.window().isEnabled());
}

TEST_F(PrintCommandTest, WhileItPrintsOnlyThePrintingDialogTakesInput) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    struct {
        // Each flag starts at the opposite of what is expected, so a timer that never fired cannot
        // pass for a good result.
        bool ran = false, printingIsModal = false, printingEnabled = false;
        bool windowEnabled = true, optionsEnabled = true;
    } seen;
    // Filled in when the options dialog opens, before the choice that starts the print, and read
    // by the timer while the job runs.
    Dialog* options = nullptr;
    AnswerPrintDialog answer([&](PrintDialogRequest& request) {
        // Runs at the first moment the job lets the application take its events.
        QTimer::singleShot(0, [&] {
            Dialog* printing = printingDialog();
            seen.ran = true;
            // The dialog pointer is tested first here and below, so a missing dialog gives false
            // and not a crash.
            seen.printingIsModal = printing && QApplication::activeModalWidget() == printing;
            seen.printingEnabled =
                printing && printing->isEnabled() && printing->button(IdCancel)->isEnabled();
            seen.windowEnabled = s.window().isEnabled();
            seen.optionsEnabled = options->isEnabled();
        });
        // Past setting the timer, the request is answered as in any other print, so a real job
        // runs while the flags are taken.
        return printToPdf(pdf)(request);
    });
    runExportDialog(s.window(), mw::CmdPrint, [&](Dialog& d) {
        options = &d;
        chooseExport(d, ed::SourceChapter, false, false);
    });
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.printingIsModal);
    EXPECT_TRUE(seen.printingEnabled);
    EXPECT_FALSE(seen.windowEnabled);
    EXPECT_FALSE(seen.optionsEnabled);
    EXPECT_TRUE(s.window().isEnabled());
}

TEST_F(PrintCommandTest, CancelInThePrintDialogPrintsNothingAndSaysNothing) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    MessageRecorder messages;
    bool asked = false;
    AnswerPrintDialog answer([&](PrintDialogRequest&) {
        asked = true;
        // The answer of a user who cancels.
        return false;
    });
    runExportDialog(s.window(), mw::CmdPrint,
                    [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, false); });
    // Shows that the command got as far as the print dialog. Without it, a command that did
    // nothing at all would pass the checks below.
    EXPECT_TRUE(asked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(s.window().isEnabled());
}

TEST_F(PrintCommandTest, PrintSetupChoosesThePrinterOfTheNextPrint) {
    ReaderSession s(dir_);
    s.goTo("Genesis", 1, 1);
    const std::string chosen = dir.file("chosen.pdf");
    {
        // The inner block ends this answer before the next one is made, so the setup and the print
        // are each answered by their own.
        AnswerPrintDialog answer([&](PrintDialogRequest& request) {
            EXPECT_TRUE(request.setup);
            return printToPdf(chosen)(request);
        });
        s.window().sendCommand(mw::CmdPrintSetup);
    }
    // Accepts the printer exactly as offered. The print can reach the chosen file only if the
    // setup was kept.
    AnswerPrintDialog answer([](PrintDialogRequest&) { return true; });
    runExportDialog(s.window(), mw::CmdPrint,
                    [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, false); });
    EXPECT_EQ(firstPrinted(chosen), "Genesis 1");
}

TEST_F(PrintCommandTest, AFullListOfVersesFoundPrintsEveryVerseToTheLast) {
    ReaderSession s(dir_);
    // Every third verse from Genesis on: 8000 of them, far past what Copy takes.
    Bible& bible = s.window().getBible();
    RefList refs;
    // All three loops test the size, so the list stops at exactly 8000 in the middle of a chapter
    // and does not run on to the chapter's or book's end.
    for (int book = 1; book <= 66 && refs.size() < 8000; ++book) {
        // chapterCount needs just the book; the chapter is filled in below before verseCount is
        // asked.
        Reference r{static_cast<std::uint8_t>(book), 0, 0};
        for (int c = 1; c <= bible.chapterCount(r) && refs.size() < 8000; ++c) {
            r.chapter = static_cast<std::uint8_t>(c);
            for (int v = 1; v <= bible.verseCount(r) && refs.size() < 8000; v += 3) {
                // Steps of three give verses 1, 4, 7 and so on, each chapter starting again at
                // verse 1.
                refs.push_back({r.book, r.chapter, static_cast<std::uint8_t>(v)});
            }
        }
    }
    ASSERT_EQ(refs.size(), 8000u);
    s.window().fillFoundList(refs);
    MessageRecorder messages;
    print(s, ed::SourceFound, true, false);
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    // pdftotext's plain text, its lines joined by blanks (a thousand pages are
    // too many for the word boxes), the pages' headers taken out and counted.
    const std::string title = "Verses Found (8000 verses) - Authorized Version";
    std::string text;
    std::vector<std::string> pageNumbers;
    {
        FILE* out = popen(("pdftotext -enc Latin1 '" + pdf + "' - 2>/dev/null").c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string line;
        const std::regex number(".*(page [0-9]+ of [0-9]+)$");
        // Handles one finished line. "Verses Found (8000 verses) - Authorized Version page 2 of
        // 900" yields the number "page 2 of 900"; what is left equals the title and is dropped. If
        // title and number come out as two lines, the title is dropped just the same, and the
        // empty rest adds only a blank.
        auto take = [&] {
            std::smatch m;
            if (std::regex_match(line, m, number)) {
                // The match points into line, so its text and length have to be taken before line
                // is changed.
                pageNumbers.push_back(m[1]);
                line = line.substr(0, line.size() - m[1].length());
                stripTrailing(' ', line);
            }
            if (line != title) {
                text += line + " ";
            }
            line.clear();
        };
        // An int, because EOF lies outside the range of characters that fgetc returns.
        for (int c; (c = fgetc(out)) != EOF;) {
            // pdftotext ends each page with a form feed, which must end the line too, or a page's
            // last line would run into the next page's header.
            if (c == '\n' || c == '\f') {
                take();
            } else {
                line += static_cast<char>(c);
            }
        }
        // Takes what follows the last line end; if nothing does, it adds just a blank, which is
        // stripped below.
        take();
        pclose(out);
    }
    ASSERT_GT(pageNumbers.size(), 100u);
    const std::string pages = std::to_string(pageNumbers.size());
    EXPECT_EQ(pageNumbers.front(), "page 1 of " + pages);
    EXPECT_EQ(pageNumbers.back(), "page " + pages + " of " + pages);
    // Line ends and empty lines have left runs of blanks; single ones let a reference be found
    // even where the print wrapped inside it.
    squeezeSpaces(text);
    stripTrailing(' ', text);
    // The check below looks up the last place of the verse's last word and adds the word's length,
    // which must give the end of the text. For a verse ending "and rest", 8 characters with the
    // last blank at 3, the length is 8 - 3 - 1 = 4.
    std::string lastVerse;
    ASSERT_TRUE(bible.getVerse(lastVerse, refs.back()));
    // The last verse, whole, ends the print; the first begins it.
    EXPECT_EQ(text.rfind(lastVerse.substr(lastVerse.rfind(' ') + 1)) + lastVerse.size() -
                  lastVerse.rfind(' ') - 1,
              text.size());
    // The blank after the reference keeps a verse such as 1:1 from being found in 1:10.
    EXPECT_NE(text.find(formatReference(bible, refs.back()) + " "), std::string::npos);
    // rfind from position 0 can match only at the very start, so this asks whether the text begins
    // with the first reference.
    EXPECT_EQ(text.rfind(formatReference(bible, refs.front()) + " ", 0), 0u);
    EXPECT_NE(text.find(formatReference(bible, refs[4000]) + " "), std::string::npos);
}

TEST_F(PrintCommandTest, PrintSetupOffersPrinterAndPageAndItsOkPrintsNothing) {
    ReaderSession s(dir_);
    const std::string chosen = dir.file("setup.pdf");
    MessageRecorder messages;
    runModalCommand(s.window(), mw::CmdPrintSetup, [&](Dialog& d) {
        EXPECT_EQ(fromQt(d.windowTitle()), "Print Setup");
        for (int id : {psd::Printer, psd::Paper, psd::Portrait, psd::Landscape, psd::Top,
                       psd::Bottom, psd::Left, psd::Right}) {
            EXPECT_TRUE(d.control(id) && d.control(id)->isEnabled()) << id;
        }
        // The entry for a PDF file comes last in the list, after whatever printers the machine
        // has, so the test does not depend on them.
        EXPECT_EQ(d.itemText(psd::Printer, d.itemCount(psd::Printer) - 1), PdfFileEntry);
        chooseItem(d, psd::Printer, PdfFileEntry);
        typeText(d, psd::File, chosen);
        chooseItem(d, psd::Paper, "Letter");
        d.checkRadioButton(psd::Portrait, psd::Landscape, psd::Landscape);
        // A margin below 15 mm is refused, and the dialog stays.
        typeText(d, psd::Left, "5");
        d.sendCommand(IdOk);
        // Exactly one message must have come; last() below needs it to exist.
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.last().text, "A margin is a number of millimetres from 15 to 60");
        EXPECT_TRUE(d.isVisible());
        typeText(d, psd::Left, "25");
        d.sendCommand(IdOk);
    });
    // Gives a print job that was wrongly started the chance to show itself before its absence is
    // checked.
    processEvents();
    // Nothing printed: no file, no "Printing" dialog.
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(printingDialog(), nullptr);

    // The next print starts from the printer and page chosen.
    QPageLayout offered;
    QString offeredFile;
    {
        AnswerPrintDialog answer([&](PrintDialogRequest& request) {
            offered = request.printer.pageLayout();
            offeredFile = request.printer.outputFileName();
            // Nothing in the request is changed, so the file printed below shows the settings kept
            // from the setup.
            return true;
        });
        runExportDialog(s.window(), mw::CmdPrint,
                        [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, false); });
    }
    EXPECT_EQ(offeredFile.toStdString(), chosen);
    EXPECT_EQ(offered.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(offered.orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(offered.margins(QPageLayout::Millimeter).left(), 25, 0.5);
    const PdfContent content = readPdf(chosen);
    ASSERT_TRUE(content.ok) << content.error;
    EXPECT_NEAR(content.pageWidth, 792, 1);  // Letter across
    // Letter is 8.5 by 11 inches; at 72 points an inch that is 612 by 792, and landscape puts the
    // longer side across.
    EXPECT_NEAR(content.pageHeight, 612, 1);
    EXPECT_EQ(firstPrinted(chosen), "Genesis 1");
}

// Printed on a page whose margins the print dialog left at nothing.
class PrintMargins : public PrintCommandTest,
                     public ::testing::WithParamInterface<QPageSize::PageSizeId> {};

TEST_P(PrintMargins, KeepFifteenMillimetresClearOnEverySide) {
    ReaderSession s(dir_);
    s.goTo("Psalms", 119, 1);
    AnswerPrintDialog answer([&](PrintDialogRequest& request) {
        request.printer.setOutputFormat(QPrinter::PdfFormat);
        request.printer.setOutputFileName(QString::fromStdString(pdf));
        // The empty QMarginsF sets all four margins to zero, so any clear space in the result was
        // added by the print itself.
        request.printer.setPageLayout(QPageLayout(QPageSize(GetParam()), QPageLayout::Portrait,
                                                  QMarginsF(), QPageLayout::Millimeter));
        return true;
    });
    runExportDialog(s.window(), mw::CmdPrint,
                    [](Dialog& d) { chooseExport(d, ed::SourceChapter, false, false); });
    const PdfContent content = readPdf(pdf);
    ASSERT_TRUE(content.ok) << content.error;
    // With more than one page, at least one page is filled to its end, which puts the lower margin
    // to the test.
    ASSERT_GT(content.pageCount, 1);
    // 15 / 25.4 * 72 is about 42.5 points, so words may begin from about 42.0 on.
    const double margin = 15 / 25.4 * 72 - 0.5;  // points, less rounding
    // Covers all words of the PDF, the page headers included.
    for (const PdfWord& w : content.words) {
        EXPECT_GE(w.xMin, margin) << w.text;
        EXPECT_GE(w.yMin, margin) << w.text;
        EXPECT_LE(w.xMax, content.pageWidth - margin) << w.text;
        EXPECT_LE(w.yMax, content.pageHeight - margin) << w.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, PrintMargins, ::testing::Values(QPageSize::A4, QPageSize::Letter),
                         [](const auto& caseInfo) {
                             // Ends the name of each test with its paper in place of a number.
                             // GoogleTest accepts only letters, digits and underscores here.
                             return caseInfo.param == QPageSize::A4 ? std::string("A4")
                                                                    : std::string("Letter");
                         });

// The print routine in the page's own units, on a surface that records where
// each word goes (every character 10 units wide, lines 50 apart).
TEST(PrintExportText, ParagraphsStartAtTheLeftEdgeWithAGapOf20AndSkipBlankLines) {
    RecordingPrintDevice dc;
    setPageMapping(dc);
    // Both kinds of line end and a blank line after each of the first two paragraphs, in a text
    // short enough that nothing wraps.
    printExportText(dc, "Genesis 1\n\n1 In the\r\n\r\n2 And\n");
    std::vector<std::tuple<int, int, std::string>> placed;
    for (const auto& d : dc.record->words()) {
        placed.emplace_back(d.x, d.y, d.text);
        EXPECT_EQ(d.family, "Times New Roman");
    }
    // A word starts after the one before it and a blank: "Genesis" takes 70 and the blank 10, so
    // "1" stands at 50 + 80 = 130. Each paragraph begins one line and one gap lower, 50 + 20 = 70,
    // which gives 20, 90 and 160; a blank line that took room would push these further down.
    EXPECT_EQ(placed, (std::vector<std::tuple<int, int, std::string>>{{50, 20, "Genesis"},
                                                                      {130, 20, "1"},
                                                                      {50, 90, "1"},
                                                                      {70, 90, "In"},
                                                                      {100, 90, "the"},
                                                                      {50, 160, "2"},
                                                                      {70, 160, "And"}}));
}

}  // namespace
