/*
 * Keeps names as offset and length pairs into one character buffer. Characters are only ever added
 * at its end, so insert, erase and reorder shift entries and leave the text of other names alone.
 * The text of erased, replaced or left-out names stays until erase removes the last entry or clear
 * runs.
 */
#include "common/name_list.h"

#include <algorithm>

NameList::NameList(std::span<const std::string> names) {
    // The lengths are summed first, so that reserve can size both buffers before the first name
    // goes in.
    std::size_t bytes = 0;
    for (const std::string& name : names) {
        bytes += name.size();
    }
    reserve(names.size(), bytes);
    for (const std::string& name : names) {
        push_back(name);
    }
}

std::vector<std::string> NameList::toStrings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        out.emplace_back((*this)[i]);
    }
    return out;
}

void NameList::reserve(std::size_t names, std::size_t bytes) {
    entries_.reserve(names);
    bytes_.reserve(bytes);
}

NameList::Entry NameList::store(std::string_view name) {
    // A name already in the buffer (a list's own name put in again) is read
    // before the buffer may move.
    const std::string copy(name);
    // The offset is the buffer size before the append: with 5 bytes held, "abc" gets {5, 3} and
    // the buffer grows to 8.
    const Entry e{static_cast<std::uint32_t>(bytes_.size()),
                  static_cast<std::uint32_t>(copy.size())};
    bytes_.append(copy);
    return e;
}

void NameList::push_back(std::string_view name) {
    // Only a name lying in the buffer needs the temporary copy that store makes; others are
    // appended directly.
    const bool inside = name.data() >= bytes_.data() && name.data() < bytes_.data() + bytes_.size();
    if (inside) {
        entries_.push_back(store(name));
        return;
    }
    entries_.push_back(
        {static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(name.size())});
    bytes_.append(name);
}

void NameList::insert(std::size_t at, std::string_view name) {
    const Entry e = store(name);
    // A position past the end is cut to size(): 9 in a list of 3 names appends.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(std::min(at, size())), e);
}

void NameList::replace(std::size_t at, std::string_view name) {
    // The old characters stay in the buffer unused: a replacement is rare.
    entries_[at] = store(name);
}

// Positions at to at + count must lie within the list; unlike insert, nothing is cut to size here.
void NameList::erase(std::size_t at, std::size_t count) {
    const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(at);
    entries_.erase(first, first + static_cast<std::ptrdiff_t>(count));
    if (entries_.empty()) {
        bytes_.clear();
    }
}

void NameList::clear() {
    entries_.clear();
    bytes_.clear();
}

void NameList::reorder(std::span<const std::uint32_t> order) {
    // The positions in order refer to the old arrangement, so the new one is built apart: {2, 0}
    // turns a, b, c into c, a.
    std::vector<Entry> placed;
    placed.reserve(order.size());
    for (std::uint32_t i : order) {
        placed.push_back(entries_[i]);
    }
    entries_ = std::move(placed);
}

bool operator==(const NameList& a, const NameList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Characters are compared, not entries, because equal lists can hold their names at different
    // offsets.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}
