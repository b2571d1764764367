// Printing the selection, the chapter, the verses found or the clipboard's text,
// and the printer set-up.

#include "reader/main_window.h"
#include "winbits/print_engine.h"

void MainWindow::printCommand() {}

void MainWindow::printSetupCommand() {
    printSetup(this);
}
