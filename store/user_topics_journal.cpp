/*
 * Turns a Journal into one string of bytes and back. encode() writes a header, the regions, the
 * keys and last a checksum over all before it; decode() tests the checksum first, then reads the
 * fields in the same order through a bounds-checked Reader and hands over the result only when
 * everything fits. For version 1 both leave out the new size, bytes and values, so a change of
 * layout has to be made in both.
 */
#include "store/user_topics_journal.h"

#include <cstring>

namespace topics_journal {

namespace {

// Stored at the start of every journal; must not change.
constexpr char Magic[4] = {'V', 'U', 'T', 'J'};
constexpr std::uint32_t OldVersion = 1;
constexpr std::uint32_t Version = 2;
// Mark, version, record size and the two counts, which is all a version 1 header has. The shortest
// journal accepted is thus 24 + 8 = 32 bytes; the extra size in version 2 is checked as it is
// read.
constexpr std::size_t FixedSize = 4 + 4 + 8 + 4 + 4;
constexpr std::size_t ChecksumSize = 8;

// Writes the low byte first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00
// 00. Higher bits are dropped, so counts and lengths put in 4 bytes must stay below 2^32.
void put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// FNV-1a over the journal's bytes: a torn or partly written journal fails it.
std::uint64_t checksum(const char* data, std::size_t n) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001B3ULL;
    }
    return h;
}

// Reads forward through bytes and refuses to pass end_. It keeps only a reference, so the string
// must outlive it, and at_ never exceeds end_, so the subtractions in its tests can't wrap round.
class Reader {
  public:
    explicit Reader(const std::string& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
    bool get(std::uint64_t& v, int n) {
        if (end_ - at_ < static_cast<std::size_t>(n)) {
            return false;
        }
        v = 0;
        for (int i = 0; i < n; ++i) {
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        }
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    bool take(std::string& out, std::uint64_t n) {
        if (end_ - at_ < n) {
            return false;
        }
        out = bytes_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    bool done() const { return at_ == end_; }

  private:
    const std::string& bytes_;
    std::size_t end_;
    std::size_t at_ = 0;
};

}  // namespace

bool isMarked(const char* firstBytes) {
    static_assert(sizeof Magic == MarkSize);
    return std::memcmp(firstBytes, Magic, MarkSize) == 0;
}

std::string encode(const Journal& journal) {
    const bool old = journal.version == OldVersion;
    std::string out(Magic, sizeof Magic);
    put(out, old ? OldVersion : Version, 4);
    put(out, static_cast<std::uint64_t>(journal.recordSize), 8);
    if (!old) {
        put(out, static_cast<std::uint64_t>(journal.sizeAfter), 8);
    }
    put(out, journal.regions.size(), 4);
    put(out, journal.keys.size(), 4);
    for (const Region& r : journal.regions) {
        put(out, static_cast<std::uint64_t>(r.offset), 8);
        put(out, r.bytes.size(), 4);
        out += r.bytes;
        if (!old) {
            put(out, r.after.size(), 4);
            out += r.after;
        }
    }
    for (const Key& k : journal.keys) {
        put(out, k.present ? 1 : 0, 1);
        put(out, k.value, 4);
        if (!old) {
            put(out, k.presentAfter ? 1 : 0, 1);
            put(out, k.valueAfter, 4);
        }
        put(out, k.key.size(), 4);
        out += k.key;
    }
    put(out, checksum(out.data(), out.size()), 8);
    return out;
}

bool decode(const std::string& bytes, Journal& journal) {
    if (bytes.size() < FixedSize + ChecksumSize || bytes.compare(0, 4, Magic, 4) != 0) {
        return false;
    }
    std::size_t body = bytes.size() - ChecksumSize;
    Reader sum(bytes, bytes.size());
    std::uint64_t stored = 0;
    std::string skipped;
    if (!sum.take(skipped, body) || !sum.get(stored, 8) || stored != checksum(bytes.data(), body)) {
        return false;
    }
    Reader in(bytes, body);
    std::uint64_t magic = 0, version = 0, size = 0, sizeAfter = 0, nRegions = 0, nKeys = 0;
    if (!in.get(magic, 4) || !in.get(version, 4) || (version != Version && version != OldVersion) ||
        !in.get(size, 8)) {
        return false;
    }
    const bool old = version == OldVersion;
    if (!old && !in.get(sizeAfter, 8)) {
        return false;
    }
    if (!in.get(nRegions, 4) || !in.get(nKeys, 4)) {
        return false;
    }
    Journal j;
    j.version = static_cast<std::uint32_t>(version);
    j.recordSize = static_cast<std::int64_t>(size);
    // Version 1 stores no new size; the old one is used instead and satisfies the last test below.
    j.sizeAfter = old ? j.recordSize : static_cast<std::int64_t>(sizeAfter);
    for (std::uint64_t i = 0; i < nRegions; ++i) {
        std::uint64_t offset = 0, n = 0, nAfter = 0;
        Region r;
        if (!in.get(offset, 8) || !in.get(n, 4) || !in.take(r.bytes, n)) {
            return false;
        }
        if (!old && (!in.get(nAfter, 4) || nAfter < n || !in.take(r.after, nAfter))) {
            return false;
        }
        r.offset = static_cast<std::int64_t>(offset);
        // The offset is compared first so that size - offset can't wrap below zero. With an old
        // size of 100 and a new one of 120, a region at 90 may hold up to 10 old bytes and 30 new
        // ones.
        if (offset > size || n > size - offset) {
            return false;  // old bytes lie within the old file
        }
        if (!old && (offset > sizeAfter || nAfter > sizeAfter - offset)) {
            return false;  // and new ones within the new file
        }
        j.regions.push_back(std::move(r));
    }
    for (std::uint64_t i = 0; i < nKeys; ++i) {
        std::uint64_t present = 0, value = 0, presentAfter = 0, valueAfter = 0, n = 0;
        Key k;
        if (!in.get(present, 1) || !in.get(value, 4)) {
            return false;
        }
        if (!old && (!in.get(presentAfter, 1) || !in.get(valueAfter, 4))) {
            return false;
        }
        if (!in.get(n, 4) || !in.take(k.key, n)) {
            return false;
        }
        k.present = present != 0;
        k.value = static_cast<std::uint32_t>(value);
        k.presentAfter = presentAfter != 0;
        k.valueAfter = static_cast<std::uint32_t>(valueAfter);
        j.keys.push_back(std::move(k));
    }
    // Bytes left over mean that the counts don't match the content, and a stored size of 2^63 or
    // more turns negative. The new size may equal or exceed the old one, never fall below it.
    if (!in.done() || j.recordSize < 0 || j.sizeAfter < j.recordSize) {
        return false;
    }
    journal = std::move(j);
    return true;
}

}  // namespace topics_journal
