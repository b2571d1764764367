// The reader's start as a user pays it: a whole process, from exec until the X
// server sees its main window drawn. Runs on the X display it is given:
//
//   xvfb-run -a build/bin/reader_start_bench
//
// Each run starts the installed reader (the data set's velumi) and watches the
// X server from outside: the reader's windows appear as children of the root
// window, and the DAMAGE extension reports the first drawing into one that is
// mapped. Qt gives its windows no background, so nothing is reported before the
// reader paints. The reader is then ended (not timed). VELUMI, when set, names
// the user topics directory the runs use; otherwise each run has an empty one.
// VELUMI_READER_DIRS (directories separated by ':') times the reader installed
// in each, as one benchmark per directory; an entry DIR=TOPICS runs that reader
// with the user topics of the directory TOPICS instead. With
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=N their
// runs are interleaved, for a comparison of two builds.
// VELUMI_START_PEERS names other Bible programs (bibletime, xiphos; separated
// by ':'), timed the same way from exec to their first window drawn, each with
// one home of its own kept for all its runs (its first run, not timed, leaves
// its settings there). Besides the time to the first drawing, each benchmark
// counts the time to the first window mapped ("mapped_ms").

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    std::uint8_t damageEvent = 0;

    ~Connection() {
        if (c) {
            xcb_disconnect(c);
        }
    }
};

// Opens the display and asks for the root window's child events; false (with
// the reason) when there is no display or it lacks the DAMAGE extension.
bool connect(Connection& x, std::string& reason) {
    x.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x.c)) {
        reason = "no X display: run it under xvfb-run";
        return false;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x.c, &xcb_damage_id);
    if (!ext || !ext->present) {
        reason = "the X server has no DAMAGE extension";
        return false;
    }
    x.damageEvent = ext->first_event;
    free(xcb_damage_query_version_reply(
        x.c, xcb_damage_query_version(x.c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    x.root = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, x.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.c);
    return true;
}

// The next event within the time left; null when none came.
std::unique_ptr<xcb_generic_event_t, decltype(&free)> nextEvent(
    Connection& x, std::chrono::steady_clock::time_point until) {
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) {
            return {e, &free};
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {nullptr, &free};
        }
        pollfd p{xcb_get_file_descriptor(x.c), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}

pid_t startReader(const std::string& program, const std::string& topics,
                  const std::string& home = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view var(*e);
        if (var.starts_with("QT_QPA_PLATFORM=") ||
            (!topics.empty() && var.starts_with("VELUMI=")) ||
            (!home.empty() && var.starts_with("HOME="))) {
            continue;
        }
        env.emplace_back(*e);
    }
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    if (!topics.empty()) {
        env.emplace_back("VELUMI=" + topics);
    }
    if (!home.empty()) {
        env.emplace_back("HOME=" + home);
    }
    std::vector<char*> envp;
    for (std::string& s : env) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        return -1;
    }
    return pid;
}

void endReader(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Waits until a mapped top-level window of the reader is drawn; false after
// ten seconds without. mapped is when the first one was mapped.
bool untilDrawn(Connection& x, std::chrono::steady_clock::time_point& mapped) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::map<xcb_window_t, xcb_damage_damage_t> damages;
    std::set<xcb_window_t> shown;
    bool drawn = false;
    while (!drawn) {
        auto e = nextEvent(x, until);
        if (!e) {
            break;
        }
        const std::uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e.get());
            if (c->parent == x.root) {
                xcb_damage_damage_t d = xcb_generate_id(x.c);
                xcb_damage_create(x.c, d, c->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                damages[c->window] = d;
                xcb_flush(x.c);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            if (shown.empty()) {
                mapped = std::chrono::steady_clock::now();
            }
            shown.insert(reinterpret_cast<xcb_map_notify_event_t*>(e.get())->window);
        } else if (type == x.damageEvent + XCB_DAMAGE_NOTIFY) {
            auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e.get());
            drawn = shown.count(d->drawable) > 0;
            xcb_damage_subtract(x.c, d->damage, XCB_NONE, XCB_NONE);
            xcb_flush(x.c);
        }
    }
    for (const auto& [window, damage] : damages) {
        xcb_damage_destroy(x.c, damage);
    }
    xcb_flush(x.c);
    return drawn;
}

// Reads away the events the ended reader left (its windows' destruction).
void drain(Connection& x) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (nextEvent(x, until)) {
    }
}

// A reader directory, and the user topics directory it runs with ("": VELUMI's);
// or a peer program, with the home it runs with.
struct Reader {
    std::string dir;
    std::string topics;
    std::string peer;
    std::string home;
};

void execUntilDrawn(benchmark::State& state, const Reader& reader) {
    const std::string& dir = reader.dir;
    const std::string program = reader.peer.empty() ? dir + "/velumi" : reader.peer;
    if (reader.peer.empty() &&
        (!std::filesystem::exists(dir + "/kjv.ref") || ::access(program.c_str(), X_OK) != 0)) {
        state.SkipWithError("the data set with its reader is not built");
        return;
    }
    // One connection for the whole program: the X server resets when its last
    // client leaves, and refuses connections meanwhile.
    static Connection x;
    static std::string reason;
    static const bool connected = connect(x, reason);
    if (!connected) {
        state.SkipWithError(reason.c_str());
        return;
    }
    if (!reader.peer.empty()) {
        // A peer's first start in a new home may set itself up: not timed.
        static std::set<std::string> started;
        if (started.insert(reader.peer).second) {
            auto mapped = std::chrono::steady_clock::now();
            if (pid_t pid = startReader(program, "", reader.home); pid >= 0) {
                untilDrawn(x, mapped);
                endReader(pid);
                drain(x);
            }
        }
    }
    double mappedMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = startReader(program, reader.topics, reader.home);
        if (pid < 0) {
            state.SkipWithError("the reader cannot be started");
            break;
        }
        auto mapped = start;
        const bool drawn = untilDrawn(x, mapped);
        mappedMs += std::chrono::duration<double, std::milli>(mapped - start).count();
        state.PauseTiming();
        endReader(pid);
        drain(x);
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("no window of the reader was drawn within ten seconds");
            break;
        }
    }
    state.counters["mapped_ms"] = benchmark::Counter(mappedMs, benchmark::Counter::kAvgIterations);
}

// The peers VELUMI_START_PEERS names that are installed, each with its home
// (made under scratch) and one untimed run that leaves its settings there.
std::vector<Reader> peers(const std::string& scratch) {
    std::vector<Reader> found;
    const char* env = std::getenv("VELUMI_START_PEERS");
    const std::string list = env ? env : "";
    for (std::size_t from = 0; from < list.size();) {
        std::size_t colon = std::min(list.find(':', from), list.size());
        const std::string name = list.substr(from, colon - from);
        from = colon + 1;
        for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
            const std::string path = dir + name;
            if (!name.empty() && ::access(path.c_str(), X_OK) == 0) {
                const std::string home = scratch + "/home-" + name;
                std::filesystem::create_directories(home);
                found.push_back(Reader{"", "", path, home});
                break;
            }
        }
    }
    return found;
}

// The data set's directory, or those VELUMI_READER_DIRS names.
std::vector<Reader> readers() {
    const char* env = std::getenv("VELUMI_READER_DIRS");
    std::vector<Reader> found;
    std::string list = env && *env ? env : VELUMI_DATA_DIR;
    for (std::size_t from = 0; from <= list.size();) {
        std::size_t colon = std::min(list.find(':', from), list.size());
        if (colon > from) {
            const std::string entry = list.substr(from, colon - from);
            const std::size_t equals = entry.find('=');
            found.push_back(equals == std::string::npos ? Reader{entry, "", "", ""}
                                                        : Reader{entry.substr(0, equals),
                                                                 entry.substr(equals + 1), "", ""});
        }
        from = colon + 1;
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    // The user topics of the runs go to a scratch directory unless one is named.
    std::string scratch;
    const char* given = std::getenv("VELUMI");
    if (!given || !*given) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velumi-start-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            scratch = pattern;
            ::setenv("VELUMI", pattern.c_str(), 1);
        }
    }
    std::vector<Reader> all = readers();
    if (!scratch.empty()) {
        for (Reader& peer : peers(scratch)) {
            all.push_back(std::move(peer));
        }
    }
    for (const Reader& reader : all) {
        const std::string name =
            !reader.peer.empty() ? reader.peer
                                 : reader.dir + (reader.topics.empty() ? "" : "=" + reader.topics);
        benchmark::RegisterBenchmark(("BM_ExecUntilDrawn/" + name).c_str(), execUntilDrawn, reader)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!scratch.empty()) {
        std::filesystem::remove_all(scratch);
    }
    return 0;
}
