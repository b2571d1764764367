/*
 * Forwards each step of a wait display to one process-wide set of callbacks; a step whose callback
 * is empty does nothing, so callers need no check.
 */
#include "common/wait.h"

#include <utility>

namespace {

WaitHooks& hooks() {
    static WaitHooks current;
    return current;
}

}  // namespace

void setWaitHooks(WaitHooks h) {
    hooks() = std::move(h);
}

void waitBegin() {
    if (hooks().begin) {
        hooks().begin();
    }
}

void waitFrame(int frame) {
    if (hooks().frame) {
        hooks().frame(frame);
    }
}

bool waitShown() {
    return static_cast<bool>(hooks().frame);
}

void waitEnd() {
    if (hooks().end) {
        hooks().end();
    }
}
