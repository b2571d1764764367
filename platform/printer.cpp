/*
 * Carries a print job from the settings record to drawn text. A QPrinter is built from the stored
 * names and mode, the dialog or the hook changes it, and the result is written back to the record
 * and, if asked for, wrapped in a PrinterDevice. That device keeps one QPainter, which is active
 * from startDocument to endDocument. Mapping and font may be set before the document starts; they
 * are remembered and handed to the painter once it can take them. Pages are opened late, by the
 * first text drawn after endPage.
 */
#include "platform/printer.h"

#include <QAbstractPrintDialog>
#include <QFontMetricsF>
#include <QPrintDialog>
#include <algorithm>
#include <cmath>

#include "platform/font_faces.h"
#include "platform/print_setup_dialog.h"

namespace {

PrintDialogHook& dialogHook() {
    static PrintDialogHook hook;
    return hook;
}

// The format goes first, since the printer name is set for native output alone. An empty file name
// means no printing to a file.
void applyNames(QPrinter& printer, const PrinterNames& names) {
    printer.setOutputFormat(names.format);
    if (names.format == QPrinter::NativeFormat) {
        printer.setPrinterName(names.printerName);
    }
    printer.setOutputFileName(names.outputFile);
}

void applyMode(QPrinter& printer, const PrinterMode& mode) {
    printer.setPageLayout(mode.pageLayout);
    printer.setCopyCount(mode.copies);
    printer.setCollateCopies(mode.collate);
    printer.setColorMode(mode.colorMode);
    printer.setDuplex(mode.duplex);
}

}  // namespace

PrinterNames namesOf(const QPrinter& printer) {
    return {printer.printerName(), printer.outputFormat(), printer.outputFileName()};
}

PrinterMode modeOf(const QPrinter& printer) {
    return {printer.pageLayout(), printer.copyCount(), printer.collateCopies(), printer.colorMode(),
            printer.duplex()};
}

PrintDialogHook setPrintDialogHook(PrintDialogHook hook) {
    // The old hook is moved out before the new one goes in, so a caller can put it back
    // afterwards.
    PrintDialogHook previous = std::move(dialogHook());
    dialogHook() = std::move(hook);
    return previous;
}

std::unique_ptr<QPrinter> recordPrinter(const PrintSettings& settings) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Names come before the mode, so that page, copies and sides are set on the printer already
    // chosen.
    if (settings.deviceNames) {
        applyNames(*printer, *settings.deviceNames);
    }
    if (settings.deviceMode) {
        applyMode(*printer, *settings.deviceMode);
    }
    return printer;
}

bool runPrintDialog(PrintSettings& settings) {
    std::unique_ptr<QPrinter> printer = recordPrinter(settings);
    // Without UseDevModeCopies the record's own count wins over the mode's: a mode with 3 copies
    // and a record with 1 starts the dialog at 1.
    if (!(settings.flags & pd::UseDevModeCopies)) {
        printer->setCopyCount(settings.copies);
    }
    const bool setup = settings.flags & pd::PrintSetup;

    PrintDialogRequest request{*printer, setup, nullptr};
    bool accepted = false;
    if (dialogHook()) {
        accepted = dialogHook()(request);
    } else if (setup) {
        // Printer and page, with an OK that prints nothing.
        PrintSetupDialog dialog(*printer, settings.owner.data());
        accepted = dialog.exec() == QDialog::Accepted;
    } else {
        QPrintDialog dialog(printer.get(), settings.owner.data());
        QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
        if (settings.flags & pd::NoSelection) {
            options &= ~QAbstractPrintDialog::PrintSelection;
        }
        if (settings.flags & pd::NoPageNums) {
            options &= ~QAbstractPrintDialog::PrintPageRange;
        }
        options &= ~QAbstractPrintDialog::PrintCurrentPage;
        dialog.setOptions(options);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // Cancel leaves before the record is touched, so its earlier printer, mode and copies stand.
    if (!accepted) {
        return false;
    }
    // Margins are raised before the mode is read back, so the record and the next print get the
    // corrected layout.
    keepMinimumMargins(*printer);
    settings.deviceNames = namesOf(*printer);
    settings.deviceMode = modeOf(*printer);
    settings.copies = printer->copyCount();
    if ((settings.flags & pd::ReturnDc) && !setup) {
        // A device from the hook takes precedence. Otherwise the printer itself moves into the new
        // device, which must come after names, mode and copies were read from it.
        if (request.device) {
            settings.deviceContext = std::move(request.device);
        } else {
            settings.deviceContext = std::make_unique<PrinterDevice>(std::move(printer));
        }
    }
    return true;
}

std::unique_ptr<PrintDevice> createPrinterDevice(const PrinterNames& names,
                                                 const PrinterMode* mode) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    applyNames(*printer, names);
    if (mode) {
        applyMode(*printer, *mode);
    }
    keepMinimumMargins(*printer);
    // Null tells the caller that Qt does not accept the printer, as with a name the system does
    // not know.
    if (!printer->isValid()) {
        return nullptr;
    }
    return std::make_unique<PrinterDevice>(std::move(printer));
}

QPoint mapDeviceToLogical(QPoint device, QRect window, QRect viewport) {
    if (window.isEmpty() || viewport.isEmpty()) {
        return device;
    }
    auto toLogical = [](int d, int vOrg, int vExt, int wOrg, int wExt) {
        // Scales the distance from the viewport's origin, rounds, then adds the window's origin.
        // With a viewport from 50, 600 wide, and a window from 10, 200 wide, device 350 gives 300
        // * 200 / 600 = 100, plus 10: 110. Using double avoids overflow in the product and keeps
        // the fraction for rounding.
        return static_cast<int>(std::lround(double(d - vOrg) * wExt / vExt)) + wOrg;
    };
    return {toLogical(device.x(), viewport.x(), viewport.width(), window.x(), window.width()),
            toLogical(device.y(), viewport.y(), viewport.height(), window.y(), window.height())};
}

// ---- PrinterDevice ----

PrinterDevice::PrinterDevice(std::unique_ptr<QPrinter> printer)
    : owned_(std::move(printer)), printer_(owned_.get()) {
    // Builds metrics_ at once; textMetrics, textWidth and textOut use it without a null check.
    updateFont();
}

PrinterDevice::PrinterDevice(QPrinter& printer) : printer_(&printer) {
    updateFont();
}

PrinterDevice::~PrinterDevice() {
    // Ends an open document while the printer still exists, whether it is owned or borrowed.
    if (painter_.isActive()) {
        painter_.end();
    }
}

int PrinterDevice::horizontalResolution() const {
    // The width of the page in pixels, despite the name, and not dots per inch.
    return printer_->width();
}

int PrinterDevice::verticalResolution() const {
    return printer_->height();
}

int PrinterDevice::verticalSizeMm() const {
    return printer_->heightMM();
}

void PrinterDevice::setMapping(QRect window, QRect viewport) {
    window_ = window;
    viewport_ = viewport;
    mapped_ = window.width() != 0 && window.height() != 0 && viewport.width() != 0 &&
              viewport.height() != 0;
    // Outside a document applyMapping does nothing and startDocument applies the stored
    // rectangles. The font must follow in either case, because its stretch depends on the ratio of
    // the two scales.
    applyMapping();
    updateFont();
}

void PrinterDevice::applyMapping() {
    if (painter_.isActive() && mapped_) {
        painter_.setWindow(window_);
        painter_.setViewport(viewport_);
    }
}

QPoint PrinterDevice::deviceToLogical(QPoint device) const {
    return mapDeviceToLogical(device, window_, viewport_);
}

void PrinterDevice::setAbortProcedure(std::function<bool()> procedure) {
    abortProcedure_ = std::move(procedure);
}

bool PrinterDevice::startDocument(const std::string& name) {
    printer_->setDocName(QString::fromLatin1(name.data(), qsizetype(name.size())));
    if (!painter_.begin(printer_)) {
        return false;
    }
    // Starting the painter has already opened the first page, so none is pending. It also resets
    // the painter's font and mapping, so both have to be set again.
    pagePending_ = false;
    painterFontCurrent_ = false;
    applyMapping();
    return true;
}

void PrinterDevice::endPage() {
    if (abortProcedure_) {
        // The procedure's result is not used; the call just gives the application its turn.
        abortProcedure_();
    }
    // Records that a page is due without opening it. Outside a document nothing becomes due.
    pagePending_ = painter_.isActive();
}

void PrinterDevice::beginPendingPage() {
    if (pagePending_) {
        pagePending_ = false;
        printer_->newPage();
        applyMapping();
    }
}

void PrinterDevice::endDocument() {
    if (painter_.isActive()) {
        painter_.end();
    }
    pagePending_ = false;
}

std::optional<QFont> PrinterDevice::findFace(const std::string& faceName) const {
    const std::optional<std::string> family = installedFace(faceName);
    if (!family) {
        return std::nullopt;
    }
    QFont font(QString::fromStdString(*family));
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

const QFont* PrinterDevice::selectFont(const QFont* font) {
    // The pointer is kept, not a copy, and a later setMapping reads through it again, so the font
    // must live as long as it is selected. Selecting the same pointer again does not pick up
    // changes made to that font.
    const QFont* previous = selected_;
    if (font != selected_) {
        selected_ = font;
        updateFont();
    }
    return previous;
}

// A font is drawn through the page mapping, which may stretch one axis more than
// the other; the font's width is scaled back so the letters keep their shape on
// paper. Measures are taken without hinting, so the layout in logical units does
// not depend on the printer's resolution.
void PrinterDevice::updateFont() {
    font_ = selected_ ? *selected_ : QFont();
    font_.setHintingPreference(QFont::PreferNoHinting);
    if (mapped_) {
        const double scaleX = double(viewport_.width()) / window_.width();
        const double scaleY = double(viewport_.height()) / window_.height();
        // With a 1000 by 1000 window on a 2000 by 1000 viewport, scaleX is 2 and scaleY is 1, so
        // the stretch is 50: letters are made half as wide and the mapping doubles them back. At
        // 100 the font's own stretch is left as it is.
        const int stretch = qRound(100.0 * scaleY / scaleX);
        if (stretch != 100 && stretch > 0) {
            font_.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    metrics_ = std::make_unique<QFontMetricsF>(font_, printer_);
    // The painter gets the new font at the next textOut, since there may be no active painter now.
    painterFontCurrent_ = false;
}

PrintDevice::TextMetrics PrinterDevice::textMetrics() const {
    return {qRound(metrics_->ascent() + metrics_->descent()),
            std::max(0, qRound(metrics_->leading()))};
}

int PrinterDevice::textWidth(std::string_view text) const {
    // Rounds once for the whole string, so widths of pieces need not add up: 10.4 and 10.4 measure
    // 10 each, while 20.8 together measures 21.
    return qRound(
        metrics_->horizontalAdvance(QString::fromLatin1(text.data(), qsizetype(text.size()))));
}

void PrinterDevice::textOut(int x, int y, std::string_view text) {
    if (abortProcedure_) {
        abortProcedure_();
    }
    // Empty text returns before the pending page is opened, so it cannot cause a new sheet.
    if (!painter_.isActive() || text.empty()) {
        return;
    }
    beginPendingPage();
    if (!painterFontCurrent_) {
        painter_.setFont(font_);
        painterFontCurrent_ = true;
    }
    // drawText places the baseline, so the ascent is added to the top of the cell: y 100 with an
    // ascent of 12.5 draws at 112.5.
    painter_.drawText(QPointF(x, y + metrics_->ascent()),
                      QString::fromLatin1(text.data(), qsizetype(text.size())));
}
