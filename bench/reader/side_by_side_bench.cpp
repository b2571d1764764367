// View > Side by Side: a chapter pair drawn, from the step to the chapter
// until both columns are laid out and painted, in a 1366-pixel window, for
// chapters of every size: Matthew 1 beside Weymouth, Psalm 119 (176 verses)
// beside Darby, and Psalm 23 beside the commentary. The goal is 30 ms a pair.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBrowser>
#include <string>

#include "bench/reader/bench_reader.h"
#include "reader/side_pane.h"

namespace {

void BM_SideBySideDrawsAChapterPair(benchmark::State& state, const char* beside, Reference first,
                                    Reference second) {
    const auto app = startReader(state, beside);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    w.showNormal();
    settle();
    // The window as on a 1366-pixel screen, once the window system has given that size.
    const QSize size(1366, 740);
    w.resize(size);
    for (int i = 0; i < 100 && w.size() != size; ++i) {
        QTest::qWait(10);
    }
    settle();
    w.showChapter(first);
    w.sendCommand(mw::CmdSideBySide);
    SidePane* pane = w.sidePane();
    settle();
    if (!pane || !pane->isOpen() || !pane->choose(beside) || pane->isNarrow()) {
        state.SkipWithError("Side by Side did not open");
        return;
    }
    QImage canvas(pane->view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](Reference chapter) {
        w.showChapter(chapter);
        // Laid out to its end and its view painted, as the screen gets it.
        pane->view()->document()->documentLayout()->documentSize();
        pane->view()->viewport()->render(&canvas);
    };
    // Only the step to the first chapter is timed; the step away from it, to
    // the second, lets each round draw the pair anew.
    for (auto _ : state) {
        draw(first);
        state.PauseTiming();
        draw(second);
        state.ResumeTiming();
    }
    draw(first);
    state.counters["rows"] = static_cast<double>(pane->rows().rows.size());
    w.sendCommand(mw::CmdSideBySide);
}
BENCHMARK_CAPTURE(BM_SideBySideDrawsAChapterPair, Matthew1Weymouth, "weymouth", Reference{40, 1, 1},
                  Reference{40, 2, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySideDrawsAChapterPair, Psalm119Darby, "darby", Reference{19, 119, 105},
                  Reference{19, 118, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySideDrawsAChapterPair, Psalm23Commentary, "mhenry", Reference{19, 23, 1},
                  Reference{19, 24, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
