#pragma once
// The records of the user topics' record file (".UTL"), little-endian and
// packed. These layouts are on the users' disks: they must not change.

#include <array>
#include <cstdint>

#include "common/reference.h"

namespace utl {

inline constexpr std::uint16_t Magic = 12345;
inline constexpr std::uint16_t FormatVersion = 110;
inline constexpr std::uint16_t Spare = 1;
// Records start here; bytes 18..1023 are reserved and never read.
inline constexpr std::int32_t DataStart = 1024;

// A verse node's book is one of the Bible's books, counted from 0.
inline constexpr std::uint8_t BibleBooks = 66;

inline constexpr std::size_t HeaderSize = 18;
inline constexpr std::size_t TopicRecordSize = 8;
inline constexpr std::size_t VerseNodeSize = 7;

struct Header {
    std::uint16_t magic = Magic;
    std::uint16_t version = FormatVersion;
    std::uint16_t spare = Spare;
    std::int32_t dataStart = DataStart;
    std::int32_t freeHead = 0;           // first free verse node, 0: none
    std::int32_t endOffset = DataStart;  // where the next record is appended
};

// One per topic; both links are 0 while the topic has no verses.
struct TopicRecord {
    std::int32_t firstVerse = 0;
    std::int32_t lastVerse = 0;
};

// One per verse; the book is stored counted from 0 (0 is Genesis).
struct VerseNode {
    std::int32_t next = 0;  // next node of the topic or of the free list; 0 ends
    Reference ref;
};

std::array<std::uint8_t, HeaderSize> encode(const Header& h);
Header decodeHeader(const std::uint8_t* bytes);
std::array<std::uint8_t, TopicRecordSize> encode(const TopicRecord& t);
TopicRecord decodeTopicRecord(const std::uint8_t* bytes);
std::array<std::uint8_t, VerseNodeSize> encode(const VerseNode& n);

void putInt32(std::uint8_t* at, std::int32_t v);
inline std::int32_t getInt32(const std::uint8_t* at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

// Inline: a walk of a topic's chain decodes every node of it.
inline VerseNode decodeVerseNode(const std::uint8_t* b) {
    return VerseNode{getInt32(&b[0]), Reference{b[4], b[5], b[6]}};
}

}  // namespace utl
