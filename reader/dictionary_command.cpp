// The dictionary window, opened by its menu item, Ctrl+E or a double-click in the text pane. Filled
// in with the dictionary window.

#include "reader/main_window.h"

void MainWindow::dictionaryCommand() {}
