// Printing on the real data set: a full "Verses Found" list of 8000 references
// printed to a PDF file, from OK in the Print dialog until the file is closed.
// The counters give the list's size and the pages printed.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/reader/found_list_8000.h"
#include "common/program_path.h"
#include "platform/printer.h"
#include "reader/dialogs/print_options_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "store/bible.h"
#include "tests/support/message_recorder.h"

namespace {

// The page count of a PDF, from its "/Type /Page" objects; 0 when unreadable.
int pdfPages(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1)) {
        pages += bytes.compare(at, 12, "/Type /Pages") != 0;
    }
    return pages;
}

void BM_PrintVersesFound8000ToPdf(benchmark::State& state) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    if (!fillFoundList8000(w)) {
        state.SkipWithError("fewer than 8000 references");
        return;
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
    state.counters["list"] = double(w.foundReferences().size());
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(pdf));
    state.counters["pages"] = double(pdfPages(pdf));
    setPrintDialogHook({});
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_PrintVersesFound8000ToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv);
}
