// Per-change times of the user topics with their full safety: the lock, the
// structure check, the journal synced with its directory, the record file
// synced, the journal removed; and the listing of all topics. The files lie in
// a scratch directory on the disk of the temporary directory (TMPDIR, else
// /tmp) and are written directly, so that a store of 30,000 verses or 50,000
// topics is made in a moment. Run: build/bin/bench_user_topics
// [--benchmark_repetitions=N].

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/store/topic_files.h"
#include "common/keyed_file.h"
#include "store/user_topics.h"

namespace {

// A verse of book 2 (Exodus): up to 40,000 distinct ones.
Reference verseOf(std::int64_t i) {
    return Reference{2, static_cast<std::uint8_t>(1 + i / 200 % 200),
                     static_cast<std::uint8_t>(1 + i % 200)};
}

// A pair of user topics files holding `topics` topics, the first of them
// ("Bench") with `verses` verses (books 66 onwards stay clear of verseOf()).
class ScratchTopics {
  public:
    ScratchTopics(int topics, int verses) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velumi-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? pattern : "";
        setenv("VELUMI", dir_.c_str(), 1);
        ok_ = benchtopics::writeTopicFiles(dir_, topics, verses) && topics_.open("velumi.unx");
    }
    ~ScratchTopics() {
        topics_.close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    UserTopics& topics() { return topics_; }
    bool ok() const { return ok_; }

  private:
    std::string dir_;
    UserTopics topics_;
    bool ok_ = false;
};

// Adds a verse to a topic of range(0) verses, the duplicate check included,
// and deletes it again untimed, so that every add meets the same topic.
void BM_AddVerse(benchmark::State& state) {
    ScratchTopics scratch(1, static_cast<int>(state.range(0)));
    if (!scratch.ok()) {
        state.SkipWithError("cannot make the user topics");
        return;
    }
    std::int64_t i = 0;
    for (auto _ : state) {
        const Reference r = verseOf(i++);
        if (!scratch.topics().addVerse("Bench", r)) {
            state.SkipWithError(scratch.topics().lastError().c_str());
            break;
        }
        state.PauseTiming();
        bool deleted = scratch.topics().deleteVerse("Bench", r);
        state.ResumeTiming();
        if (!deleted) {
            state.SkipWithError(scratch.topics().lastError().c_str());
            break;
        }
    }
}

// Deletes the verse at the end of a topic of range(0) verses; the verse is put
// back between the timed calls.
void BM_DeleteVerse(benchmark::State& state) {
    ScratchTopics scratch(1, static_cast<int>(state.range(0)));
    if (!scratch.ok()) {
        state.SkipWithError("cannot make the user topics");
        return;
    }
    const Reference r{2, 1, 1};
    for (auto _ : state) {
        state.PauseTiming();
        bool added = scratch.topics().addVerse("Bench", r);
        state.ResumeTiming();
        if (!added || !scratch.topics().deleteVerse("Bench", r)) {
            state.SkipWithError(scratch.topics().lastError().c_str());
            break;
        }
    }
}

// All range(0) topic names, as the reader's topic box and mytopic list ask.
void BM_ListTopics(benchmark::State& state) {
    ScratchTopics scratch(static_cast<int>(state.range(0)), 0);
    if (!scratch.ok()) {
        state.SkipWithError("cannot make the user topics");
        return;
    }
    StringList names;
    for (auto _ : state) {
        if (!scratch.topics().listTopics(names)) {
            state.SkipWithError(scratch.topics().lastError().c_str());
            break;
        }
    }
    state.counters["topics"] = static_cast<double>(names.size());
}

// A new topic among range(0) topics.
void BM_AddTopic(benchmark::State& state) {
    ScratchTopics scratch(static_cast<int>(state.range(0)), 0);
    if (!scratch.ok()) {
        state.SkipWithError("cannot make the user topics");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        if (!scratch.topics().addTopic("Added " + std::to_string(i++))) {
            state.SkipWithError(scratch.topics().lastError().c_str());
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_AddVerse)->Arg(10)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteVerse)->Arg(10)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTopics)->Arg(10)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddTopic)->Arg(10)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
