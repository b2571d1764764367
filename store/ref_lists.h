#pragma once
// Merges of two ascending reference lists, in place on the first, and the
// reader of the word index's reference lists. Every result stays ascending,
// without duplicates and within MaxReference entries.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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
// reached or whose count is out of range stops the program (failed check of
// module BIBLE), after a message that names fileName as damaged.
void readRefList(std::FILE* stream, std::uint32_t offset, RefList& refs,
                 const std::string& fileName);
