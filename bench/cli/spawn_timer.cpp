// Times whole processes with nothing of its own in between: each run is one
// posix_spawn (glibc clones without copying this process) and one wait4, the
// clock read on either side with CLOCK_MONOTONIC. Standard input and output go
// to /dev/null, standard error too. The jobs run in rounds, each round every
// job once in a new random order, so a slow moment of the machine hits every
// program alike; one untimed round warms the caches first.
//
//   bench_spawn_timer [--rounds N] [--cpu N] [--seed N] [--ratio A/B]... JOBS SAMPLES SUMMARY
//
// JOBS holds one job a line, fields split by the unit separator (0x1f):
//   label, program, environment ("NAME=VALUE" pairs split by 0x1e; may be empty), argv...
// SAMPLES receives every timed run: round, label, program, microseconds, exit
// status. SUMMARY receives per (label, program): runs, median, first and third
// quartile (microseconds); then per --ratio A/B and label: the median and
// quartiles of the ratios of A's and B's times taken in the same round. The
// same figures are printed, in milliseconds. (A run's peak memory is not taken
// here: spawned from this process, it would count this one's; see
// bench_peak_memory.)

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Job {
    std::string label;
    std::string program;
    std::vector<std::string> env;  // the whole environment of the run
    std::vector<std::string> argv;
    std::vector<double> micros;  // per round, in round order
};

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = s.find(sep, from);
        parts.push_back(s.substr(from, at == std::string::npos ? at : at - from));
        if (at == std::string::npos) {
            return parts;
        }
        from = at + 1;
    }
}

// This process's environment with the job's pairs set over it.
std::vector<std::string> environmentWith(const std::string& pairs) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        std::size_t eq = kv.find('=');
        vars[kv.substr(0, eq)] = kv;
    }
    if (!pairs.empty()) {
        for (const std::string& kv : split(pairs, '\x1e')) {
            vars[kv.substr(0, kv.find('='))] = kv;
        }
    }
    std::vector<std::string> env;
    for (const auto& entry : vars) {
        env.push_back(entry.second);
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) {
        p.push_back(s.data());
    }
    p.push_back(nullptr);
    return p;
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One run: microseconds from just before the spawn to just after the wait.
bool runOnce(Job& job, posix_spawn_file_actions_t* actions, double& micros, int& status) {
    std::vector<char*> argv = pointers(job.argv);
    std::vector<char*> envp = pointers(job.env);
    pid_t pid = 0;
    const double t0 = now();
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) {
        return false;
    }
    if (wait4(pid, &status, 0, nullptr) != pid) {
        return false;
    }
    micros = now() - t0;
    return true;
}

// Quantile q of sorted values, interpolated between neighbours.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    double at = q * static_cast<double>(v.size() - 1);
    std::size_t lo = static_cast<std::size_t>(at);
    std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

std::string loadAverage() {
    char load[64] = "?";
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fgets(load, sizeof load, f) == nullptr) {
            std::strcpy(load, "?");
        }
        std::fclose(f);
    }
    load[std::strcspn(load, "\n")] = 0;
    return load;
}

[[noreturn]] void usage() {
    std::cerr << "usage: bench_spawn_timer [--rounds N] [--cpu N] [--seed N] [--ratio A/B]... "
                 "JOBS SAMPLES SUMMARY\n";
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 31;
    int cpu = -1;
    unsigned seed = static_cast<unsigned>(std::time(nullptr));
    std::vector<std::pair<std::string, std::string>> ratios;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
            }
            return argv[++i];
        };
        if (a == "--rounds") {
            rounds = std::atoi(value().c_str());
        } else if (a == "--cpu") {
            cpu = std::atoi(value().c_str());
        } else if (a == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
        } else if (a == "--ratio") {
            std::string r = value();
            std::size_t slash = r.find('/');
            if (slash == std::string::npos) {
                usage();
            }
            ratios.emplace_back(r.substr(0, slash), r.substr(slash + 1));
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 3 || rounds < 1) {
        usage();
    }

    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
            std::perror("bench_spawn_timer: sched_setaffinity");
            return 1;
        }
    }
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::string pinned;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &allowed)) {
            pinned += (pinned.empty() ? "" : ",") + std::to_string(c);
        }
    }

    std::vector<Job> jobs;
    std::ifstream in(files[0]);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> f = split(line, '\x1f');
        if (f.size() < 4) {
            std::cerr << "bench_spawn_timer: a job needs a label, a program, an environment and "
                         "a command: "
                      << line << "\n";
            return 2;
        }
        jobs.push_back({f[0], f[1], environmentWith(f[2]), {f.begin() + 3, f.end()}, {}});
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }

    std::ofstream samples(files[1]);
    samples << "round\tlabel\tprogram\tmicros\tstatus\n";
    std::mt19937 random(seed);
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    for (int round = 0; round <= rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t j : order) {
            double micros = 0;
            int status = 0;
            if (!runOnce(jobs[j], &actions, micros, status)) {
                std::cerr << "bench_spawn_timer: cannot run " << jobs[j].argv[0] << ": "
                          << std::strerror(errno) << "\n";
                return 1;
            }
            if (round == 0) {
                continue;  // the warm-up round
            }
            jobs[j].micros.push_back(micros);
            samples << round << '\t' << jobs[j].label << '\t' << jobs[j].program << '\t' << micros
                    << '\t' << status << '\n';
        }
    }
    posix_spawn_file_actions_destroy(&actions);

    std::ofstream summary(files[2]);
    std::printf(
        "whole-process times, ms: median [first quartile - third quartile] of %d "
        "shuffled rounds\n",
        rounds);
    std::printf("%-12s %-13s %8s %19s\n", "query", "program", "median", "quartiles");
    for (const Job& job : jobs) {
        const double med = quantile(job.micros, 0.5);
        const double q1 = quantile(job.micros, 0.25);
        const double q3 = quantile(job.micros, 0.75);
        summary << "time\t" << job.label << '\t' << job.program << '\t' << job.micros.size() << '\t'
                << med << '\t' << q1 << '\t' << q3 << '\n';
        std::printf("%-12s %-13s %8.3f [%8.3f - %8.3f]\n", job.label.c_str(), job.program.c_str(),
                    med / 1000, q1 / 1000, q3 / 1000);
    }
    if (!ratios.empty()) {
        std::printf(
            "\npaired ratios, time of A / time of B in the same round: median "
            "[quartiles]\n");
    }
    for (const auto& [a, b] : ratios) {
        for (const Job& ja : jobs) {
            if (ja.program != a) {
                continue;
            }
            for (const Job& jb : jobs) {
                if (jb.program != b || jb.label != ja.label) {
                    continue;
                }
                std::vector<double> r;
                for (std::size_t k = 0; k < ja.micros.size() && k < jb.micros.size(); ++k) {
                    r.push_back(ja.micros[k] / jb.micros[k]);
                }
                const double med = quantile(r, 0.5);
                const double q1 = quantile(r, 0.25);
                const double q3 = quantile(r, 0.75);
                summary << "ratio\t" << ja.label << '\t' << a << '/' << b << '\t' << r.size()
                        << '\t' << med << '\t' << q1 << '\t' << q3 << '\n';
                std::printf("%-12s %-26s %7.2f [%5.2f - %5.2f]\n", ja.label.c_str(),
                            (a + " / " + b).c_str(), med, q1, q3);
            }
        }
    }
    std::printf("\nmachine: %ld processors online; runs on CPU %s; load %s\n", online,
                pinned.c_str(), loadAverage().c_str());
    return 0;
}
