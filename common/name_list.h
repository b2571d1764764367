#pragma once
// A list of many short names (topic names, keys) kept in one buffer: one
// allocation for all their characters and eight bytes per name, instead of a
// string each. Names are Latin-1 bytes, in the order they were put in; an
// insert or a replacement keeps the other names where they are.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class NameList {
  public:
    NameList() = default;
    explicit NameList(std::span<const std::string> names);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const Entry& e = entries_[i];
        return {bytes_.data() + e.at, e.length};
    }
    std::vector<std::string> toStrings() const;

    // Room for names names of bytes characters in all.
    void reserve(std::size_t names, std::size_t bytes);
    void push_back(std::string_view name);
    // Puts name at position at (size(): at the end).
    void insert(std::size_t at, std::string_view name);
    void replace(std::size_t at, std::string_view name);
    void erase(std::size_t at, std::size_t count);
    void clear();
    // Keeps the names at the positions order gives, in that order: each
    // position at most once, those left out are dropped.
    void reorder(std::span<const std::uint32_t> order);

    friend bool operator==(const NameList& a, const NameList& b);
    // Merges in place (common/util.h).
    friend void mergeLists(NameList list1, const NameList& list2, NameList& merged);

  private:
    struct Entry {
        std::uint32_t at;
        std::uint32_t length;
    };
    Entry store(std::string_view name);

    std::string bytes_;
    std::vector<Entry> entries_;
};
