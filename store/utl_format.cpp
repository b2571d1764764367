/*
 * Converts the header, topic and verse-node records between their structs and the packed
 * little-endian bytes of the record file. Each field goes to a fixed offset, the wider ones byte
 * by byte through putUint16 and putInt32, so struct padding and host byte order never reach the
 * disk.
 */
#include "store/utl_format.h"

namespace utl {

namespace {

void putUint16(std::uint8_t* at, std::uint16_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t getUint16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

}  // namespace

// The value passes through uint32_t so that a negative one shifts as plain bits: 1024 becomes 00
// 04 00 00, and -1 four FF bytes.
void putInt32(std::uint8_t* at, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

std::array<std::uint8_t, HeaderSize> encode(const Header& h) {
    std::array<std::uint8_t, HeaderSize> b{};
    putUint16(&b[0], h.magic);
    putUint16(&b[2], h.version);
    putUint16(&b[4], h.spare);
    putInt32(&b[6], h.dataStart);
    putInt32(&b[10], h.freeHead);
    putInt32(&b[14], h.endOffset);
    return b;
}

// b must hold HeaderSize bytes. The initialisers follow the member order of Header.
Header decodeHeader(const std::uint8_t* b) {
    return Header{getUint16(&b[0]), getUint16(&b[2]), getUint16(&b[4]),
                  getInt32(&b[6]),  getInt32(&b[10]), getInt32(&b[14])};
}

std::array<std::uint8_t, TopicRecordSize> encode(const TopicRecord& t) {
    std::array<std::uint8_t, TopicRecordSize> b{};
    putInt32(&b[0], t.firstVerse);
    putInt32(&b[4], t.lastVerse);
    return b;
}

TopicRecord decodeTopicRecord(const std::uint8_t* b) {
    return TopicRecord{getInt32(&b[0]), getInt32(&b[4])};
}

std::array<std::uint8_t, VerseNodeSize> encode(const VerseNode& n) {
    std::array<std::uint8_t, VerseNodeSize> b{};
    putInt32(&b[0], n.next);
    b[4] = n.ref.book;
    b[5] = n.ref.chapter;
    b[6] = n.ref.verse;
    return b;
}

}  // namespace utl
