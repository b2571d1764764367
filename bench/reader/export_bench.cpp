// Copy of a full "Verses Found" list of 8000 references: from OK in the Copy
// dialog until the text is on the clipboard, as the user pays it. Copy keeps
// its size limit, so the counters say how many verses went in; BM_VersesText
// (bench_store) builds the text of all 8000, as Print takes it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <algorithm>
#include <string>

#include "bench/reader/found_list_8000.h"
#include "platform/text_form.h"
#include "reader/dialogs/export_dialog.h"

namespace {

void BM_CopyVersesFound8000(benchmark::State& state) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    if (!fillFoundList8000(w)) {
        state.SkipWithError("fewer than 8000 references");
        return;
    }
    for (auto _ : state) {
        CopyDialog dialog(w);
        dialog.ensureSetUp();
        dialog.checkRadioButton(ed::SourceSelection, ed::SourceFound, ed::SourceFound);
        dialog.setChecked(ed::RemoveBraces, false);
        dialog.sendCommand(IdOk);
    }
    const std::string copied = fromQt(QGuiApplication::clipboard()->text());
    state.counters["list"] = static_cast<double>(w.foundReferences().size());
    state.counters["verses_copied"] =
        static_cast<double>(std::count(copied.begin(), copied.end(), '\n'));
    state.counters["chars"] = static_cast<double>(copied.size());
    if (copied.find("{LORD}") == std::string::npos) {
        state.SkipWithError("the copied text holds no marked word");
    }
}
BENCHMARK(BM_CopyVersesFound8000)->Unit(benchmark::kMillisecond);

}  // namespace
