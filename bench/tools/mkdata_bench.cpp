// velumi-mkdata's speed: the whole data set (target: at most 60 s) and the
// writer alone on a synthetic Bible of 1189 chapters and 31102 verses.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "common/keyed_file.h"
#include "tools/data_writer.h"
#include "tools/mkdata.h"

namespace {

// mkdtemp writes the chosen name over the six X's in the buffer itself, so after success pattern
// is the path of the directory just made.
std::string tempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velumi-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

// A VELUMI_SWORD_PATH that is set but empty counts as unset, and the built-in VELUMI_SHARED_SWORD
// is used.
std::string swordTree() {
    const char* env = std::getenv("VELUMI_SWORD_PATH");
    return env != nullptr && *env != '\0' ? env : VELUMI_SHARED_SWORD;
}

void BM_BuildDataSet(benchmark::State& state) {
    std::string out = tempDir();
    for (auto _ : state) {
        std::ostringstream progress, problems;
        int rc = mkdata::run({"--out", out, "--sword-path", swordTree()}, progress, problems);
        // Text in problems fails the run even when the exit code is good, so no time is reported
        // for an incomplete data set.
        if (rc != mkdata::ExitBuilt || !problems.str().empty()) {
            state.SkipWithError(("not every source was built: " + problems.str()).c_str());
            break;
        }
    }
    std::filesystem::remove_all(out);
}
// One iteration, as the library would otherwise choose the count itself and might repeat a build
// that can take a minute.
BENCHMARK(BM_BuildDataSet)->Unit(benchmark::kSecond)->Iterations(1);

datawriter::Version syntheticBible() {
    // 1189 chapters, 31102 verses of 25 words drawn from 12000, the common
    // ones far more often, as in scripture.
    std::mt19937 random(7);
    std::vector<double> weights;
    // Word i has the weight 1/(i + 1): w0 is drawn twice as often as w1 and 12000 times as often
    // as w11999.
    for (int i = 0; i < 12000; ++i) {
        weights.push_back(1.0 / (i + 1));
    }
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    datawriter::Version version{"bench", "Bench", datawriter::standardBookNames(), {}, false};
    for (int i = 0; i < 1189; ++i) {
        // Nineteen chapters to a book: the last, i = 1188, becomes chapter 11 of book 63.
        datawriter::Chapter chapter{1 + i / 19, 1 + i % 19, {}, ""};
        // 188 chapters of 27 verses and 1001 of 26 make 5076 + 26026 = 31102.
        int verses = i < 188 ? 27 : 26;
        for (int v = 0; v < verses; ++v) {
            std::string text;
            for (int w = 0; w < 25; ++w) {
                text += (w > 0 ? " w" : "w") + std::to_string(pick(random));
            }
            chapter.verses.push_back(text);
        }
        version.chapters.push_back(chapter);
    }
    return version;
}

void BM_WriteVersion(benchmark::State& state) {
    kfInit();
    // Made once before the loop, so that drawing the words is not timed.
    datawriter::Version version = syntheticBible();
    std::string out = tempDir();
    for (auto _ : state) {
        std::string error;
        if (!datawriter::writeVersion(out, version, nullptr, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(out);
}
BENCHMARK(BM_WriteVersion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
