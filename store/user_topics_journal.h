#pragma once
// The rollback journal of a change to the user topics (".UTJ" beside the record
// file, layout in docs/user-topics.md): what the change is about to overwrite,
// so that a change cut off by a crash can be undone at the next open, and what
// it writes, so that it is undone only onto the files it was written for.

#include <cstdint>
#include <string>
#include <vector>

namespace topics_journal {

// Bytes of the record file that the change writes: the bytes there before the
// change (the part of the region inside the old file) and the new ones.
struct Region {
    std::int64_t offset = 0;
    std::string bytes;  // before the change
    std::string after;  // what the change writes; empty in a journal of version 1
};

// An index entry before the change (present with its value, or absent) and after.
struct Key {
    std::string key;
    bool present = false;
    std::uint32_t value = 0;
    bool presentAfter = false;
    std::uint32_t valueAfter = 0;
};

struct Journal {
    std::uint32_t version = 2;    // 1: written by an earlier program, old bytes only
    std::int64_t recordSize = 0;  // the record file's size before the change
    std::int64_t sizeAfter = 0;   // and after it
    std::vector<Region> regions;
    std::vector<Key> keys;
};

// Every journal begins with its mark; a journal settled once its change is
// made (zeroed) does not, and holds no change.
constexpr std::size_t MarkSize = 4;
bool isMarked(const char* firstBytes);

std::string encode(const Journal& journal);
// False when bytes are not a whole journal (cut off or damaged): a journal
// that was not complete was never acted on, so there is nothing to undo.
bool decode(const std::string& bytes, Journal& journal);

}  // namespace topics_journal
