#pragma once
// The structure check of the user topics: whether the record file and the
// index are in a form that a change may rely on, and if not, what is wrong
// and where. It reads and writes nothing itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/name_list.h"
#include "store/user_topics_change.h"
#include "store/utl_format.h"

namespace topics_check {

// What is wrong ("the free list's node at 1039 lies inside another record")
// and the offset in the record file where it was found.
struct Fault {
    std::string what;
    std::int64_t at = 0;
};

// Records and nodes within the records and apart from each other, every chain
// and the free list without shared nodes, the header's end offset past them
// all. keys and values are the index's entries in key order; bytes reads the
// record file. The first fault found, or none.
std::optional<Fault> verify(const utl::Header& header, const topics_change::Change& bytes,
                            const NameList& keys, const std::vector<std::uint32_t>& values);

}  // namespace topics_check
