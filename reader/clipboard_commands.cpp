// Copy and Append: the selection, the chapter or the verses found to the clipboard. Filled in with
// the clipboard dialog.

#include "reader/main_window.h"

void MainWindow::copyCommand() {}
void MainWindow::appendCommand() {}
