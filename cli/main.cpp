// velumi-cli: the store from the command line.

#include "cli/run_cli.h"
#include "cli/text_out.h"

int main(int argc, char** argv) {
    // Static, so that they are written out when the program ends early (exit).
    static FdTextOut out(1);
    static FdTextOut err(2);
    FdLineInput in(0);
    return runCli(argc, argv, in, out, err);
}
