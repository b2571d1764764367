/*
 * Holds the one state object of the process, built on first use.
 */
#include "store/store_state.h"

namespace store_state {

ProcessState& state() {
    static ProcessState s;
    return s;
}

void resetForTesting() {
    // Assigns in place, so references already taken from state() stay valid.
    state() = ProcessState{};
}

}  // namespace store_state
