#pragma once
// The rollback journal of a change to the user topics (".UTJ" beside the record
// file, layout in docs/user-topics.md): what the change is about to overwrite,
// so that a change cut off by a crash can be undone at the next open.

#include <cstdint>
#include <string>
#include <vector>

namespace topics_journal {

// Bytes of the record file as they were before the change.
struct Region {
    std::int64_t offset = 0;
    std::string bytes;
};

// An index entry as it was before the change: present with its value, or absent.
struct Key {
    std::string key;
    bool present = false;
    std::uint32_t value = 0;
};

struct Journal {
    std::int64_t recordSize = 0;  // the record file's size before the change
    std::vector<Region> regions;
    std::vector<Key> keys;
};

std::string encode(const Journal& journal);
// False when bytes are not a whole journal (cut off or damaged): a journal
// that was not complete was never acted on, so there is nothing to undo.
bool decode(const std::string& bytes, Journal& journal);

}  // namespace topics_journal
