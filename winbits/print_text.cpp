/*
 * Creates printer fonts and prints wrapped paragraphs, both measured in logical units, so the
 * device's page mapping must be set first. Paragraphs are chained by passing the nextY of one call
 * as the y of the next; page breaks happen inside printParagraph.
 */
#include "winbits/print_text.h"

#include <cmath>

#include "common/messages.h"
#include "platform/font_faces.h"
#include "platform/print_device.h"
#include "platform/program_end.h"
#include "winbits/print_engine.h"

namespace {

constexpr const char* kModule = "WINBITS\\FONTHELP";
constexpr int kFontCheckLine = 0;

// a * b / c rounded to the nearest, half away from zero.
int mulDiv(int a, int b, int c) {
    return static_cast<int>(std::llround(double(a) * b / c));
}

}  // namespace

std::unique_ptr<QFont> createFont(PrintDevice& dc, const std::string& faceName, int points,
                                  int style) {
    const std::optional<QFont> found = dc.findFace(faceName);
    const int weight = (style & fontstyle::Bold) ? 700 : 400;
    // 72 points make an inch: 10 points at 300 units per inch give 41.67, rounded to 42.
    const int height = mulDiv(points, unitsPerInch(dc), 72);

    auto font = std::make_unique<QFont>(found ? *found : QFont(QStringLiteral("courier")));
    setCellHeight(*font, height);
    font->setWeight(QFont::Weight(weight));
    font->setItalic(style & fontstyle::Italic);
    font->setUnderline(style & fontstyle::Underline);
    return font;
}

int printParagraph(int y, PrintDevice& dc, std::string_view text, const QFont* font, int left,
                   int right, int& nextY) {
    if (font == nullptr) {
        failedCheck("hFont!=NULL", kModule, kFontCheckLine);
    }
    const QFont* previous = dc.selectFont(font);
    const PrintDevice::TextMetrics metrics = dc.textMetrics();
    const int lineHeight = metrics.height + metrics.externalLeading;
    const int bottom = pageBottom(dc);
    const int spaceWidth = dc.textWidth(" ");

    auto newPageIfBelow = [&] {
        // With bottom 3150 and a line height of 50, y = 3099 still prints here and y = 3100 goes
        // to the next page. The font is selected again so the paragraph doesn't rely on it
        // surviving the page change.
        if (y >= bottom - lineHeight) {
            newPage(dc);
            dc.selectFont(font);
            y = PageTop;
        }
    };
    newPageIfBelow();
    int x = left;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view word = text.substr(pos, end - pos);
        const int w = dc.textWidth(word);
        if (!(x + w < right)) {
            x = left;
            y += lineHeight;
            newPageIfBelow();
        }
        dc.textOut(x, y, word);
        x += w;
        // The space is left out of the wrap test above, so it may run past right.
        dc.textOut(x, y, " ");
        x += spaceWidth;
        // After the last word this passes text.size() and ends the loop.
        pos = end + 1;
    }
    dc.selectFont(previous);
    // Empty text still advances by one line. The result may lie too low for another line; the next
    // call then breaks the page.
    nextY = y + lineHeight;
    return 1;
}
