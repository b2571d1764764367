// Per-change times of the user topics with their full safety: the lock, the
// journal synced with its directory, the record file synced, the journal
// removed. The files lie in a scratch directory on the disk of the temporary
// directory (TMPDIR, else /tmp). Run: build/bin/bench_user_topics
// [--benchmark_repetitions=N].

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/keyed_file.h"
#include "store/user_topics.h"

namespace {

class ScratchTopics {
  public:
    ScratchTopics() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velumi-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? pattern : "";
        setenv("VELUMI", dir_.c_str(), 1);
        kfInit();
        ok_ =
            topics_.create("velumi.unx") && topics_.open("velumi.unx") && topics_.addTopic("Bench");
        // A topic of a hundred verses, as a user's long topic might be.
        for (int v = 1; ok_ && v <= 100; ++v) {
            ok_ = topics_.addVerse("Bench", Reference{1, 1, static_cast<std::uint8_t>(v)});
        }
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

Reference verseOf(std::int64_t i) {
    return Reference{2, static_cast<std::uint8_t>(1 + i / 200 % 200),
                     static_cast<std::uint8_t>(1 + i % 200)};
}

void BM_AddVerse(benchmark::State& state) {
    ScratchTopics scratch;
    if (!scratch.ok()) {
        state.SkipWithError("cannot make the user topics");
        return;
    }
    std::int64_t i = 0;
    for (auto _ : state) {
        if (!scratch.topics().addVerse("Bench", verseOf(i++))) {
            state.SkipWithError(scratch.topics().lastError().c_str());
            break;
        }
    }
}

// Deletes the verse at the end of the hundred-verse chain; the verse is put
// back between the timed calls.
void BM_DeleteVerse(benchmark::State& state) {
    ScratchTopics scratch;
    if (!scratch.ok()) {
        state.SkipWithError("cannot make the user topics");
        return;
    }
    Reference r{2, 1, 1};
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

}  // namespace

BENCHMARK(BM_AddVerse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DeleteVerse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
