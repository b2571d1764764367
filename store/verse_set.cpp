/*
 * Gathers references into bitmaps and reads them back sorted, so a reference found in several
 * lists comes out once. add makes a chapter's bitmap when its first verse arrives; take walks the
 * chapters in key order and leaves the table ready for the next add.
 */
#include "store/verse_set.h"

#include <algorithm>
#include <bit>

void VerseSet::add(const RefList& refs) {
    if (slotOf_.empty()) {
        slotOf_.assign(1 << 16, 0);
    }
    for (Reference r : refs) {
        std::uint16_t key = static_cast<std::uint16_t>(r.book << 8 | r.chapter);
        std::uint16_t& slot = slotOf_[key];
        if (slot == 0) {
            chapters_.push_back(key);
            verses_.push_back({});
            slot = static_cast<std::uint16_t>(verses_.size());
        }
        // Verse 70 sets bit 6 of word 1.
        verses_[slot - 1][r.verse >> 6] |= std::uint64_t{1} << (r.verse & 63);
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
                auto verse = static_cast<std::uint8_t>(word * 64 + std::countr_zero(bits));
                out.push_back(Reference{static_cast<std::uint8_t>(key >> 8),
                                        static_cast<std::uint8_t>(key & 0xFF), verse});
            }
        }
    }
    // Chapters beyond the limit are cleared too; a slot left set would index into the emptied
    // verses_.
    for (std::uint16_t key : chapters_) {
        slotOf_[key] = 0;
    }
    chapters_.clear();
    verses_.clear();
}
