#pragma once
// The printer set-up: which printer (or a PDF file), the paper, its
// orientation and the margins, set on a QPrinter that the next print starts
// from. OK prints nothing. Margins below MinimumMarginMm are refused: printed
// pages keep at least that much paper clear on every side.

#include "platform/dialog.h"

class QPrinter;

// The least margin of a printed page, on every side.
inline constexpr double MinimumMarginMm = 15;
// The greatest margin the set-up takes.
inline constexpr double MaximumMarginMm = 60;

namespace psd {
inline constexpr int Printer = 101;
inline constexpr int File = 102;
inline constexpr int Paper = 103;
inline constexpr int Portrait = 104;
inline constexpr int Landscape = 105;
inline constexpr int Top = 106;
inline constexpr int Bottom = 107;
inline constexpr int Left = 108;
inline constexpr int Right = 109;
}  // namespace psd

// The entry of the printer list that prints to a PDF file.
inline constexpr const char* PdfFileEntry = "Print to File (PDF)";

class PrintSetupDialog final : public Dialog {
  public:
    // Shows printer's choice; OK sets the choice on printer.
    PrintSetupDialog(QPrinter& printer, QWidget* owner);

  protected:
    void setupWindow() override;
    void command(int id) override;
    void notify(int id, Notify code) override;

  private:
    bool applyChoice();
    QPrinter& printer_;
};

// Raises each margin of printer's page below MinimumMarginMm to it.
void keepMinimumMargins(QPrinter& printer);
