#pragma once
// The printer's drawing surface as the print engine sees it: the device's
// capabilities, an anisotropic mapping of a logical window onto the device, the
// document and page steps, fonts and text. PrinterDevice (printer.h) draws on a
// QPrinter; tests hand in surfaces that record what is drawn.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A device point in the logical units of window mapped onto viewport, rounded to
// the nearest; the point itself when the mapping is empty.
QPoint mapDeviceToLogical(QPoint device, QRect window, QRect viewport);

class PrintDevice {
  public:
    virtual ~PrintDevice() = default;

    // ---- capabilities ----
    // The printable area: width and height in device pixels, height in millimetres.
    virtual int horizontalResolution() const = 0;
    virtual int verticalResolution() const = 0;
    virtual int verticalSizeMm() const = 0;

    // ---- mapping ----
    // Logical window onto the device viewport, each axis scaled on its own. It
    // holds for the rest of the document or until set again.
    virtual void setMapping(QRect window, QRect viewport) = 0;
    // A device point in logical units, rounded to the nearest.
    virtual QPoint deviceToLogical(QPoint device) const = 0;

    // ---- document ----
    // Called while the device works, so the application can take its events;
    // an empty function: none.
    virtual void setAbortProcedure(std::function<bool()> procedure) = 0;
    // False when the document could not be started.
    virtual bool startDocument(const std::string& name) = 0;
    // Ends the current page; drawing after it goes to a new page.
    virtual void endPage() = 0;
    virtual void endDocument() = 0;

    // ---- fonts and text (texts are Latin-1) ----
    // The description of the font that the device offers under faceName (the
    // comparison is exact and case-sensitive), or nothing.
    virtual std::optional<QFont> findFace(const std::string& faceName) const = 0;
    // Selects font (null: the device's default) and returns the one selected before.
    virtual const QFont* selectFont(const QFont* font) = 0;
    struct TextMetrics {
        int height = 0;  // ascent plus descent
        int externalLeading = 0;
    };
    virtual TextMetrics textMetrics() const = 0;
    virtual int textWidth(std::string_view text) const = 0;
    // Draws text in the selected font with the top of its cell at (x, y).
    virtual void textOut(int x, int y, std::string_view text) = 0;
};
