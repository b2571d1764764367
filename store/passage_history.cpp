/*
 * Keeps the passages in a vector with at_ as the index of the one shown; visit() cuts off what
 * lies ahead and appends, while back() and forward() just move the index.
 */
#include "store/passage_history.h"

void PassageHistory::visit(Reference passage) {
    if (!passages_.empty()) {
        if (passages_[at_] == passage) {
            return;
        }
        passages_.resize(at_ + 1);
    }
    passages_.push_back(passage);
    if (passages_.size() > MaxPassages) {
        passages_.erase(passages_.begin());
    }
    // Set after the oldest may have gone, so it fits the shortened list.
    at_ = passages_.size() - 1;
}

std::optional<Reference> PassageHistory::back() {
    if (!canGoBack()) {
        return std::nullopt;
    }
    return passages_[--at_];
}

std::optional<Reference> PassageHistory::forward() {
    if (!canGoForward()) {
        return std::nullopt;
    }
    return passages_[++at_];
}
