// velumi-cli's commands in process: in a session whose version is open, and
// with the version opened for each command as a one-command run does.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/output_format.h"
#include "cli/session.h"
#include "cli/text_out.h"
#include "common/messages.h"
#include "common/program_path.h"

namespace {

using Words = std::vector<std::string>;

// One writer, made on first use, takes both text outputs of every session, so the commands' text
// does not mix with the benchmark's report.
TextOut& discard() {
    static StringTextOut null(false);
    return null;
}

// The .ref file of the version the sessions open stands for the whole data set.
bool haveData() {
    return std::filesystem::exists(std::string(VELUMI_DATA_DIR) + "/kjv.ref");
}

void inSession(benchmark::State& state, const Words& command) {
    if (!haveData()) {
        state.SkipWithError("no data set in " VELUMI_DATA_DIR);
        return;
    }
    // Built before the timed loop, so opening the version is not counted and every iteration
    // reuses the same open session.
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
        // Built and destroyed inside the loop, so each iteration pays for opening and closing the
        // version as well as for the command.
        CliSession session(discard(), discard(), "kjv");
        benchmark::DoNotOptimize(session.run(command));
    }
}

// A command printed in one output format, in a session: what the format
// itself costs, without the process around it (formats.sh times that).
void inFormat(benchmark::State& state, OutputFormat format, const Words& command) {
    if (!haveData()) {
        state.SkipWithError("no data set in " VELUMI_DATA_DIR);
        return;
    }
    CliSession session(discard(), discard(), "kjv");
    // The format is set once, ahead of the loop; the timed part is the command alone.
    session.setOutput(format, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.run(command));
    }
}

// These lists are read when a benchmark runs, not when it is registered. They are namespace-scope
// objects, so they are complete before main starts the runs.
const Words kWord{"search", "love"};
const Words kWildcard{"search", "lov*"};
const Words kPhrase{"phrase", "in the beginning"};
const Words kChapter{"read", "Psalms 119"};
const Words kVerse{"read", "Genesis 1:3"};
const Words kTopic{"topic", "Love"};

// Each capture is reported as function/label, here inSession/word, which is also the name a
// --benchmark_filter matches.
BENCHMARK_CAPTURE(inSession, word, kWord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, wildcard, kWildcard)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, phrase, kPhrase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, chapter, kChapter)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, verse, kVerse)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inSession, topic, kTopic)->Unit(benchmark::kMicrosecond);
// The same command as inSession/word; the difference between the two times is what opening the
// version costs.
BENCHMARK_CAPTURE(openingTheVersion, word, kWord)->Unit(benchmark::kMicrosecond);

const Words kLord{"search", "lord"};  // 6749 references
// The same search word as kLord, so comparing the lord and lord_text results in one format shows
// what --text adds.
const Words kLordText{"search", "--text", "lord"};
const Words kBook{"read", "Genesis 1:1-50:26"};
BENCHMARK_CAPTURE(inFormat, lord_plain, OutputFormat::Plain, kLord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inFormat, lord_tsv, OutputFormat::Tsv, kLord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inFormat, lord_json, OutputFormat::Json, kLord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inFormat, lord_text_plain, OutputFormat::Plain, kLordText)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inFormat, lord_text_json, OutputFormat::Json, kLordText)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inFormat, book_plain, OutputFormat::Plain, kBook)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(inFormat, book_json, OutputFormat::Json, kBook)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openingTheVersion, verse, kVerse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before any session exists, with a program name inside the data directory, so the process
    // passes for a velumi-cli installed beside its data.
    setProgramPath(std::string(VELUMI_DATA_DIR) + "/velumi-cli");
    // The user topics of these runs go to a scratch directory, not the data set.
    char scratch[] = "/tmp/velumi-cli-bench-XXXXXX";
    // mkdtemp writes the final name over the Xs, which is why scratch is a writable array and not
    // a pointer to a literal. If it fails, VELUMI keeps the value it had.
    if (mkdtemp(scratch) != nullptr) {
        setenv("VELUMI", scratch, 1);
    }
    // Every message is answered No at once and its text dropped, so no run stops to wait for a
    // reply.
    setMessageSink(
        [](MessageOwner, const std::string&, int, const std::string&) { return mb::IdNo; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}
