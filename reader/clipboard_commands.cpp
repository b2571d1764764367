// Copy and Append: the selection, the chapter or the verses found to the clipboard.

#include "reader/dialogs/export_dialog.h"
#include "reader/main_window.h"

void MainWindow::copyCommand() {
    CopyDialog dialog(*this);
    dialog.exec();
}

void MainWindow::appendCommand() {
    AppendDialog dialog(*this);
    dialog.exec();
}
