#pragma once
// A keyed file opened read-only, read straight from its pages. The shipped
// indexes never change, and a look-up program opens several of them for one
// query: compiling SQL and reading the schema costs far more than the two or
// three pages a look-up touches. This reads the kf table's B-tree as SQLite
// lays it out (docs/keyed-files.md) and nothing else; a file of any other
// form opens through SQLite instead, which then answers or says why not.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_handles.h"

namespace keyed {

class PageTree {
  public:
    // Reads size bytes at offset into bytes; false when the file ends before.
    using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* bytes, std::size_t size)>;

    // The tree of the file at path; null when the file cannot be read this way.
    static std::unique_ptr<PageTree> open(const std::string& path);
    // The tree of a file of fileSize bytes that read reads: one that another
    // reader holds open, through its own handle.
    static std::unique_ptr<PageTree> over(ReadAt read, std::uint64_t fileSize);
    PageTree(const PageTree&) = delete;
    PageTree& operator=(const PageTree&) = delete;

    // The file's key length (its kfmeta row).
    std::size_t keyLength() const { return keyLength_; }

    // Each call lands on an entry (0), finds none (KfNotFound; the place is
    // then undefined), or meets a damaged page (negative: DatabaseError).
    int atLeast(std::string_view key);  // least key >= key
    int below(std::string_view key);    // greatest key < key
    int first();
    int last();
    // From the entry landed on.
    int next();
    int prev();

    // The entry landed on.
    const std::string& key() const { return key_; }
    std::uint32_t value() const { return value_; }

  private:
    // One page of the path from the root to the entry.
    struct Frame {
        std::uint32_t page = 0;
        std::unique_ptr<std::uint8_t[]> bytes;  // the page, read over as it is
        bool leaf = true;
        int cells = 0;
        std::uint32_t rightChild = 0;
        int at = 0;  // the cell landed on (top frame), or the child descended into
    };

    PageTree() = default;
    bool readHeader(std::uint64_t fileSize);
    bool findTables(std::uint32_t& metaRoot);
    bool readKeyLength(std::uint32_t metaRoot);
    // Reads page into frame depth; false when the page is damaged.
    bool load(int depth, std::uint32_t page);
    std::uint32_t child(const Frame& f, int i) const;
    // The key and value of cell i of the frame into key_ and value_.
    bool readCell(const Frame& f, int i);
    // Goes down from frame depth's child to the first (last) entry below it.
    int descend(int depth, bool toFirst);
    // Walks from the root to where key belongs: the top frame stands on the
    // first cell whose key is >= key, or past the last cell.
    bool seek(std::string_view key);
    int landOrStep(bool forward);

    ReadAt read_;
    std::uint32_t pageSize_ = 0;
    std::uint32_t usable_ = 0;
    std::uint32_t pages_ = 0;
    std::uint32_t root_ = 0;
    std::size_t keyLength_ = 0;
    std::vector<Frame> path_;
    int depth_ = -1;  // the top frame
    std::string key_;
    std::uint32_t value_ = 0;
};

}  // namespace keyed
