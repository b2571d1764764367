#pragma once
// Runs part of a test as an ordinary user. The tests often run as root, who
// reads and writes any file whatever its mode, so a test of what happens when
// access is denied runs its scenario in a child process that has given up
// root (user and group nobody). The parent keeps its own fixture, which
// cleans up as usual.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// What scenario returned in the child (empty when it held), or why it could
// not run there. The directories it uses must let others in (mode 0755).
inline std::string asUnprivileged(const std::function<std::string()>& scenario) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return "cannot make a pipe";
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return "cannot fork";
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string why;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            why = "cannot give up root";
        } else {
            why = scenario();
        }
        const char* p = why.data();
        std::size_t left = why.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0) {
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        why.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return why.empty() ? "the scenario ended abnormally" : why;
    }
    return why;
}
