// Printing on the real data set: the verses found for "love" printed to a PDF
// file, from OK in the Print dialog until the file is closed.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/reader/bench_reader.h"
#include "common/program_path.h"
#include "platform/printer.h"
#include "reader/dialogs/print_options_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "tests/support/message_recorder.h"

namespace {

void BM_PrintVersesFoundToPdf(benchmark::State& state) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();

    Bible& bible = w.getBible();
    RefList refs;
    bible.searchWords(refs, {"love"}, {}, false);
    w.resetContent(mw::FoundList);
    for (Reference ref : refs) {
        w.insertString(mw::FoundList, -1, formatReference(bible, ref));
    }
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "velumi-print-bench.pdf").string();
    setPrintDialogHook([&pdf](PrintDialogRequest& request) {
        request.printer.setOutputFormat(QPrinter::PdfFormat);
        request.printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });

    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<PrintOptionsDialog>(w);
        dialog->ensureSetUp();
        dialog->checkRadioButton(ed::SourceSelection, ed::SourceClipboard, ed::SourceFound);
        dialog->setChecked(ed::RemoveBraces, false);
        state.ResumeTiming();
        dialog->sendCommand(IdOk);  // returns once the file is closed
        state.PauseTiming();
        dialog.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["verses"] = double(refs.size());
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(pdf));
    setPrintDialogHook({});
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_PrintVersesFoundToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv);
}
