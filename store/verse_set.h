#pragma once
// A set of references filled from many ascending lists at once and read back
// in order: the union of every word a wildcard matches, built in one pass
// instead of merging the growing result with each word's list in turn.
//
// Each chapter that holds a reference gets a 256-bit verse bitmap; a table of
// 65536 slots (128 KiB, made on first use) maps book and chapter to it. Taking
// the result clears only what was set, so a set serves search after search.

#include <array>
#include <cstdint>
#include <vector>

#include "common/reference.h"

class VerseSet {
  public:
    void add(const RefList& refs);
    bool empty() const { return chapters_.empty(); }
    // The references in ascending order, at most limit of them, into out
    // (replacing its contents); the set is empty afterwards.
    void take(RefList& out, std::size_t limit);

  private:
    using Verses = std::array<std::uint64_t, 4>;
    std::vector<std::uint16_t> slotOf_;    // book << 8 | chapter -> slot + 1, 0: none
    std::vector<std::uint16_t> chapters_;  // the keys with a slot, in order of first use
    std::vector<Verses> verses_;           // per slot
};
