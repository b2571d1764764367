/*
 * Passes a print routine's drawing through wrapping devices, one that only counts pages and one
 * that puts a header on each page. In both, endPage just marks a new page as pending and the next
 * text begins it, so a final endPage adds no page. HeadedPages needs setMapping before the first
 * text, since drawing the header switches between the given viewport and the lowered one.
 */
#include "winbits/print_pages.h"

#include <cmath>

#include "winbits/print_engine.h"
#include "winbits/print_text.h"

namespace {

constexpr const char* HeadingFace = "Times New Roman";
constexpr std::string_view Ellipsis = "...";

// text cut at its end, with "...", to at most width units in dc's font.
std::string fitted(const PrintDevice& dc, const std::string& text, int width) {
    if (dc.textWidth(text) <= width) {
        return text;
    }
    std::string cut = text;
    // The dots are measured together with the text. Once cut is empty they are returned alone,
    // even if wider than width.
    while (!cut.empty() && dc.textWidth(cut + std::string(Ellipsis)) > width) {
        cut.pop_back();
    }
    while (!cut.empty() && cut.back() == ' ') {
        cut.pop_back();
    }
    return cut + std::string(Ellipsis);
}

}  // namespace

std::string pageNumberText(int page, int pages) {
    return "page " + std::to_string(page) + " of " + std::to_string(pages);
}

HeadedPages::HeadedPages(PrintDevice& inner, std::string title, int pages)
    : PrintDeviceOver(inner), title_(std::move(title)), pages_(pages) {
    font_ = createFont(inner_, HeadingFace, HeadingPoints, 0);
    const QFont* previous = inner_.selectFont(font_.get());
    const TextMetrics metrics = inner_.textMetrics();
    inner_.selectFont(previous);
    band_ = PageTop + metrics.height + metrics.externalLeading + HeadingGap;
}

HeadedPages::~HeadedPages() = default;

QRect HeadedPages::shifted(QRect viewport) const {
    if (window_.height() == 0) {
        return viewport;
    }
    // Turns the band from logical units into device pixels: a band of 100 in a window 3150 high
    // over 6300 pixels moves the viewport down by 200.
    const int down =
        static_cast<int>(std::lround(double(band_) * viewport.height() / window_.height()));
    return viewport.translated(0, down);
}

void HeadedPages::setMapping(QRect window, QRect viewport) {
    window_ = window;
    viewport_ = viewport;
    inner_.setMapping(window, shifted(viewport));
}

void HeadedPages::endPage() {
    inner_.endPage();
    pending_ = true;
}

void HeadedPages::textOut(int x, int y, std::string_view text) {
    if (pending_) {
        beginPage();
    }
    inner_.textOut(x, y, text);
}

void HeadedPages::finish() {
    // No text was drawn, so the page is begun here; the counting pass then yields 1 and the header
    // reads "page 1 of 1".
    if (page_ == 0) {
        beginPage();
    }
}

// The header is drawn in the page's own units, above the content's.
void HeadedPages::beginPage() {
    pending_ = false;
    ++page_;
    inner_.setMapping(window_, viewport_);
    const QFont* previous = inner_.selectFont(font_.get());
    const int right = PageWidth - HeadingRightMargin;
    const std::string number = pageNumberText(page_, pages_);
    const int numberWidth = inner_.textWidth(number);
    const int gap = inner_.textWidth("    ");
    inner_.textOut(HeadingLeft, PageTop,
                   fitted(inner_, title_, right - HeadingLeft - numberWidth - gap));
    inner_.textOut(right - numberWidth, PageTop, number);
    inner_.selectFont(previous);
    inner_.setMapping(window_, shifted(viewport_));
}

void PageCounter::endPage() {
    pending_ = true;
    // The answer is dropped: the call lets a Cancel be noticed, and the print routine asks
    // printAborted itself.
    if (abortProcedure_) {
        abortProcedure_();
    }
}

void PageCounter::textOut(int, int, std::string_view) {
    if (pending_) {
        pending_ = false;
        ++pages_;
    }
}
