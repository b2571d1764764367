#pragma once
// What the reader's benchmarks share: the real data set and a window that is
// ready for input.

#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "reader/main_window.h"
#include "reader/main_window_ids.h"

// The installed data set the build makes, or "" when it is absent.
inline std::string benchDataDir() {
    const char* env = std::getenv("VELUMI_DATA_DIR");
    const std::string dir = env && *env ? env : VELUMI_DATA_DIR;
    return std::filesystem::exists(dir + "/kjv.ref") ? dir : "";
}

inline void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Runs the events until the set-up's last deferred step gave the phrase field the focus.
inline void untilReady(MainWindow& w) {
    QWidget* phrase = w.control(mw::PhraseField);
    for (int i = 0; i < 100 && QApplication::focusWidget() != phrase; ++i) {
        settle();
    }
}
