/*
 * Shows the caller's document in Qt's preview on a printer built afresh from the settings, which
 * are left unchanged.
 */
#include "platform/print_preview.h"

#include <QPrintPreviewDialog>

#include "platform/print_setup_dialog.h"

void runPrintPreview(const PrintSettings& settings, const DocumentPainter& paint) {
    std::unique_ptr<QPrinter> printer = recordPrinter(settings);
    keepMinimumMargins(*printer);
    QPrintPreviewDialog dialog(printer.get(), settings.owner.data());
    dialog.setObjectName(QStringLiteral("printPreview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* shown) {
                         // The device borrows the dialog's printer, and its destructor ends a
                         // document the painter left open.
                         PrinterDevice dc(*shown);
                         paint(dc);
                     });
    dialog.exec();
}
