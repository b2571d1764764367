// Runs a program (standard input, output and error on /dev/null) and prints
// its peak resident set in KiB, as the kernel counts it for the process.
//
//   bench_peak_memory program [arg...]
//
// A process's peak counts every address space it had, the one before its exec
// too; a program started straight from a large one (a benchmark's timer, a
// shell) shows that one's size when it is smaller itself. Linked statically
// and allocating nothing, this one is smaller than any program it measures.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: bench_peak_memory program [arg...]\n", stderr);
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    pid_t pid;
    if (posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
        perror("bench_peak_memory");
        return 1;
    }
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        perror("bench_peak_memory");
        return 1;
    }
    printf("%ld\n", usage.ru_maxrss);
    return 0;
}
