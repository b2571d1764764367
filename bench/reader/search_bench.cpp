// The word search's speed goals on the real data set: from OK until the list is
// drawn, its rows with their verses, and the first verse found is shown with
// its words marked, for "love" (281 verses) and for "lord" or "god", which
// fills the "Verses Found" list with 8000 entries (goal: 30 ms).

#include <benchmark/benchmark.h>

#include <QEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <string>

#include "bench/reader/bench_reader.h"
#include "common/program_path.h"
#include "platform/dialog_template.h"
#include "platform/text_form.h"
#include "platform/text_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_app.h"

namespace {

// Counts the paints of a widget: the list must be drawn once per search, not per entry.
class PaintCounter final : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

void okUntilShown(benchmark::State& state, const std::string& first, const std::string& second,
                  int expected) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    w.setControlText(mw::FirstWord, first);
    w.setControlText(mw::SecondWord, second);
    PaintCounter counter;
    w.listBox(mw::FoundList)->viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        w.sendCommand(IdOk);
        settle();
    }
    w.listBox(mw::FoundList)->viewport()->removeEventFilter(&counter);
    // The pane draws the word marked; what is copied of the verse holds it in braces.
    const std::string marked = "{" + first + "}";
    const auto* pane = dynamic_cast<const TextPane*>(w.textPane(mw::TextPane));
    if (w.listBox(mw::FoundList)->count() != expected || !pane || pane->marks().isEmpty() ||
        w.paneSelection(1024).find(marked) == std::string::npos) {
        state.SkipWithError("the first verse found was not shown with its word marked");
    }
    // The rows in view were drawn with their verses, a chapter read for each
    // chapter among them.
    if (w.foundVerseTexts().chaptersRead() == 0) {
        state.SkipWithError("the list's rows were not drawn with their verses");
    }
    state.counters["entries"] = w.listBox(mw::FoundList)->count();
    state.counters["row_chapters_read"] = static_cast<double>(w.foundVerseTexts().chaptersRead());
    state.counters["list_paints_per_ok"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}

void BM_OkToFirstVerseOfLove(benchmark::State& state) {
    okUntilShown(state, "love", "", 281);
}
BENCHMARK(BM_OkToFirstVerseOfLove)->Unit(benchmark::kMillisecond);

void BM_OkToFirstVerseOf8000(benchmark::State& state) {
    // Genesis 1:1 names God, not the Lord: the first word marked is "God".
    okUntilShown(state, "God", "lord", 8000);
}
BENCHMARK(BM_OkToFirstVerseOf8000)->Unit(benchmark::kMillisecond);

}  // namespace
