// A change to the user topics while it is worked out: the stored bytes and the
// writes over them.

#include "store/user_topics_change.h"

#include <algorithm>
#include <cstring>

#include "store/utl_format.h"

namespace topics_change {

namespace {

// Writes closer than this are written as one, with the bytes between them.
constexpr std::int64_t SpanGap = 64;

// The stored bytes are compared with the new ones in reads of this size.
constexpr std::size_t CompareChunk = 64 * 1024;

}  // namespace

// ---- the stored bytes ----

bool Stored::read(topics_io::File& file) {
    // The pointer is kept because readAt() later goes back to the file for ranges that the image
    // does not hold.
    file_ = &file;
    const std::int64_t size = file.size();
    if (size < 0) {
        return false;
    }
    // Nothing of the records lies past the header's end offset: the bytes
    // read end there (a file grown past it by another cause costs nothing).
    std::int64_t wanted = size;
    // A file too short for a header has no end offset to trust, so all of it is read.
    if (size >= static_cast<std::int64_t>(utl::HeaderSize)) {
        std::uint8_t header[utl::HeaderSize];
        if (!file.readAt(0, header, sizeof header)) {
            return false;
        }
        // The end offset comes from the file and may be any number: one below the header size is
        // raised to it, one beyond the file is cut to the file's size.
        wanted = std::min<std::int64_t>(
            size, std::max<std::int64_t>(utl::decodeHeader(header).endOffset, utl::HeaderSize));
    }
    const auto n = static_cast<std::size_t>(std::min(wanted, ImageLimit));
    // The size counts as well as n: a file that grew past its end offset gives the same n, yet
    // size() and the bounds built on it have moved.
    bool changed = size != size_ || n != image_.size();
    if (changed) {
        image_.resize(n);
        size_ = size;
        if (!file.readAt(0, image_.data(), n)) {
            // A failed read leaves unknown bytes in the image, so it is dropped, and the
            // generation moves on so that no earlier check result is taken for this state.
            image_.clear();
            size_ = 0;
            ++generation_;
            return false;
        }
    } else {
        // The same size: read in pieces over what is known, so that no second
        // copy of the file is kept, and learn on the way whether it changed.
        char chunk[CompareChunk];
        for (std::size_t at = 0; at < n; at += CompareChunk) {
            const std::size_t part = std::min(CompareChunk, n - at);
            if (!file.readAt(static_cast<std::int64_t>(at), chunk, part)) {
                // By now the image may mix pieces of the old and the new file, so none of it is
                // kept.
                image_.clear();
                size_ = 0;
                ++generation_;
                return false;
            }
            if (std::memcmp(chunk, image_.data() + at, part) != 0) {
                std::memcpy(image_.data() + at, chunk, part);
                changed = true;
            }
        }
    }
    if (changed) {
        ++generation_;
    }
    return true;
}

bool Stored::readAt(std::int64_t offset, void* data, std::size_t n) const {
    auto* out = static_cast<char*>(data);
    std::memset(out, 0, n);
    // Only the part before the file's end is fetched; the rest keeps the zeros set above. With
    // size_ 100, 20 bytes at 90 give fromFile 10. The offset must not be negative, which
    // Change::read() sees to.
    std::int64_t fromFile = std::min(offset + static_cast<std::int64_t>(n), size_) - offset;
    if (fromFile <= 0) {
        return true;
    }
    // A range that runs over the image's end is read wholly from the file, not pieced together.
    if (offset + fromFile <= static_cast<std::int64_t>(image_.size())) {
        std::memcpy(out, image_.data() + offset, static_cast<std::size_t>(fromFile));
        return true;
    }
    return file_ != nullptr && file_->readAt(offset, out, static_cast<std::size_t>(fromFile));
}

void Stored::update(const std::vector<topics_journal::Region>& regions, std::int64_t sizeAfter) {
    // sizeAfter must reach the end of each region, as Change::fileSize() does for its own writes,
    // or the copies below would run past the image.
    image_.resize(static_cast<std::size_t>(std::min(sizeAfter, ImageLimit)));
    for (const topics_journal::Region& r : regions) {
        // n is zero or negative for a region that starts at or past the limit, and one that
        // crosses it is cut there.
        std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(r.after.size()),
                                                ImageLimit - r.offset);
        if (n > 0) {
            std::memcpy(image_.data() + r.offset, r.after.data(), static_cast<std::size_t>(n));
        }
    }
    size_ = sizeAfter;
}

void Stored::forget() {
    image_.clear();
    image_.shrink_to_fit();
    // With size 0, readAt() returns zeros without needing the file, until read() takes the bytes
    // in again.
    size_ = 0;
    file_ = nullptr;
    ++generation_;
}

// ---- the change ----

void Change::write(std::int64_t offset, const void* data, std::size_t n) {
    // The bytes are copied, so the caller may reuse its buffer. Order matters: where writes
    // overlap, the later one wins in read() and regions().
    writes_.push_back(Patch{offset, std::string(static_cast<const char*>(data), n)});
}

void Change::insertKey(std::string key, std::uint32_t value) {
    // Insertions and removals share one list, which keeps their order among each other. They do
    // not show in read(), which covers the record file only.
    indexOps_.push_back(IndexOp{true, std::move(key), value});
}

void Change::removeKey(std::string key, std::uint32_t value) {
    indexOps_.push_back(IndexOp{false, std::move(key), value});
}

std::int64_t Change::fileSize() const {
    std::int64_t size = stored_.size();
    for (const Patch& p : writes_) {
        // Appends made one after another build on this: with 100 bytes stored, a write of 12 at
        // 100 gives 112, where the next can start.
        size = std::max(size, p.offset + static_cast<std::int64_t>(p.bytes.size()));
    }
    return size;
}

bool Change::holds(std::int64_t offset, std::size_t n) const {
    return offset >= utl::DataStart && offset + static_cast<std::int64_t>(n) <= fileSize();
}

bool Change::read(std::int64_t offset, void* data, std::size_t n) const {
    auto end = offset + static_cast<std::int64_t>(n);
    // The bound is the size after the change, so appended bytes can be read back before they are
    // on disk; the stored part gives zeros there until the writes are laid over it.
    if (offset < 0 || end > fileSize() || !stored_.readAt(offset, data, n)) {
        return false;
    }
    auto* out = static_cast<char*>(data);
    for (const Patch& p : writes_) {
        std::int64_t from = std::max(offset, p.offset);
        std::int64_t to = std::min(end, p.offset + static_cast<std::int64_t>(p.bytes.size()));
        if (from < to) {
            std::memcpy(out + (from - offset), p.bytes.data() + (from - p.offset),
                        static_cast<std::size_t>(to - from));
        }
    }
    return true;
}

bool Change::regions(std::vector<topics_journal::Region>& regions) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const Patch& p : writes_) {
        spans.emplace_back(p.offset, p.offset + static_cast<std::int64_t>(p.bytes.size()));
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (const auto& span : spans) {
        // A write of [100,112) takes in one starting at 170, since 170 <= 112 + 64; one starting
        // at 177 opens a new region. The max keeps a span that lies inside the previous one from
        // shortening it.
        if (!merged.empty() && span.first <= merged.back().second + SpanGap) {
            merged.back().second = std::max(merged.back().second, span.second);
        } else {
            merged.push_back(span);
        }
    }
    regions.clear();
    const std::int64_t storedSize = stored_.size();
    for (const auto& [from, to] : merged) {
        topics_journal::Region r;
        r.offset = from;
        r.after.assign(static_cast<std::size_t>(to - from), '\0');
        // Only bytes that existed before the change count as old: region [100,180) over a file of
        // 150 has 50 in bytes and 80 in after. A region wholly past the end has none.
        std::int64_t old = std::max<std::int64_t>(std::min(to, storedSize) - from, 0);
        r.bytes.resize(static_cast<std::size_t>(old));
        if (old > 0 && !stored_.readAt(from, r.bytes.data(), r.bytes.size())) {
            return false;
        }
        // Starting from the old bytes lets the gaps between merged writes go back to the file
        // unchanged.
        std::copy(r.bytes.begin(), r.bytes.end(), r.after.begin());
        regions.push_back(std::move(r));
    }
    // The writes in their order, each into its region.
    for (const Patch& p : writes_) {
        // Finds the first region starting past the write; the one before it holds the write. There
        // always is one, as each write's span went into a region.
        auto it = std::upper_bound(
            regions.begin(), regions.end(), p.offset,
            [](std::int64_t at, const topics_journal::Region& r) { return at < r.offset; });
        topics_journal::Region& r = *std::prev(it);
        std::copy(p.bytes.begin(), p.bytes.end(),
                  r.after.begin() + static_cast<std::ptrdiff_t>(p.offset - r.offset));
    }
    return true;
}

void Change::clear() {
    // Only the pending writes and index operations go; the stored bytes stay, and read() shows
    // them alone again.
    writes_.clear();
    indexOps_.clear();
}

}  // namespace topics_change
