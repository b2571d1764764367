#pragma once
// What the reader's benchmarks share: the real data set and a window that is
// ready for input.

#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/program_path.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "tests/support/message_recorder.h"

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

// The reader started on the real data set as a user starts it and ready for
// input; null, with the benchmark skipped, when the data set or the version
// needed is not built.
inline std::unique_ptr<ReaderApp> startReader(benchmark::State& state,
                                              const std::string& needs = "kjv") {
    const std::string dir = benchDataDir();
    if (dir.empty() || !std::filesystem::exists(dir + "/" + needs + ".ref")) {
        state.SkipWithError("the real data set (with the version needed) is not built");
        return nullptr;
    }
    setProgramPath(dir + "/velumi");
    auto app = std::make_unique<ReaderApp>(std::vector<std::string>{dir + "/velumi"}, nullptr);
    app->initInstance();
    untilReady(*app->mainWindow());
    return app;
}

// Times the reader started on dir until it is ready for input, once per
// iteration; the closing is not timed.
inline void timeStarts(benchmark::State& state, const std::string& dir) {
    setProgramPath(dir + "/velumi");
    for (auto _ : state) {
        auto app = std::make_unique<ReaderApp>(std::vector<std::string>{dir + "/velumi"}, nullptr);
        app->initInstance();
        QApplication::setActiveWindow(app->mainWindow());
        untilReady(*app->mainWindow());
        state.PauseTiming();
        app.reset();
        settle();
        state.ResumeTiming();
    }
}

// The main of the reader's benchmark programs: offscreen unless told otherwise,
// and every message answered at once (a message box would wait for a click).
inline int benchMain(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication qt(argc, argv);
    // The reader keeps its settings (the passage shown, the zoom) in a scratch
    // directory, never the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    MessageRecorder quiet;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
