#pragma once
// How velumi-cli ends before its main returns, when the store cannot go on:
// its one way out below main. The store and common/ never end the program;
// they hand it what stops it (FatalConditions, statuses of open).

#include "common/fatal_conditions.h"
#include "common/status.h"

// Ends the program with status (what was printed is written out first, by
// the before-exit hook that reportFatal runs, or by the streams' own end).
[[noreturn]] void endCli(int status);

// Prints the fatal status as reportFatal does, then ends with its exit status.
[[noreturn]] void endCliOnFatal(const Status& status);

// A fatal condition met by an operation of the store ends velumi-cli.
class CliEndOnFatal final : public FatalConditions {
  public:
    void met(const Status& status) override { endCliOnFatal(status); }
};
