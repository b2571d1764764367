// What reading costs the user: a reference typed into the go-to field until
// its verse is shown, and a phrase made only of words the index leaves out
// ("and the"), looked for in every verse of the Authorized Version.

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <string>

#include "bench/reader/bench_reader.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "store/bible.h"

namespace {

// Enter in the go-to field until the chapter is shown with the verse selected,
// going between two references so that each Enter shows another chapter.
void BM_GoToEnterUntilVerseShown(benchmark::State& state) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    const char* const typed[] = {"1jn 4:8", "Ps 119:105"};
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.sendCommand(mw::CmdGoTo);
        w.goToField()->setText(QString::fromLatin1(typed[n++ % 2]));
        settle();
        state.ResumeTiming();
        QTest::keyClick(w.goToField(), Qt::Key_Return);
        settle();
    }
    Reference shown;
    if (!w.getCurrentReference(shown) || w.isGoToFieldOpen() ||
        w.textPane(mw::TextPane)->textCursor().selectedText().isEmpty()) {
        state.SkipWithError("the verse typed was not shown");
    }
}
BENCHMARK(BM_GoToEnterUntilVerseShown)->Unit(benchmark::kMillisecond);

// The whole gesture: Ctrl+L, the reference typed key by key, Enter.
void BM_GoToCtrlLTypeEnter(benchmark::State& state) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    const char* const typed[] = {"1jn 4:8", "Ps 119:105"};
    int n = 0;
    for (auto _ : state) {
        QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
        QTest::keyClicks(w.goToField(), QString::fromLatin1(typed[n++ % 2]));
        QTest::keyClick(w.goToField(), Qt::Key_Return);
        settle();
    }
    if (w.isGoToFieldOpen()) {
        state.SkipWithError("the go-to field stayed open");
    }
}
BENCHMARK(BM_GoToCtrlLTypeEnter)->Unit(benchmark::kMillisecond);

// "and the" from the phrase field, the long-search question answered Yes,
// until the first verse found is shown.
void BM_PhraseOfLeftOutWordsOverTheKjv(benchmark::State& state) {
    const auto app = startReader(state);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    MessageRecorder yes;
    yes.setQuestionAnswer(mb::IdYes);
    for (auto _ : state) {
        w.setControlText(mw::PhraseField, "and the");
        w.sendCommand(IdOk);
        settle();
    }
    const Bible& bible = app->getBible();
    state.counters["found"] = static_cast<double>(bible.lastFound());
    if (bible.lastFound() == 0) {
        state.SkipWithError("\"and the\" was not found");
    }
}
BENCHMARK(BM_PhraseOfLeftOutWordsOverTheKjv)->Unit(benchmark::kMillisecond);

}  // namespace
