// A power loss under the real velumi-cli, on a file system that forgets what was
// not synced. A long session of topic changes runs on velumi-lazyfs; the plug
// is pulled before every sync of it and at random changes, losing every write
// not yet made durable, or a random part of them, torn writes included. The
// disk as it comes back must hold the topics as they were before the change
// under way or after it, and every change velumi-cli had answered must be there.
//
// Skipped, saying why, where FUSE cannot be mounted (no /dev/fuse, no rights).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_process.h"

namespace fs = std::filesystem;

namespace {

const std::string LazyFs = VELUMI_LAZYFS;

// The topics as velumi-cli shows them: each name with its verses in order.
using Topics = std::map<std::string, std::vector<std::string>>;

std::string describe(const Topics& topics) {
    std::ostringstream out;
    for (const auto& [name, verses] : topics) {
        out << name << ":";
        for (const std::string& v : verses) {
            out << " " << v << ";";
        }
        out << "\n";
    }
    return topics.empty() ? "(no topics)\n" : out.str();
}

// One change of the session and the topics after it.
struct Step {
    std::string command;
    Topics after;
};

// A long session that touches both files: topics made, renamed and deleted
// (the index and the record file), verses added and deleted (the record file).
std::vector<Step> session() {
    const std::vector<std::string> verses = {"John 3:16",   "Genesis 1:1", "Psalms 23:1",
                                             "Romans 8:28", "Jude 1:3",    "Ruth 1:16"};
    std::vector<Step> steps;
    Topics t;
    // velumi-cli shows a topic's verses in the order of the books.
    const std::vector<std::string> bibleOrder = {"Genesis 1:1", "Ruth 1:16",   "Psalms 23:1",
                                                 "John 3:16",   "Romans 8:28", "Jude 1:3"};
    auto add = [&](const std::string& command) {
        Topics shown = t;
        for (auto& [name, list] : shown) {
            std::sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) {
                return std::find(bibleOrder.begin(), bibleOrder.end(), a) <
                       std::find(bibleOrder.begin(), bibleOrder.end(), b);
            });
        }
        steps.push_back({command, shown});
    };
    t["Grace"];
    add("mytopic add Grace");
    for (const char* v : {"John 3:16", "Genesis 1:1", "Psalms 23:1"}) {
        t["Grace"].push_back(v);
        add(std::string("mytopic addverse Grace \"") + v + "\"");
    }
    t["Mercy"];
    add("mytopic add Mercy");
    for (const std::string& v : verses) {
        t["Mercy"].push_back(v);
        add("mytopic addverse Mercy \"" + v + "\"");
    }
    std::erase(t["Grace"], "Genesis 1:1");
    add("mytopic delverse Grace \"Genesis 1:1\"");
    t["Hope"] = t["Grace"];
    t.erase("Grace");
    add("mytopic rename Grace Hope");
    std::erase(t["Mercy"], "John 3:16");
    add("mytopic delverse Mercy \"John 3:16\"");
    t["Hope"].push_back("Ruth 1:16");
    add("mytopic addverse Hope \"Ruth 1:16\"");
    t.erase("Mercy");
    add("mytopic delete Mercy");
    t["Faith"];
    add("mytopic add Faith");
    t["Faith"].push_back("Romans 8:28");
    add("mytopic addverse Faith \"Romans 8:28\"");
    return steps;
}

// The topics in dir as a fresh velumi-cli reads them (recovering what it must).
bool readTopics(const fs::path& dir, Topics& topics, std::string& why) {
    const CliRun list = runCli({"mytopic", "list"}, dir);
    if (list.status != 0 && list.status != 1) {
        why = "mytopic list: status " + std::to_string(list.status) + ": " + list.err;
        return false;
    }
    for (const std::string& name : list.lines()) {
        const CliRun show = runCli({"mytopic", "show", name}, dir);
        if (show.status != 0 && show.status != 1) {
            why = "mytopic show " + name + ": status " + std::to_string(show.status) + ": " +
                  show.err;
            return false;
        }
        topics[name] = show.lines();
    }
    return true;
}

bool fuseUsable(std::string& why) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        why = "/dev/fuse cannot be opened here";
        return false;
    }
    if (::geteuid() != 0 && ::access("/usr/bin/fusermount3", X_OK) != 0) {
        why = "no fusermount3 to mount as an ordinary user";
        return false;
    }
    return true;
}

void unmount(const fs::path& mountPoint) {
    if (::umount2(mountPoint.c_str(), MNT_DETACH) != 0) {
        const std::string command = "fusermount3 -u -z '" + mountPoint.string() + "' 2>/dev/null";
        [[maybe_unused]] const int unmounted = std::system(command.c_str());
    }
}

bool mounted(const fs::path& mountPoint) {
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        if (line.find(" " + mountPoint.string() + " ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// One run: the session on velumi-lazyfs, the plug pulled at plugAt (never when -1).
struct SessionRun {
    int answered = 0;  // changes velumi-cli had answered before the plug
    bool plugged = false;
    std::vector<std::string> events;  // "N sync WHAT" / "N change WHAT", from a run without a plug
    std::string failure;
};

SessionRun runSession(const fs::path& root, long plugAt, bool loseAll, unsigned seed,
                      const std::vector<Step>& steps) {
    SessionRun run;
    const fs::path backing = root / "backing", mountPoint = root / "mnt",
                   snapshot = root / "snapshot", plugged = root / "plugged",
                   events = root / "events";
    for (const fs::path& p : {backing, mountPoint, snapshot, plugged, events}) {
        fs::remove_all(p);
    }
    fs::create_directories(backing / "topics");
    ::chmod((backing / "topics").c_str(), 0700);
    fs::create_directories(mountPoint);

    std::vector<std::string> args{LazyFs, backing.string(), mountPoint.string(), "--events",
                                  events.string()};
    if (plugAt >= 0) {
        for (const std::string& a :
             {std::string("--plug-at"), std::to_string(plugAt), std::string("--lose"),
              std::string(loseAll ? "all" : "some"), std::string("--seed"), std::to_string(seed),
              std::string("--snapshot"), snapshot.string(), std::string("--plugged"),
              plugged.string()}) {
            args.push_back(a);
        }
    }
    const pid_t fsPid = fork();
    if (fsPid == 0) {
        std::vector<char*> cargs;
        for (std::string& a : args) {
            cargs.push_back(a.data());
        }
        cargs.push_back(nullptr);
        ::execv(cargs[0], cargs.data());
        _exit(127);
    }
    for (int i = 0; i < 1000 && !mounted(mountPoint); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!mounted(mountPoint)) {
        run.failure = "velumi-lazyfs did not mount " + mountPoint.string();
        ::kill(fsPid, SIGKILL);
        ::waitpid(fsPid, nullptr, 0);
        return run;
    }

    // velumi-cli reads its session from a pipe; after each change it reads
    // John 3:16, so that the line it prints says the change before it ended.
    int toCli[2], fromCli[2];
    if (::pipe(toCli) != 0 || ::pipe(fromCli) != 0) {
        run.failure = "no pipe";
        return run;
    }
    const std::string topicsDir = (mountPoint / "topics").string();
    const std::string dataDirText = dataDir().string();
    const std::string errFile = (root / "cli-err").string();
    const pid_t cliPid = fork();
    if (cliPid == 0) {
        ::dup2(toCli[0], 0);
        ::dup2(fromCli[1], 1);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::close(toCli[1]);
        ::close(fromCli[0]);
        ::setenv("VELUMI", topicsDir.c_str(), 1);
        const std::string program = (fs::path(VELUMI_BINARY_DIR) / "bin" / "velumi-cli").string();
        ::execl(program.c_str(), program.c_str(), "--yes", "--dir", dataDirText.c_str(),
                static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(toCli[0]);
    ::close(fromCli[1]);
    ::signal(SIGPIPE, SIG_IGN);

    std::string output;
    for (const Step& step : steps) {
        const std::string lines = step.command + "\nread John.3.16\n";
        if (::write(toCli[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
            break;
        }
        // Waits for the marker line; a plug pulled meanwhile ends the session.
        bool answered = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fromCli[0], POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(fromCli[0], buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                output.append(buffer, static_cast<std::size_t>(n));
                const std::size_t at = output.find("John 3:16 ");
                if (at != std::string::npos) {
                    output.erase(0, output.find('\n', at) == std::string::npos
                                        ? output.size()
                                        : output.find('\n', at) + 1);
                    answered = true;
                }
            } else if (fs::exists(plugged)) {
                break;
            }
        }
        // A change answered after the plug was pulled did not end on the disk.
        if (fs::exists(plugged)) {
            run.plugged = true;
            break;
        }
        if (!answered) {
            run.failure = "velumi-cli stopped answering at \"" + step.command + "\"";
            break;
        }
        ++run.answered;
    }
    ::close(toCli[1]);
    if (run.plugged) {
        ::kill(cliPid, SIGKILL);  // the power is gone: the program with it
    }
    ::waitpid(cliPid, nullptr, 0);
    ::close(fromCli[0]);
    unmount(mountPoint);
    ::waitpid(fsPid, nullptr, 0);
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        run.events.push_back(line);
    }
    if (!run.plugged && plugAt >= 0 && fs::exists(plugged)) {
        run.plugged = true;  // pulled as velumi-cli was ending
    }
    return run;
}

class PowerLossOnAFileSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_DATA_SET();
        std::string why;
        if (!fuseUsable(why)) {
            GTEST_SKIP() << "FUSE is not available: " << why;
        }
    }
    TempDir root_;
};

TEST_F(PowerLossOnAFileSystem, EveryChangeAnsweredIsKeptAndNoneIsHalfMade) {
    const std::vector<Step> steps = session();
    // A run without a plug: every change made, and the points to pull it at.
    const SessionRun whole = runSession(root_.path(), -1, true, 0, steps);
    ASSERT_EQ(whole.failure, "");
    ASSERT_EQ(whole.answered, static_cast<int>(steps.size()));
    std::vector<long> syncs, changes;
    for (const std::string& e : whole.events) {
        (e.find(" sync ") != std::string::npos ? syncs : changes).push_back(std::stol(e));
    }
    ASSERT_GT(syncs.size(), steps.size()) << "every change syncs its files";

    struct Plug {
        long at;
        bool loseAll;
        unsigned seed;
    };
    std::vector<Plug> plugs;
    for (long s : syncs) {
        plugs.push_back({s, true, 0});                          // before every sync: all lost
        plugs.push_back({s, false, static_cast<unsigned>(s)});  // or a part of it
    }
    std::mt19937 random(20270104);
    for (int i = 0; i < 40; ++i) {
        plugs.push_back(
            {changes[random() % changes.size()], false, static_cast<unsigned>(random())});
    }

    std::map<int, int> statesSeen;  // changes on the disk -> plug pulls that left that many
    for (const Plug& plug : plugs) {
        SCOPED_TRACE("plug pulled at event " + std::to_string(plug.at) +
                     (plug.loseAll ? ", every unsynced write lost"
                                   : ", a part lost, seed " + std::to_string(plug.seed)));
        const SessionRun run = runSession(root_.path(), plug.at, plug.loseAll, plug.seed, steps);
        ASSERT_EQ(run.failure, "");
        ASSERT_TRUE(run.plugged);
        // The disk as the power came back, read by a fresh velumi-cli (which
        // recovers what it must) in a copy, so that the disk itself stays to look at.
        const fs::path disk = fs::path(root_.path()) / "snapshot";
        const fs::path copy = fs::path(root_.path()) / "recovered";
        fs::remove_all(copy);
        fs::copy(disk, copy, fs::copy_options::recursive);
        Topics topics;
        std::string why;
        ASSERT_TRUE(readTopics(copy / "topics", topics, why)) << why;
        const Topics before = run.answered == 0 ? Topics{} : steps[run.answered - 1].after;
        const Topics* after =
            run.answered < static_cast<int>(steps.size()) ? &steps[run.answered].after : nullptr;
        if (topics == before) {
            ++statesSeen[run.answered];
        } else if (after != nullptr && topics == *after) {
            ++statesSeen[run.answered + 1];
        } else {
            // VELUMI_KEEP_SNAPSHOT names a directory to keep the disk in, to look at.
            if (const char* keep = std::getenv("VELUMI_KEEP_SNAPSHOT")) {
                fs::remove_all(keep);
                fs::copy(disk, keep, fs::copy_options::recursive);
            }
            std::string around;  // what the session did up to the plug, in a run without one
            for (long e = std::max(0L, plug.at - 24);
                 e <= plug.at && e < static_cast<long>(whole.events.size()); ++e) {
                around += "  " + whole.events[static_cast<std::size_t>(e)] + "\n";
            }
            ADD_FAILURE() << run.answered << " changes were answered; the disk holds\n"
                          << describe(topics) << "instead of\n"
                          << describe(before)
                          << (after != nullptr ? "or\n" + describe(*after) : std::string())
                          << "the events up to the plug:\n"
                          << around;
            return;
        }
    }
    std::ostringstream figures;
    figures << plugs.size() << " plug pulls (" << syncs.size() << " sync points, twice each; 40 "
            << "at random changes), states seen (changes on the disk: pulls):";
    for (const auto& [changesMade, pulls] : statesSeen) {
        figures << " " << changesMade << ":" << pulls;
    }
    std::cout << figures.str() << "\n";
}

}  // namespace
