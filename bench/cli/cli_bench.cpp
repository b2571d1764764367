// velumi-cli's commands in process: in a session whose version is open, and
// with the version opened for each command as a one-command run does.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/session.h"
#include "common/messages.h"
#include "common/program_path.h"

namespace {

using Words = std::vector<std::string>;

std::ostream& discard() {
    static std::ostream null(nullptr);
    return null;
}

bool haveData() {
    return std::filesystem::exists(std::string(VELUMI_DATA_DIR) + "/kjv.ref");
}

void inSession(benchmark::State& state, const Words& command) {
    if (!haveData()) {
        state.SkipWithError("no data set in " VELUMI_DATA_DIR);
        return;
    }
    CliSession session(discard(), discard(), "kjv");
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.run(command));
    }
}

void openingTheVersion(benchmark::State& state, const Words& command) {
    if (!haveData()) {
        state.SkipWithError("no data set in " VELUMI_DATA_DIR);
        return;
    }
    for (auto _ : state) {
        CliSession session(discard(), discard(), "kjv");
        benchmark::DoNotOptimize(session.run(command));
    }
}

const Words kWord{"search", "love"};
const Words kWildcard{"search", "lov*"};
const Words kPhrase{"phrase", "in the beginning"};
const Words kChapter{"read", "Psalms 119"};
const Words kVerse{"read", "Genesis 1:3"};
const Words kTopic{"topic", "Love"};

BENCHMARK_CAPTURE(inSession, word, kWord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, wildcard, kWildcard)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, phrase, kPhrase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, chapter, kChapter)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, verse, kVerse)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, topic, kTopic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openingTheVersion, word, kWord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openingTheVersion, verse, kVerse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setProgramPath(std::string(VELUMI_DATA_DIR) + "/velumi-cli");
    // The user topics of these runs go to a scratch directory, not the data set.
    char scratch[] = "/tmp/velumi-cli-bench-XXXXXX";
    if (mkdtemp(scratch) != nullptr) {
        setenv("VELUMI", scratch, 1);
    }
    setMessageSink(
        [](MessageOwner, const std::string&, int, const std::string&) { return mb::IdNo; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}
