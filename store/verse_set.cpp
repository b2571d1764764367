/*
 * Builds the union of many reference lists as one verse bitmap per chapter and reads it back
 * sorted. add and addRecords set the bits; take sorts the chapter keys, turns bits into references
 * and empties the set for its next use.
 */
#include "store/verse_set.h"

#include <algorithm>
#include <bit>

void VerseSet::add(const RefList& refs) {
    for (Reference r : refs) {
        set(r.book, r.chapter, r.verse);
    }
}

void VerseSet::addRecords(std::span<const std::uint8_t> records) {
    // A list's references come a chapter after another: the chapter's bitmap
    // is looked up once for each run of them.
    std::uint32_t lastKey = UINT32_MAX;
    Verses* verses = nullptr;
    for (std::size_t k = 0; k + 3 <= records.size(); k += 3) {
        const std::uint32_t key = std::uint32_t{records[k]} << 8 | records[k + 1];
        if (key != lastKey) {
            set(records[k], records[k + 1], records[k + 2]);
            lastKey = key;
            // Fetched after set, which may grow verses_ and move the bitmaps; within a run of one
            // key none is added, so the pointer holds.
            verses = &verses_[slotOf_[key] - 1];
            continue;
        }
        const std::uint8_t verse = records[k + 2];
        (*verses)[verse >> 6] |= std::uint64_t{1} << (verse & 63);
    }
}

void VerseSet::take(RefList& out, std::size_t limit) {
    out.clear();
    std::sort(chapters_.begin(), chapters_.end());
    for (std::uint16_t key : chapters_) {
        const Verses& verses = verses_[slotOf_[key] - 1];
        for (std::size_t word = 0; word < verses.size() && out.size() < limit; ++word) {
            for (std::uint64_t bits = verses[word]; bits != 0 && out.size() < limit;
                 bits &= bits - 1) {
                // Bit 6 of word 1 is verse 64 + 6 = 70. The loop then drops the lowest set bit, so
                // verses ascend.
                auto verse = static_cast<std::uint8_t>(word * 64 + std::countr_zero(bits));
                out.push_back(Reference{static_cast<std::uint8_t>(key >> 8),
                                        static_cast<std::uint8_t>(key & 0xFF), verse});
            }
        }
    }
    // Covers the chapters past limit too, and resets their slots alone instead of all 65536.
    for (std::uint16_t key : chapters_) {
        slotOf_[key] = 0;
    }
    chapters_.clear();
    verses_.clear();
}
