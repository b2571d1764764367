/*
 * Exits through std::exit, so destructors of static objects still run.
 */
#include "cli/program_end.h"

#include <cstdlib>

#include "common/messages.h"

void endCli(int status) {
    std::exit(status);
}

void endCliOnFatal(const Status& status) {
    endCli(reportFatal(status));
}
