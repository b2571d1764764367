#pragma once
// Where an operation hands a fatal condition it meets while it runs: a keyed
// file that cannot be read, a damaged list, an index opened on demand that
// fails (a status with its module and line, or a failed check). Whoever runs
// the operation hands in what becomes of it: the reader and velumi-cli print
// it as reportFatal does and end with its exit status, at their own one exit;
// a test keeps it. Nothing below the programs ends the process: once the
// condition is handed on, the operation goes on as if it had found nothing.

#include "common/status.h"

class FatalConditions {
  public:
    virtual ~FatalConditions() = default;
    // status is fatal (isFatal(), perhaps isFailedCheck()).
    virtual void met(const Status& status) = 0;
};

// Keeps the first condition met and goes on: what a version opened alone (a
// test, a benchmark) uses when it is handed nothing else.
class KeptFatalCondition final : public FatalConditions {
  public:
    void met(const Status& status) override {
        if (first.ok()) {
            first = status;
        }
    }
    Status first;
};
