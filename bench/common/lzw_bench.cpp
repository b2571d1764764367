// Codec throughput: bytes of text per second, compressing and expanding one
// large stream, and expanding chapter-sized streams as the reader does.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/bench_text.h"
#include "common/lzw.h"

namespace {

// 4 << 20 is 4,194,304 bytes.
constexpr std::size_t LargeText = 4 << 20;

// Generated on the first call and then shared; the benchmarks call it before their timed loops, so
// generation is not measured.
const std::string& largeText() {
    static const std::string text = scriptureLikeText(LargeText);
    return text;
}

std::string compress(const std::string& text) {
    std::string out;
    MemorySource source(text.data(), text.size());
    StringSink sink(out);
    lzwCompress(source, sink);
    return out;
}

void BM_LzwCompress(benchmark::State& state) {
    const std::string& text = largeText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(compress(text));
    }
    // Counts the bytes of plain text, not of the compressed stream, so the rates for compressing
    // and expanding can be compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Compressed size as a percentage of the original, so lower is better: 1 MB left from 4 MB
    // would show 25. It takes one more compression, made after the timing has ended.
    state.counters["ratio%"] =
        100.0 * static_cast<double>(compress(text).size()) / static_cast<double>(text.size());
}
BENCHMARK(BM_LzwCompress)->Unit(benchmark::kMillisecond);

void BM_LzwExpand(benchmark::State& state) {
    const std::string& text = largeText();
    std::string stream = compress(text);
    std::string out;
    // Reserved once for the full text, so the loop measures expansion and not the growth of the
    // string.
    out.reserve(text.size());
    for (auto _ : state) {
        out.clear();
        MemorySource source(stream.data(), stream.size());
        StringSink sink(out, text.size());
        benchmark::DoNotOptimize(lzwExpand(source, sink));
    }
    // Checks the output of the last iteration, since each one clears out before it expands.
    if (out != text) {
        state.SkipWithError("expanded text differs");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LzwExpand)->Unit(benchmark::kMillisecond);

// Chapters of about 4 KB, each its own stream into a 65000-byte bound.
void BM_LzwExpandChapters(benchmark::State& state) {
    const std::string& text = largeText();
    std::vector<std::string> streams;
    std::size_t total = 0;
    // Takes whole 4096-byte pieces only and stops at 256 of them, so the streams cover the first
    // 1,048,576 bytes of the text.
    for (std::size_t at = 0; at + 4096 <= text.size() && streams.size() < 256; at += 4096) {
        streams.push_back(compress(text.substr(at, 4096)));
        total += 4096;
    }
    std::string out;
    out.reserve(65000);
    for (auto _ : state) {
        for (const std::string& stream : streams) {
            out.clear();
            MemorySource source(stream.data(), stream.size());
            StringSink sink(out, 65000);
            benchmark::DoNotOptimize(lzwExpand(source, sink));
        }
    }
    // One iteration expands every stream, so the reported time is for all 256 chapters and the
    // byte count uses their sum.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_LzwExpandChapters)->Unit(benchmark::kMillisecond);

}  // namespace
