// Per-call times of the store on the real data set: opening the Authorized
// Version, a long chapter, word searches with and without wildcards, the
// phrase search (its question answered Yes), a topic and a dictionary lookup.
// Run: build/bin/bench_store [--benchmark_filter=...]; the data set directory
// may be given in VELUMI_DATA (default build/velumi).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/store/spread_refs.h"
#include "common/messages.h"
#include "common/program_path.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "store/export_text.h"

namespace {

std::string dataDir() {
    const char* env = std::getenv("VELUMI_DATA");
    return env && *env ? env : VELUMI_DATA_DIR;
}

bool haveData(benchmark::State& state) {
    if (std::FILE* f = std::fopen((dataDir() + "/kjv.ref").c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    state.SkipWithError(("no data set in " + dataDir()).c_str());
    return false;
}

// The user topics go to a scratch directory, never into the data set.
void prepare() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    setProgramPath(dataDir() + "/velumi");
    char pattern[] = "/tmp/velumi-bench-XXXXXX";
    setenv("VELUMI", mkdtemp(pattern), 1);
    setMessageSink(
        [](MessageOwner, const std::string&, int, const std::string&) { return mb::IdYes; });
}

Bible& kjv() {
    static std::unique_ptr<Bible> bible;
    if (!bible) {
        bible = std::make_unique<Bible>("kjv");
    }
    return *bible;
}

void BM_OpenKjv(benchmark::State& state) {
    if (!haveData(state)) {
        return;
    }
    prepare();
    for (auto _ : state) {
        Bible bible("kjv");
        benchmark::DoNotOptimize(bible.lastBook());
    }
}
BENCHMARK(BM_OpenKjv)->Unit(benchmark::kMillisecond);

void BM_GetChapterPsalm119(benchmark::State& state) {
    if (!haveData(state)) {
        return;
    }
    prepare();
    std::string text;
    for (auto _ : state) {
        kjv().getChapter(text, Reference{19, 119, 1});
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_GetChapterPsalm119)->Unit(benchmark::kMicrosecond);

void BM_SearchWords(benchmark::State& state, const char* word) {
    if (!haveData(state)) {
        return;
    }
    prepare();
    RefList refs;
    for (auto _ : state) {
        kjv().searchWords(refs, {word}, {}, false);
        benchmark::DoNotOptimize(refs.data());
    }
    state.counters["verses"] = static_cast<double>(refs.size());
}
BENCHMARK_CAPTURE(BM_SearchWords, LOVE, "LOVE")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchWords, LOV_star, "LOV*")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchWords, star_OVE, "*OVE")->Unit(benchmark::kMicrosecond);
// Patterns that match thousands of index words.
BENCHMARK_CAPTURE(BM_SearchWords, star_O_star, "*O*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchWords, star_E_star, "*E*")->Unit(benchmark::kMillisecond);

void BM_SearchPhrase(benchmark::State& state) {
    if (!haveData(state)) {
        return;
    }
    prepare();
    RefList refs;
    for (auto _ : state) {
        kjv().searchPhrase(refs, "in the beginning", false);
        benchmark::DoNotOptimize(refs.data());
    }
    state.counters["verses"] = static_cast<double>(refs.size());
}
BENCHMARK(BM_SearchPhrase)->Unit(benchmark::kMillisecond);

void BM_SearchTopic(benchmark::State& state) {
    if (!haveData(state)) {
        return;
    }
    prepare();
    RefList refs;
    for (auto _ : state) {
        kjv().searchTopic(refs, "Love", false);
        benchmark::DoNotOptimize(refs.data());
    }
    state.counters["verses"] = static_cast<double>(refs.size());
}
BENCHMARK(BM_SearchTopic)->Unit(benchmark::kMicrosecond);

void BM_DictionaryLookup(benchmark::State& state) {
    if (!haveData(state)) {
        return;
    }
    prepare();
    BibleDictionary dictionary(dataDir() + "/eastons");
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary.lookup("Abraham").size());
    }
    state.counters["bytes"] = static_cast<double>(dictionary.lookup("Abraham").size());
}
BENCHMARK(BM_DictionaryLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

// The text of a full list of 8000 verses found, each marked with the last
// search's word, as Print takes it (Copy stops at its size limit).
void BM_VersesText8000(benchmark::State& state) {
    if (!haveData(state)) {
        return;
    }
    prepare();
    RefList found;
    kjv().searchWords(found, {"lord"}, {}, false);
    const RefList refs = everyThirdVerse(kjv());
    std::size_t size = 0;
    for (auto _ : state) {
        VersesText t = versesText(kjv(), refs, SIZE_MAX);
        size = t.text.size();
        benchmark::DoNotOptimize(t.text.data());
    }
    state.counters["verses"] = static_cast<double>(refs.size());
    state.counters["chars"] = static_cast<double>(size);
}
BENCHMARK(BM_VersesText8000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
