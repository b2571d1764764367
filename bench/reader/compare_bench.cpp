// Compare Versions with eight versions installed: the five of the data set,
// web and sparv that scripts/dataset adds, and web once more under another
// name, all in a scratch user directory. Timed: a selection change until the
// pane shows the verse in every version, for another verse of the chapter
// shown and for a verse found in another chapter; and the store's comparison
// alone, for a verse of a new chapter each time.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <filesystem>
#include <string>

#include "bench/reader/bench_reader.h"
#include "reader/compare_pane.h"
#include "store/verse_comparison.h"
#include "store/version_choice.h"

namespace {

namespace fs = std::filesystem;

// The three added versions in a user directory of their own, for as long as
// the benchmark runs; false when the added set is not built.
class EightVersions {
  public:
    EightVersions() {
        const fs::path added = VELUMI_ADDED_DATA_DIR;
        if (!fs::exists(added / "web.ref") || !fs::exists(added / "sparv.ref")) {
            return;
        }
        const fs::path user = fs::path(home_.path().toStdString()) / "versalume";
        fs::create_directories(user);
        for (const auto& file : fs::directory_iterator(added)) {
            const std::string name = file.path().filename().string();
            if (name.starts_with("web.") || name.starts_with("sparv.")) {
                fs::create_symlink(file.path(), user / name);
            }
            if (name.starts_with("web.")) {
                fs::create_symlink(file.path(), user / ("webtwo" + name.substr(3)));
            }
        }
        setenv("XDG_DATA_HOME", home_.path().toLocal8Bit().constData(), 1);
        setProgramPath(benchDataDir() + "/velumi");
        ready_ = true;
    }
    ~EightVersions() { unsetenv("XDG_DATA_HOME"); }
    bool ready() const { return ready_ && installedVersions().size() == 8; }

  private:
    QTemporaryDir home_;
    bool ready_ = false;
};

// The reader with Compare shown (range 1; 0: without it, what the same move
// costs the chapter pane alone); null, with the benchmark skipped, without
// the eight versions.
std::unique_ptr<ReaderApp> startComparing(benchmark::State& state, const EightVersions& eight) {
    if (!eight.ready()) {
        state.SkipWithError("the added versions (build/velumi-added) are not built");
        return nullptr;
    }
    auto app = startReader(state);
    if (app && state.range(0) == 1) {
        app->mainWindow()->sendCommand(mw::CmdCompareVersions);
        settle();
    }
    return app;
}

bool showsEight(benchmark::State& state, MainWindow& w) {
    return state.range(0) == 0 || (w.comparePane() && w.comparePane()->verses().size() == 8);
}

// The caret moved to the next verse of Psalm 119 (the verse box, the keys or a
// click do the same), until the pane shows it in every version.
void BM_CompareFollowsAVerseOfTheChapter(benchmark::State& state) {
    EightVersions eight;
    const auto app = startComparing(state, eight);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    w.showChapter(Reference{19, 119, 1});
    settle();
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    int verse = 0;
    for (auto _ : state) {
        const QTextBlock block = pane->document()->findBlockByNumber(verse++ % 176);
        pane->setTextCursor(QTextCursor(block));
        settle();
    }
    if (!showsEight(state, w) ||
        (state.range(0) == 1 && w.comparePane()->verse().verse != (verse - 1) % 176 + 1)) {
        state.SkipWithError("the pane did not follow the verse");
    }
}
BENCHMARK(BM_CompareFollowsAVerseOfTheChapter)
    ->ArgName("shown")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Entries of the Verses Found list chosen one after another, each in another
// chapter, until the chapter is shown and the pane shows its verse.
void BM_CompareFollowsTheVersesFound(benchmark::State& state) {
    EightVersions eight;
    const auto app = startComparing(state, eight);
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    w.setControlText(mw::FirstWord, "shepherd");
    w.sendCommand(IdOk);
    settle();
    QListWidget* list = w.listBox(mw::FoundList);
    const int rows = list->count();
    if (rows < 20) {
        state.SkipWithError("the search found too little");
        return;
    }
    int row = 0;
    for (auto _ : state) {
        list->setCurrentRow(row++ % rows);
        settle();
    }
    if (!showsEight(state, w) ||
        (state.range(0) == 1 &&
         w.comparePane()->verse() != w.foundReferences()[(row - 1) % rows])) {
        state.SkipWithError("the pane did not follow the list");
    }
}
BENCHMARK(BM_CompareFollowsTheVersesFound)
    ->ArgName("shown")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The store alone: a verse of a new chapter in eight versions (each reads its
// chapter as far as the verse's line).
void BM_VerseInEightVersions(benchmark::State& state) {
    EightVersions eight;
    if (!eight.ready()) {
        state.SkipWithError("the added versions (build/velumi-added) are not built");
        return;
    }
    VerseComparison comparison(installedVersions());
    comparison.compare(Reference{1, 1, 1});  // every version opened once, untimed
    int chapter = 0;
    for (auto _ : state) {
        const Reference ref{19, static_cast<std::uint8_t>(chapter++ % 150 + 1), 1};
        benchmark::DoNotOptimize(comparison.compare(ref, {"LORD"}));
    }
}
BENCHMARK(BM_VerseInEightVersions)->Unit(benchmark::kMicrosecond);

}  // namespace
