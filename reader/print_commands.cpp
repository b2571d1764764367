// Printing the selection, the chapter, the verses found or the clipboard's text,
// and the printer set-up.

#include "reader/dialogs/print_options_dialog.h"
#include "reader/main_window.h"
#include "winbits/print_engine.h"

void MainWindow::printCommand() {
    PrintOptionsDialog dialog(*this);
    dialog.exec();
}

void MainWindow::printSetupCommand() {
    printSetup(this);
}
