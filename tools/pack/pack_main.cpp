// velumi-pack: the install media from an installed directory.
#include <iostream>

#include "tools/pack/pack.h"

int main(int argc, char** argv) {
    return pack::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
