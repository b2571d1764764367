// Printer fonts: which installed face a name stands for, the courier fallback,
// the style bits and the size, on paper and in the page's units.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QWidget>

#include "platform/font_faces.h"
#include "platform/printer.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/temp_dir.h"
#include "tests/winbits/print_fixture.h"
#include "tests/winbits/recording_print_device.h"
#include "winbits/print_engine.h"
#include "winbits/print_text.h"

namespace {

TEST(InstalledFace, ANameCountsWhenInstalledOrDeclaredMetricCompatibleSpelledExactly) {
    const struct {
        const char* face;
        std::optional<std::string> family;
    } cases[] = {
        {"Liberation Serif", "Liberation Serif"},
        {"Times New Roman", "Liberation Serif"},  // fonts-liberation2 stands in for it
        {"times new roman", std::nullopt},        // letter case counts
        {"Liberation serif", std::nullopt},
        {"No Such Face", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installedFace(c.face), c.family) << '"' << c.face << '"';
    }
}

TEST(CreateFont, TheFaceOfferedOrCourierWithTheStyleBits) {
    RecordingPrintDevice dc;  // 300 pixels an inch: 299 units
    // The mapping comes before createFont, because the point size is converted to units of the
    // mapped page.
    setPageMapping(dc);
    const struct {
        const char* face;
        int style;
        const char* family;
        bool bold, italic, underline;
    } cases[] = {
        {"Times New Roman", 0, "Times New Roman", false, false, false},
        {"Times New Roman", fontstyle::Bold, "Times New Roman", true, false, false},
        {"Times New Roman", fontstyle::Italic | fontstyle::Underline, "Times New Roman", false,
         true, true},
        {"times new roman", 0, "courier", false, false, false},
        {"Missing Face", fontstyle::Bold | fontstyle::Italic, "courier", true, true, false},
    };
    for (const auto& c : cases) {
        const auto font = createFont(dc, c.face, 12, c.style);
        ASSERT_NE(font, nullptr);
        // A face that is accepted keeps the name asked for, even where another family stands in
        // for it. The fallback changes only the family: the last row still gets its bold and
        // italic bits.
        EXPECT_EQ(font->family().toStdString(), c.family) << c.face;
        EXPECT_EQ(font->weight(), c.bold ? QFont::Bold : QFont::Normal) << c.face;
        EXPECT_EQ(font->italic(), c.italic) << c.face;
        EXPECT_EQ(font->underline(), c.underline) << c.face;
    }
}

TEST(CreateFont, ThePointSizeIsTheHeightOfTheCell) {
    RecordingPrintDevice dc(2400, 3150, 267);
    setPageMapping(dc);
    // 3150 units on 267 mm are 3150 * 25.4 / 267 = 299.66 units an inch, of which the whole part
    // counts. The heights below are computed from 299.
    ASSERT_EQ(unitsPerInch(dc), 299);
    // With this one face on offer, "Missing Face" is sure to take the courier path, so both paths
    // are measured.
    dc.faces = {"Liberation Serif"};
    // 12 points of 299 units an inch: 50 units; 30 points: 125.
    for (auto [points, height] : {std::pair{12, 50}, std::pair{30, 125}}) {
        for (const char* face : {"Liberation Serif", "Missing Face"}) {
            const auto font = createFont(dc, face, points, 0);
            const QFontMetricsF metrics(*font);
            // Ascent and descent together make the cell, so the size asked for must not be taken
            // as the em size, which would give taller cells. The 3 percent allow 1.5 units at
            // height 50 and 3.75 at 125.
            EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, height * 0.03)
                << face << " " << points;
        }
    }
}

// A device on a PDF at the resolution given, on the test page.
std::unique_ptr<PrinterDevice> pdfDevice(const std::string& path, int dpi) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setPageLayout(testPageLayout());
    printer->setResolution(dpi);
    // The device takes over the printer, so it can be used after this function has returned.
    return std::make_unique<PrinterDevice>(std::move(printer));
}

TEST(PrinterLayout, MeasuresInPageUnitsAreTheSameAtEveryResolution) {
    TempDir dir;
    // The defaulted comparison lets a whole set of measures be compared at once below.
    struct Measures {
        int bottom, lineHeight, wordWidth, spaceWidth;
        bool operator==(const Measures&) const = default;
    };
    std::vector<Measures> seen;
    // Line breaks depend on these widths and page breaks on these heights. Were they to change
    // with the resolution, the same text would be laid out differently from printer to printer.
    for (int dpi : {300, 600, 1200}) {
        auto dc = pdfDevice(dir.file("m.pdf"), dpi);
        setPageMapping(*dc);
        const auto font = createFont(*dc, "Times New Roman", 12, 0);
        // The text metrics and widths below are those of the selected font, so it has to be
        // selected first and stay alive until they are read.
        dc->selectFont(font.get());
        const auto metrics = dc->textMetrics();
        // The pixels per inch are whole, so this may differ by one.
        EXPECT_NEAR(unitsPerInch(*dc), 3150 * 25.4 / 267, 1) << dpi;
        seen.push_back({pageBottom(*dc), metrics.height + metrics.externalLeading,
                        dc->textWidth("beginning"), dc->textWidth(" ")});
    }
    // The first entry is checked against the fixed page height; the other two must equal the
    // first, which covers their page bottom as well.
    EXPECT_EQ(seen[0].bottom, 3150);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
}

class PdfFontsTest : public ::testing::Test {
  protected:
    // Prints one line through the complete job, from the answered dialog to the finished PDF, and
    // returns the names of the fonts found in that file. The file is read after printJob has
    // returned, when the document has been ended.
    std::vector<std::string> printIn(const char* face) {
        const std::string pdf = dir.file(std::string(face) + ".pdf");
        AnswerPrintDialog answer(printToPdf(pdf));
        printJob(&window, [face](QWidget*, PrintDevice& dc) {
            const auto font = createFont(dc, face, 12, 0);
            int nextY = 0;
            printParagraph(PageTop, dc, "In the beginning", font.get(), 50, 2350, nextY);
        });
        return pdfFonts(pdf);
    }
    TempDir dir;
    QWidget window;
};

TEST_F(PdfFontsTest, TimesNewRomanComesOutAsTheMetricCompatibleSerif) {
    const auto fonts = printIn("Times New Roman");
    // The count is asserted first because the next line reads element 0.
    ASSERT_EQ(fonts.size(), 1u);
    // The name is searched for within the PDF's font name, since an embedded subset usually
    // carries a prefix and a style may follow.
    EXPECT_NE(fonts[0].find("LiberationSerif"), std::string::npos) << fonts[0];
}

TEST_F(PdfFontsTest, AFaceTheSystemLacksComesOutAsCourier) {
    const auto fonts = printIn("No Such Face");
    ASSERT_EQ(fonts.size(), 1u);
    // fontconfig's courier: Nimbus Mono PS, or Liberation Mono without the URW fonts.
    EXPECT_NE(fonts[0].find("Mono"), std::string::npos) << fonts[0];
}

}  // namespace
