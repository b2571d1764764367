// Install media: velumi-pack of the whole installed data set, extracting the
// base module from its diskette-sized volumes (bytes installed per second), and
// a whole unattended install of all four modules by the installer program.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "archive/archive_reader.h"
#include "archive/extract.h"
#include "common/messages.h"
#include "tools/pack/pack.h"

namespace {

namespace fs = std::filesystem;

const std::string Data = VELUMI_DATA_DIR;

// The first call creates one scratch root for the process and later calls only append a name to
// it. The named entry itself is not created here.
std::string scratch(const char* name) {
    static const std::string root = [] {
        std::string pattern = (fs::temp_directory_path() / "velumi-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    return root + "/" + name;
}

// The media of the data set, made once.
const std::string& media() {
    // Packed on first use and shared by the extraction and install benchmarks, which ask for it
    // before their loops so that packing is not timed. The installer is copied in beside the
    // volumes because the unattended install starts it from there.
    static const std::string dir = [] {
        std::ostringstream out, err;
        std::string path = scratch("media");
        if (pack::run({"--out", path, Data}, out, err) != 0) {
            std::abort();
        }
        fs::copy_file(VELUMI_INSTALLER_PROGRAM, path + "/installer",
                      fs::copy_options::overwrite_existing);
        return path;
    }();
    return dir;
}

void BM_PackDataSet(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out, err;
        // Every iteration packs into the same directory, so all but the first find the output of
        // the one before.
        if (pack::run({"--out", scratch("pack"), Data}, out, err) != 0) {
            state.SkipWithError("velumi-pack failed");
            break;
        }
    }
}
BENCHMARK(BM_PackDataSet)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_ExtractBaseModule(benchmark::State& state) {
    const std::string first = media() + "/vl12base.000";
    // Reports every path as not removable, whatever medium the scratch directory is on.
    setRemovableTest([](const std::string&) { return false; });
    std::uint64_t installed = 0;
    for (auto _ : state) {
        state.PauseTiming();  // a fresh target, as an installation meets it
        std::error_code ignored;
        fs::remove_all(scratch("target"), ignored);
        // Clears the record of created files and the byte count left by the previous iteration;
        // removing the target alone would leave both standing.
        resetInstallation();
        state.ResumeTiming();
        std::string failure;
        // Extraction leaves the files under scratch names, so the commit that moves them into
        // place is timed too. It is not attempted when extraction fails.
        if (extractArchive(first, scratch("target")) != 0 || !commitInstallation(failure)) {
            state.SkipWithError("extraction failed");
            break;
        }
        // The count restarts at zero with each reset, so it is added up here, in 64 bits because
        // the total of many runs can outgrow the 32-bit count.
        installed += bytesDone();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(installed));
}
BENCHMARK(BM_ExtractBaseModule)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_UnattendedInstall(benchmark::State& state) {
    // The paths are quoted for the shell, and the installer's output is discarded to keep it out
    // of the report.
    const std::string command = "'" + media() + "/installer' --target '" + scratch("installed") +
                                "' --yes --no-menu >/dev/null 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        fs::remove_all(scratch("installed"), ignored);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the installer failed");
            break;
        }
    }
}
// Wall time is needed here: the work happens in a child process, whose processor time is not
// counted as this one's.
BENCHMARK(BM_UnattendedInstall)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ignored;
    // The name "x" serves only to reach the scratch root through its parent, which removes the
    // media and all targets together.
    fs::remove_all(fs::path(scratch("x")).parent_path(), ignored);
    return 0;
}
