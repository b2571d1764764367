#pragma once
// What belongs to the process rather than to one open Bible: the last search's
// results, the search-range table, whether the first Bible has been opened, and
// the busy cursor's last time bucket. A switch of versions keeps all of it.

#include <array>
#include <cstdint>
#include <functional>

#include "common/reference.h"

namespace store_state {

struct ProcessState {
    RefList lastQuery;
    bool lastQueryAllocated = false;
    std::array<bool, 80> bookIncluded{};
    bool storeInitialised = false;
    int lastWaitTick = 0;
    // The clock the busy cursor steps by: milliseconds of the wall clock.
    // Tests put a clock of their own in its place.
    std::function<std::int64_t()> waitClock;
};

ProcessState& state();

// Forgets everything, as if no Bible had been opened in this process. Tests
// use it to start each case from a fresh process's state.
void resetForTesting();

}  // namespace store_state
