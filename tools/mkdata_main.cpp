// velumi-mkdata: the data set from SWORD modules.
#include <iostream>

#include "tools/mkdata.h"

int main(int argc, char** argv) {
    return mkdata::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
