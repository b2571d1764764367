// The Topics menu: the user's own topics and their verses. Filled in with the topic dialogs.

#include "reader/main_window.h"

void MainWindow::topicCommand(int /*id*/) {}
