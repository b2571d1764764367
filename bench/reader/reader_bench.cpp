// The reader's speed goals on the real data set: from start until the main
// window is shown and ready for input, from OK until Psalm 119 is shown with its
// verse selected, and a switch from the Authorized Version to Darby while
// Psalm 119 is shown, until the chapter stands in the new version.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/reader/bench_reader.h"
#include "common/program_path.h"
#include "platform/dialog_template.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "store/bible.h"
#include "tests/support/message_recorder.h"

namespace {

void choose(MainWindow& w, int id, const QString& text) {
    QComboBox* box = w.comboBox(id);
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void BM_StartUntilReady(benchmark::State& state) {
    const std::string dir = benchDataDir();
    if (dir.empty()) {
        state.SkipWithError("the real data set is not built");
        return;
    }
    timeStarts(state, dir);
}
BENCHMARK(BM_StartUntilReady)->Unit(benchmark::kMillisecond);

void BM_OkToPsalm119(benchmark::State& state) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    choose(w, mw::BookBox, "Psalms");
    choose(w, mw::ChapterBox, "119");
    choose(w, mw::VerseBox, "176");
    for (auto _ : state) {
        w.sendCommand(IdOk);
        settle();
    }
    Reference shown;
    if (!w.getCurrentReference(shown) || shown.chapter != 119 || shown.verse != 176) {
        state.SkipWithError("Psalm 119:176 was not shown");
    }
}
BENCHMARK(BM_OkToPsalm119)->Unit(benchmark::kMillisecond);

void BM_SwitchKjvToDarbyOnPsalm119(benchmark::State& state) {
    const auto app = startReader(state, "darby");
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    choose(w, mw::BookBox, "Psalms");
    choose(w, mw::ChapterBox, "119");
    choose(w, mw::VerseBox, "105");
    w.sendCommand(IdOk);
    settle();
    for (auto _ : state) {
        w.sendCommand(mw::CmdDarby);
        settle();
        state.PauseTiming();
        w.sendCommand(mw::CmdKjv);
        settle();
        state.ResumeTiming();
    }
    Reference shown;
    if (!w.getCurrentReference(shown) || shown.chapter != 119 || shown.verse != 105 ||
        w.getBible().displayName() != "Authorized Version") {
        state.SkipWithError("Psalm 119:105 was not shown again");
    }
}
BENCHMARK(BM_SwitchKjvToDarbyOnPsalm119)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv);
}
