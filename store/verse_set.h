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
#include <span>
#include <vector>

#include "common/reference.h"

class VerseSet {
  public:
    void add(const RefList& refs);
    // References as a word list holds them: three bytes each, book, chapter, verse.
    void addRecords(std::span<const std::uint8_t> records);
    bool empty() const { return chapters_.empty(); }
    // The references in ascending order, at most limit of them, into out
    // (replacing its contents); the set is empty afterwards.
    void take(RefList& out, std::size_t limit);

  private:
    void set(std::uint8_t book, std::uint8_t chapter, std::uint8_t verse) {
        if (slotOf_.empty()) {
            slotOf_.assign(1 << 16, 0);
        }
        const auto key = static_cast<std::uint16_t>(book << 8 | chapter);
        std::uint16_t& slot = slotOf_[key];
        if (slot == 0) {
            chapters_.push_back(key);
            verses_.push_back({});
            slot = static_cast<std::uint16_t>(verses_.size());
        }
        verses_[slot - 1][verse >> 6] |= std::uint64_t{1} << (verse & 63);
    }

    using Verses = std::array<std::uint64_t, 4>;
    std::vector<std::uint16_t> slotOf_;    // book << 8 | chapter -> slot + 1, 0: none
    std::vector<std::uint16_t> chapters_;  // the keys with a slot, in order of first use
    std::vector<Verses> verses_;           // per slot
};
