/*
 * Lets the user choose printer, paper, orientation and margins, and stores the choice on the
 * caller's QPrinter. The controls are laid out by setupTemplate and filled from the printer in
 * setupWindow; OK then goes through command to applyChoice, which checks the fields before it
 * stores them. The dialog holds the QPrinter by reference, so it must outlive the dialog.
 * keepMinimumMargins works without the dialog, on any QPrinter.
 */
#include "platform/print_setup_dialog.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/messages.h"
#include "platform/message_box.h"
#include "platform/text_form.h"

namespace {

// The order of Papers is the order of the paper list: setupWindow adds the names in it, and
// applyChoice takes the selected position as an index into it.
struct Paper {
    const char* name;
    QPageSize::PageSizeId id;
};
constexpr Paper Papers[] = {
    {"A4", QPageSize::A4},
    {"Letter", QPageSize::Letter},
    {"Legal", QPageSize::Legal},
    {"A5", QPageSize::A5},
    {"A3", QPageSize::A3},
    {"B5", QPageSize::B5},
    {"Executive", QPageSize::Executive},
};

DialogTemplate setupTemplate() {
    using K = ControlKind;
    DialogTemplate t;
    t.name = "printsetup";
    t.caption = "Print Setup";
    t.w = 236;
    t.h = 150;
    t.controls = {
        {K::LabelRight, IdStatic, "&Printer:", 6, 9, 44, 8},
        {K::ComboDropList, psd::Printer, "", 54, 7, 176, 120, cs::VScroll},
        {K::LabelRight, IdStatic, "&File:", 6, 25, 44, 8},
        {K::Edit, psd::File, "", 54, 23, 176, 12, cs::HScroll},
        {K::LabelRight, IdStatic, "Pape&r:", 6, 43, 44, 8},
        {K::ComboDropList, psd::Paper, "", 54, 41, 80, 120},
        {K::GroupBox, IdStatic, " Orientation ", 6, 58, 100, 40},
        {K::RadioButton, psd::Portrait, "P&ortrait", 14, 70, 84, 10, cs::Group},
        {K::RadioButton, psd::Landscape, "&Landscape", 14, 82, 84, 10},
        {K::GroupBox, IdStatic, " Margins (mm) ", 112, 58, 118, 58},
        {K::LabelRight, IdStatic, "&Top:", 116, 71, 26, 8},
        {K::Edit, psd::Top, "", 144, 69, 24, 12, cs::Group},
        {K::LabelRight, IdStatic, "&Bottom:", 170, 71, 28, 8},
        {K::Edit, psd::Bottom, "", 200, 69, 24, 12},
        {K::LabelRight, IdStatic, "L&eft:", 116, 91, 26, 8},
        {K::Edit, psd::Left, "", 144, 89, 24, 12},
        {K::LabelRight, IdStatic, "R&ight:", 170, 91, 28, 8},
        {K::Edit, psd::Right, "", 200, 89, 24, 12},
        {K::DefPushButton, IdOk, "", 122, 128, 50, 14, cs::Group},
        {K::PushButton, IdCancel, "", 180, 128, 50, 14},
    };
    return t;
}

std::string millimetres(double mm) {
    // Adding a half before the cast rounds to the nearest whole millimetre: 16.6 becomes 17. This
    // holds for positive values, and the margins passed in are at least MinimumMarginMm.
    return std::to_string(static_cast<int>(mm + 0.5));
}

}  // namespace

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, QWidget* owner)
    : Dialog(setupTemplate(), owner), printer_(printer) {}

void PrintSetupDialog::setupWindow() {
    resetContent(psd::Printer);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    for (const QString& name : printers) {
        addString(psd::Printer, fromQt(name));
    }
    // Added after the printers, so a printer has the same index here as in printers, and this
    // entry is found at itemCount - 1.
    addString(psd::Printer, PdfFileEntry);
    // With no printer installed, printing to a file is the only choice left.
    const bool toFile = printer_.outputFormat() == QPrinter::PdfFormat || printers.isEmpty();
    const int printerIndex = printers.indexOf(printer_.printerName());
    setCurrentSelection(psd::Printer,
                        toFile || printerIndex < 0 ? itemCount(psd::Printer) - 1 : printerIndex);
    setControlText(psd::File, fromQt(printer_.outputFileName()));
    enableControl(psd::File, toFile);

    const QPageLayout layout = printer_.pageLayout();
    resetContent(psd::Paper);
    // A page size that is not in Papers leaves this at 0, so A4 is selected.
    int paper = 0;
    for (std::size_t i = 0; i < std::size(Papers); ++i) {
        addString(psd::Paper, Papers[i].name);
        if (layout.pageSize().id() == Papers[i].id) {
            paper = static_cast<int>(i);
        }
    }
    setCurrentSelection(psd::Paper, paper);
    checkRadioButton(
        psd::Portrait, psd::Landscape,
        layout.orientation() == QPageLayout::Landscape ? psd::Landscape : psd::Portrait);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // Margins below the minimum are shown already raised, so that OK on untouched fields does not
    // refuse them: a printer set to 5 mm shows 15.
    setControlText(psd::Top, millimetres(std::max(margins.top(), MinimumMarginMm)));
    setControlText(psd::Bottom, millimetres(std::max(margins.bottom(), MinimumMarginMm)));
    setControlText(psd::Left, millimetres(std::max(margins.left(), MinimumMarginMm)));
    setControlText(psd::Right, millimetres(std::max(margins.right(), MinimumMarginMm)));
}

void PrintSetupDialog::notify(int id, Notify code) {
    if (id == psd::Printer && code == Notify::SelChange) {
        // The field is enabled by comparing the entry's text, the same test applyChoice uses to
        // choose PDF output.
        enableControl(psd::File, controlText(psd::Printer) == PdfFileEntry);
    }
    Dialog::notify(id, code);
}

void PrintSetupDialog::command(int id) {
    // When the choice is refused, the base class does not get to see the OK, and the user can
    // correct the field.
    if (id == IdOk && !applyChoice()) {
        return;
    }
    Dialog::command(id);
}

// Both checks, margins and file name, come before the first change to printer_, so a refused
// choice leaves the printer as it was.
bool PrintSetupDialog::applyChoice() {
    double margin[4] = {};
    // Left, top, right, bottom is the order QMarginsF takes them in below.
    const int fields[4] = {psd::Left, psd::Top, psd::Right, psd::Bottom};
    for (int i = 0; i < 4; ++i) {
        const std::string text = controlText(fields[i]);
        char* end = nullptr;
        margin[i] = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so "20mm" ends at the m and is
        // refused. Empty text ends at its terminator too and so has its own test. The limits
        // themselves, 15 and 60, are accepted.
        if (text.empty() || *end != '\0' || margin[i] < MinimumMarginMm ||
            margin[i] > MaximumMarginMm) {
            showMessage(messageOwner(this), MessageCaption, mb::Ok,
                        "A margin is a number of millimetres from %d to %d",
                        static_cast<int>(MinimumMarginMm), static_cast<int>(MaximumMarginMm));
            // The loop ends at the first bad margin, and the focus shows the user which one it
            // was.
            if (QWidget* field = control(fields[i])) {
                field->setFocus(Qt::OtherFocusReason);
            }
            return false;
        }
    }
    const std::string file = controlText(psd::File);
    if (controlText(psd::Printer) == PdfFileEntry) {
        if (file.empty()) {
            showMessage(messageOwner(this), MessageCaption, mb::Ok,
                        "Name the PDF file to print to");
            if (QWidget* field = control(psd::File)) {
                field->setFocus(Qt::OtherFocusReason);
            }
            return false;
        }
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(toQt(file));
    } else {
        // Switching a QPrinter to NativeFormat selects the default printer, so the chosen name has
        // to be set after the format.
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(toQt(controlText(psd::Printer)));
    }
    // A negative selection, meaning none, falls back to the first paper rather than indexing
    // before the table.
    const int paper = std::max(0, currentSelection(psd::Paper));
    printer_.setPageLayout(QPageLayout(
        QPageSize(Papers[paper].id),
        isChecked(psd::Landscape) ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(margin[0], margin[1], margin[2], margin[3]), QPageLayout::Millimeter));
    return true;
}

void keepMinimumMargins(QPrinter& printer) {
    QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    // Each side is raised on its own: 5, 20, 10 and 20 mm become 15, 20, 15 and 20.
    const QMarginsF kept(std::max(m.left(), MinimumMarginMm), std::max(m.top(), MinimumMarginMm),
                         std::max(m.right(), MinimumMarginMm),
                         std::max(m.bottom(), MinimumMarginMm));
    if (kept != m) {
        // setMargins reads its values in the layout's current units, and kept is in millimetres.
        layout.setUnits(QPageLayout::Millimeter);
        // QPageLayout refuses margins below its own minimum; with that cleared, it cannot stand in
        // the way of kept.
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(kept);
        printer.setPageLayout(layout);
    }
}
