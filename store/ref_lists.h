#pragma once
// Merges of two ascending reference lists, in place on the first, and the
// reader of the word index's reference lists. Every result stays ascending,
// without duplicates and within MaxReference entries.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/fatal_conditions.h"
#include "common/reference.h"

// Keeps the entries that both lists hold.
void refsAnd(RefList& list, const RefList& other);
// Keeps the entries of either list; stops at MaxReference entries, or at limit.
void refsOr(RefList& list, const RefList& other);
void refsOr(RefList& list, const RefList& other, std::size_t limit);
// Keeps the entries of list that other does not hold.
void refsAndNot(RefList& list, const RefList& other);

// Reads the word reference list at offset of stream: a 16-bit little-endian
// count (1..7999) and that many 3-byte references. A list that cannot be
// reached or whose count is out of range is a failed check of module BIBLE,
// handed to fatal after a message that names fileName as damaged; refs is
// then empty.
void readRefList(std::FILE* stream, std::uint32_t offset, RefList& refs,
                 const std::string& fileName, FatalConditions& fatal);

// Reads the word reference lists of one open file (as readRefList does, with
// the same checks) through one buffer: a list not in it is read with one pread
// of the block that begins at the list, and the lists after it in that block
// come without another read, as a walk of the word index in its order meets
// them. Neither uses nor moves the stream's position.
class RefListReader {
  public:
    RefListReader(std::FILE* stream, std::string fileName, FatalConditions& fatal);
    void read(std::uint32_t offset, RefList& refs);
    // The list's references as the file holds them, three bytes each (book,
    // chapter, verse); valid until the next call; none for a damaged list.
    std::span<const std::uint8_t> records(std::uint32_t offset);

  private:
    // The bytes at offset, at least n of them when the file holds them.
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::size_t n);
    // The failed check of a damaged list, with the file named first: the
    // check's own text says what failed, not where.
    std::span<const std::uint8_t> damaged(const char* condition, int line);

    int fd_;
    std::string fileName_;
    FatalConditions& fatal_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t capacity_ = 0;
    std::size_t readSize_;     // what the next read takes at least
    std::uint64_t start_ = 0;  // where block_ begins in the file
    std::size_t size_ = 0;     // the bytes of block_ read
};
