// Copy of the "Verses Found" text for a result of 8000 references, spread over
// the whole Bible so that the verses come from many chapters: from OK in the
// Copy dialog until the text is on the clipboard.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <string>

#include "bench/reader/bench_reader.h"
#include "common/program_path.h"
#include "platform/text_form.h"
#include "reader/dialogs/export_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"
#include "store/bible.h"
#include "store/reference_text.h"

namespace {

// Every third verse of the version, until there are 8000.
void fillFoundList(MainWindow& w) {
    Bible& bible = w.getBible();
    w.resetContent(mw::FoundList);
    int n = 0;
    for (int book = bible.firstBook(); book <= bible.lastBook(); ++book) {
        const Reference b{static_cast<std::uint8_t>(book), 1, 0};
        for (int chapter = 1; chapter <= bible.chapterCount(b); ++chapter) {
            const Reference c{b.book, static_cast<std::uint8_t>(chapter), 0};
            for (int verse = 1; verse <= bible.verseCount(c); ++verse) {
                if (n++ % 3 == 0 && w.itemCount(mw::FoundList) < MaxReference) {
                    w.insertString(mw::FoundList, -1,
                                   formatReference(bible, {c.book, c.chapter,
                                                           static_cast<std::uint8_t>(verse)}));
                }
            }
        }
    }
}

void BM_CopyVersesFound8000(benchmark::State& state) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    // A search first, so that its words are marked in every verse copied.
    w.lineEdit(mw::FirstWord)->setText("lord");
    w.sendCommand(IdOk);
    settle();
    fillFoundList(w);
    if (w.itemCount(mw::FoundList) != MaxReference) {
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
    state.counters["chars"] = static_cast<double>(copied.size());
    if (copied.find("{LORD}") == std::string::npos) {
        state.SkipWithError("the copied text holds no marked word");
    }
}
BENCHMARK(BM_CopyVersesFound8000)->Unit(benchmark::kMillisecond);

}  // namespace
