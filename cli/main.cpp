// velumi-cli: the store from the command line.

#include <iostream>

#include "cli/run_cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return runCli(argc, argv, std::cin, std::cout, std::cerr);
}
