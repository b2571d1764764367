// The reader with many user topics: from start until the main window is ready,
// and Insert Topic from OK until the new name stands in the topic box, at 0,
// 10,000 and 50,000 topics. BM_InsertTopicRelisting is the same change with
// the whole box listed again afterwards, as Insert Topic used to do.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/reader/bench_reader.h"
#include "bench/store/topic_files.h"
#include "reader/dialogs/topic_dialogs.h"
#include "store/bible.h"
#include "store/user_topics.h"

namespace {

// A scratch user topics directory holding `topics` topics, named by VELUMI.
class TopicsDir {
  public:
    explicit TopicsDir(int topics) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velumi-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? pattern : "";
        ok_ = !dir_.empty() && benchtopics::writeTopicFiles(dir_, topics, 0);
        setenv("VELUMI", dir_.c_str(), 1);
    }
    ~TopicsDir() {
        unsetenv("VELUMI");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool ok() const { return ok_; }

  private:
    std::string dir_;
    bool ok_ = false;
};

void BM_StartWithTopics(benchmark::State& state) {
    TopicsDir topics(static_cast<int>(state.range(0)));
    const std::string dir = benchDataDir();
    if (!topics.ok() || dir.empty()) {
        state.SkipWithError("no data set or no user topics");
        return;
    }
    timeStarts(state, dir);
}

void BM_InsertTopic(benchmark::State& state) {
    TopicsDir topics(static_cast<int>(state.range(0)));
    auto app = topics.ok() ? startReader(state) : nullptr;
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    int i = 0;
    for (auto _ : state) {
        InsertTopicDialog dialog(w);
        dialog.ensureSetUp();
        dialog.setControlText(td::Topic, "Inserted " + std::to_string(i++));
        dialog.sendCommand(IdOk);
    }
}

void BM_InsertTopicRelisting(benchmark::State& state) {
    TopicsDir topics(static_cast<int>(state.range(0)));
    auto app = topics.ok() ? startReader(state) : nullptr;
    if (!app) {
        return;
    }
    MainWindow& w = *app->mainWindow();
    int i = 0;
    for (auto _ : state) {
        if (!w.getBible().userTopics().addTopic("Inserted " + std::to_string(i++))) {
            state.SkipWithError("the topic could not be added");
            break;
        }
        w.fillTopicBox();
    }
}

// The parts of the start that grow with the topics: the merged list of names
// as the topic box takes it, and that list put into the topic box.
void BM_TopicNames(benchmark::State& state) {
    TopicsDir topics(static_cast<int>(state.range(0)));
    auto app = topics.ok() ? startReader(state) : nullptr;
    if (!app) {
        return;
    }
    NameList names;
    for (auto _ : state) {
        app->mainWindow()->getBible().listTopicNames(names);
        benchmark::DoNotOptimize(names.size());
    }
}

void BM_FillTopicBox(benchmark::State& state) {
    TopicsDir topics(static_cast<int>(state.range(0)));
    auto app = topics.ok() ? startReader(state) : nullptr;
    if (!app) {
        return;
    }
    for (auto _ : state) {
        app->mainWindow()->fillTopicBox();
    }
}

}  // namespace

BENCHMARK(BM_TopicNames)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTopicBox)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWithTopics)->Arg(0)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertTopic)->Arg(0)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertTopicRelisting)->Arg(0)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
