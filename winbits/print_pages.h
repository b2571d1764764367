#pragma once
// Pages that say what they are: every page of a headed print begins with a
// header line, the title of what is printed at the left and "page N of M" at
// the right. The content is laid out below the header as it would be on a page
// without one (its first line at y = 20, the same margins); only the page's
// bottom comes nearer. M is known before the first page is drawn: the print
// routine runs once on a device that only counts pages, then once for real.

#include <QFont>
#include <QRect>
#include <functional>
#include <memory>
#include <string>

#include "platform/print_device.h"

class QWidget;

// The header's font, 10-point "Times New Roman" (or what stands for it), and its
// left and right edges, those of the text below it.
inline constexpr int HeadingPoints = 10;
inline constexpr int HeadingLeft = 50;
inline constexpr int HeadingRightMargin = 50;
// Logical units between the header's line and the content's first line (which
// keeps its own y = 20 below that).
inline constexpr int HeadingGap = 20;

// "page 2 of 5".
std::string pageNumberText(int page, int pages);

// A device that passes every call on to inner: the two below change only what
// they must.
class PrintDeviceOver : public PrintDevice {
  public:
    explicit PrintDeviceOver(PrintDevice& inner) : inner_(inner) {}

    int horizontalResolution() const override { return inner_.horizontalResolution(); }
    int verticalResolution() const override { return inner_.verticalResolution(); }
    int verticalSizeMm() const override { return inner_.verticalSizeMm(); }
    void setMapping(QRect window, QRect viewport) override { inner_.setMapping(window, viewport); }
    QPoint deviceToLogical(QPoint device) const override { return inner_.deviceToLogical(device); }
    void setAbortProcedure(std::function<bool()> procedure) override {
        inner_.setAbortProcedure(std::move(procedure));
    }
    bool startDocument(const std::string& name) override { return inner_.startDocument(name); }
    void endPage() override { inner_.endPage(); }
    void endDocument() override { inner_.endDocument(); }
    std::optional<QFont> findFace(const std::string& faceName) const override {
        return inner_.findFace(faceName);
    }
    const QFont* selectFont(const QFont* font) override { return inner_.selectFont(font); }
    TextMetrics textMetrics() const override { return inner_.textMetrics(); }
    int textWidth(std::string_view text) const override { return inner_.textWidth(text); }
    void textOut(int x, int y, std::string_view text) override { inner_.textOut(x, y, text); }

  protected:
    PrintDevice& inner_;
};

// Draws on inner with the header on every page; the pages are counted from 1
// and pages is their number, as the header says it (0 while it is not known).
// The content's logical page begins below the header band: the mapping set on
// this device is passed on moved down by the band, so y = 0 here is the band's
// bottom edge. A page begins with its header when the first text is drawn on
// it; finish() gives an empty print its first page's header.
class HeadedPages final : public PrintDeviceOver {
  public:
    // inner's page mapping must be set (the header's font is sized for it).
    HeadedPages(PrintDevice& inner, std::string title, int pages);
    ~HeadedPages() override;

    // The pages begun so far.
    int pagesBegun() const { return page_; }
    // The band the header takes at the top of each page, in logical units.
    int band() const { return band_; }
    void finish();

    void setMapping(QRect window, QRect viewport) override;
    void endPage() override;
    void textOut(int x, int y, std::string_view text) override;

  private:
    QRect shifted(QRect viewport) const;
    void beginPage();

    std::string title_;
    int pages_;
    std::unique_ptr<QFont> font_;
    int band_ = 0;
    int page_ = 0;
    bool pending_ = true;  // the next text begins a page
    QRect window_;
    QRect viewport_;
};

// Measures as inner does and draws nothing: it counts the pages that something
// is drawn on. The abort procedure set on it runs at the end of every page.
class PageCounter final : public PrintDeviceOver {
  public:
    explicit PageCounter(PrintDevice& inner) : PrintDeviceOver(inner) {}

    int pages() const { return pages_; }

    void setAbortProcedure(std::function<bool()> procedure) override {
        abortProcedure_ = std::move(procedure);
    }
    bool startDocument(const std::string&) override { return true; }
    void endPage() override;
    void endDocument() override {}
    void textOut(int x, int y, std::string_view text) override;

  private:
    std::function<bool()> abortProcedure_;
    int pages_ = 0;
    bool pending_ = true;
};
