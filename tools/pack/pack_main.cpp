// velumi-pack: the install media from an installed directory.
#include <csignal>
#include <iostream>

#include "tools/pack/pack.h"

int main(int argc, char** argv) {
    // Stopped by SIGINT or SIGTERM, the run removes its scratch directory and
    // then ends by the signal, as it would have without the clean-up.
    struct sigaction stop {};
    stop.sa_handler = pack::requestStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    const int code =
        pack::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    if (const int signal = pack::stopSignal(); signal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return code;
}
