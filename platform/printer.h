#pragma once
// Printing through Qt: the print dialog over a settings record kept by its
// caller, the printer it chose, and a PrintDevice that draws on that printer.
// Tests answer the print dialog through a hook instead of showing it.

#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/print_device.h"

class QWidget;

// Which printer: the printer's name, or a file with its format ("device names").
struct PrinterNames {
    QString printerName;
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString outputFile;
};

// How it prints: page, copies, colour, sides ("device mode").
struct PrinterMode {
    QPageLayout pageLayout;
    int copies = 1;
    bool collate = true;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

PrinterNames namesOf(const QPrinter& printer);
PrinterMode modeOf(const QPrinter& printer);

// Flags of the settings record.
namespace pd {
inline constexpr unsigned NoSelection = 0x4;
inline constexpr unsigned NoPageNums = 0x8;
inline constexpr unsigned PrintSetup = 0x40;
inline constexpr unsigned ReturnDc = 0x100;
inline constexpr unsigned UseDevModeCopies = 0x40000;
}  // namespace pd

// The record the print dialog works on. The dialog starts from the printer and
// mode it holds (the system's default printer when it holds none) and leaves the
// user's choice in it; with ReturnDc it also hands back a device for that
// printer.
struct PrintSettings {
    QPointer<QWidget> owner;
    unsigned flags = 0;
    int copies = 1;
    std::optional<PrinterNames> deviceNames;
    std::optional<PrinterMode> deviceMode;
    std::unique_ptr<PrintDevice> deviceContext;
};

// A printer set to the record's printer and mode (the system's default
// printer when it holds none).
std::unique_ptr<QPrinter> recordPrinter(const PrintSettings& settings);

// Shows the print dialog (the printer set-up when flags hold PrintSetup; no
// device is handed back then). True when the user chose OK.
bool runPrintDialog(PrintSettings& settings);

// What a print dialog hook is asked: the printer the dialog would show, already
// set to the record's choice, and whether this is the printer set-up. The hook
// may change the printer as the user would and may put a device of its own in
// device, which is then handed back in place of one for the printer.
struct PrintDialogRequest {
    QPrinter& printer;
    bool setup = false;
    std::unique_ptr<PrintDevice> device;
};
// Returns true for OK, false for Cancel.
using PrintDialogHook = std::function<bool(PrintDialogRequest& request)>;
// Installs the hook (empty: the real dialog again); returns the one before.
PrintDialogHook setPrintDialogHook(PrintDialogHook hook);

// A device for the printer named, with mode when given.
std::unique_ptr<PrintDevice> createPrinterDevice(const PrinterNames& names,
                                                 const PrinterMode* mode);

// Draws on a QPrinter. A page ended with endPage begins when something is drawn
// next, so the last endPage of a document adds no blank page. Fonts keep their
// shape on the device when the two axes are scaled differently.
class PrinterDevice final : public PrintDevice {
  public:
    explicit PrinterDevice(std::unique_ptr<QPrinter> printer);
    // On a printer that another owns (the print preview's), for as long as it lives.
    explicit PrinterDevice(QPrinter& printer);
    ~PrinterDevice() override;

    QPrinter& printer() { return *printer_; }

    int horizontalResolution() const override;
    int verticalResolution() const override;
    int verticalSizeMm() const override;
    void setMapping(QRect window, QRect viewport) override;
    QPoint deviceToLogical(QPoint device) const override;
    void setAbortProcedure(std::function<bool()> procedure) override;
    bool startDocument(const std::string& name) override;
    void endPage() override;
    void endDocument() override;
    std::optional<QFont> findFace(const std::string& faceName) const override;
    const QFont* selectFont(const QFont* font) override;
    TextMetrics textMetrics() const override;
    int textWidth(std::string_view text) const override;
    void textOut(int x, int y, std::string_view text) override;

  private:
    void applyMapping();
    void updateFont();
    void beginPendingPage();

    std::unique_ptr<QPrinter> owned_;
    QPrinter* printer_;
    QPainter painter_;
    std::function<bool()> abortProcedure_;
    QRect window_;
    QRect viewport_;
    bool mapped_ = false;
    bool pagePending_ = false;
    const QFont* selected_ = nullptr;
    QFont font_;  // the selected font as drawn, its width fitted to the mapping
    std::unique_ptr<QFontMetricsF> metrics_;
    bool painterFontCurrent_ = false;
};
