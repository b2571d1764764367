#pragma once
// The Print command's options dialog: the export options with one more source,
// the clipboard's text, and printing the export text as one paragraph per line.

#include <string>

#include "reader/dialogs/export_dialog.h"

class ReaderWindow;
class PrintDevice;

// OK builds the export text as Copy does and prints it on the printer the user
// picks, or, for the print preview (caption "Print Preview"), shows the pages
// it would print; "C&lipboard" is offered only once the reader has copied
// something.
class PrintOptionsDialog final : public ExportDialog {
  public:
    enum Purpose { Print, Preview };
    explicit PrintOptionsDialog(ReaderWindow& parent, Purpose purpose = Print);

  protected:
    void setupWindow() override;
    void command(int id) override;

  private:
    Purpose purpose_;
};

// Prints text on dc from y = 20 in 12-point "Times New Roman": every line of it
// (cut at each CR and LF; blank lines print nothing and take no room) is a
// paragraph between x = 50 and the page width less 50, followed by a gap of 20.
// Stops after the paragraph during which the user pressed Cancel.
void printExportText(PrintDevice& dc, const std::string& text);
