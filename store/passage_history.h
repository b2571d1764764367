#pragma once
// The passages the reader showed, in the order the user went to them by any
// means (the reference row, a go-to, a found verse, a chapter step), for going
// back and forward as a browser does. Going to a new passage after going back
// forgets the passages ahead.

#include <cstddef>
#include <optional>
#include <vector>

#include "common/reference.h"

class PassageHistory {
  public:
    // The most passages kept; the oldest go first.
    static constexpr std::size_t MaxPassages = 200;

    // Notes a passage shown; the same passage twice in a row counts once.
    void visit(Reference passage);
    bool canGoBack() const { return at_ > 0; }
    bool canGoForward() const { return at_ + 1 < passages_.size(); }
    // The passage before (after) the one shown, which then counts as shown;
    // none at either end.
    std::optional<Reference> back();
    std::optional<Reference> forward();

  private:
    std::vector<Reference> passages_;
    std::size_t at_ = 0;  // the passage shown, when there is one
};
