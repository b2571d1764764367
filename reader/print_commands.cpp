// Printing the selection, the chapter or the verses found, and the printer set-up. Filled in with
// the print dialog.

#include "reader/main_window.h"

void MainWindow::printCommand() {}
void MainWindow::printSetupCommand() {}
