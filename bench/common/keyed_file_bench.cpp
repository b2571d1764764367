// Keyed-file calls on a read-only index of 13,000 word keys, the size of a
// version's word index: the cost of one kfFind and of one kfNext.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "common/keyed_file.h"

namespace {

constexpr int IndexKeys = 13000;

struct Index {
    std::string dir;
    std::string path;
    std::vector<std::string> keys;

    Index() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velumi-bench-XXXXXX");
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
        path = dir + "/words.wnx";
        std::mt19937 random(13000);
        while (static_cast<int>(keys.size()) < IndexKeys) {
            std::string word;
            for (int n = 3 + static_cast<int>(random() % 9); n > 0; --n) {
                word += static_cast<char>('A' + random() % 26);
            }
            keys.push_back(word);
        }
        kfInit();
        kfCreate(path, 30);
        KfHandle h;
        kfOpen(h, path, KfReadWrite);
        std::uint32_t offset = 0;
        for (const std::string& key : keys) {
            kfInsert(h, key, offset += 24);
        }
        kfClose(h);
        std::shuffle(keys.begin(), keys.end(), random);
    }
    ~Index() { std::filesystem::remove_all(dir); }
};

const Index& index() {
    static const Index theIndex;
    return theIndex;
}

void BM_KfFind(benchmark::State& state) {
    const Index& idx = index();
    KfHandle h;
    if (kfOpen(h, idx.path, KfReadOnly) != 0) {
        state.SkipWithError(kfErrorText());
        return;
    }
    std::size_t i = 0;
    std::string key;
    std::uint32_t value;
    for (auto _ : state) {
        key = idx.keys[i++ % idx.keys.size()];
        benchmark::DoNotOptimize(kfFind(h, key, value, KfFindAtLeast));
    }
    kfClose(h);
}
BENCHMARK(BM_KfFind);

// kfNext on the index opened read-only (range 0), as the shipped indexes are,
// and read-write with locking (range 1), as the user topics index is.
void BM_KfNext(benchmark::State& state) {
    const Index& idx = index();
    KfHandle h;
    if (kfOpen(h, idx.path, state.range(0) == 0 ? KfReadOnly : KfReadWrite + KfShared) != 0) {
        state.SkipWithError(kfErrorText());
        return;
    }
    std::string key;
    std::uint32_t value;
    kfFirst(h, key, value);
    for (auto _ : state) {
        if (kfNext(h, key, value) != 0) {
            kfFirst(h, key, value);
        }
    }
    kfClose(h);
}
BENCHMARK(BM_KfNext)->Arg(0)->Arg(1);

// A wildcard walk: kfFind to a prefix, then kfNext over the 20 keys after it.
// Items are calls, so the rate is calls per second.
void BM_KfFindAndWalk(benchmark::State& state) {
    const Index& idx = index();
    KfHandle h;
    if (kfOpen(h, idx.path, KfReadOnly) != 0) {
        state.SkipWithError(kfErrorText());
        return;
    }
    std::size_t i = 0;
    std::string key;
    std::uint32_t value;
    for (auto _ : state) {
        key = idx.keys[i++ % idx.keys.size()].substr(0, 2);
        kfFind(h, key, value, KfFindAtLeast);
        for (int n = 0; n < 20; ++n) {
            benchmark::DoNotOptimize(kfNext(h, key, value));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 21));
    kfClose(h);
}
BENCHMARK(BM_KfFindAndWalk);

void BM_KfPrev(benchmark::State& state) {
    const Index& idx = index();
    KfHandle h;
    if (kfOpen(h, idx.path, KfReadOnly) != 0) {
        state.SkipWithError(kfErrorText());
        return;
    }
    std::string key;
    std::uint32_t value;
    kfLast(h, key, value);
    for (auto _ : state) {
        if (kfPrev(h, key, value) != 0) {
            kfLast(h, key, value);
        }
    }
    kfClose(h);
}
BENCHMARK(BM_KfPrev);

}  // namespace
