#pragma once
// A change to the user topics while it is worked out: the record file as the
// operation read it, and over it the writes and index operations of the
// change, read back through the same calls until the change is made. Nothing
// here touches the disk but the reads of the record file.

#include <cstdint>
#include <string>
#include <vector>

#include "store/user_topics_io.h"
#include "store/user_topics_journal.h"

namespace topics_change {

// The record file as the operation read it: its bytes up to the header's end
// offset (at most ImageLimit of them) in one read, the rest where needed.
class Stored {
  public:
    // The record file is read whole up to this size.
    static constexpr std::int64_t ImageLimit = std::int64_t{64} << 20;

    // Reads the file afresh through file, which must stay open while this is
    // used; false with the reason in file.error(). generation() moves on when
    // the bytes differ from those last known here.
    bool read(topics_io::File& file);
    std::int64_t size() const { return size_; }
    // The bytes read, at most ImageLimit of them.
    const std::string& image() const { return image_; }
    // n bytes at offset as the file holds them; zeros past its end.
    bool readAt(std::int64_t offset, void* data, std::size_t n) const;
    // A number that changes whenever the bytes read differ from those known
    // before: bytes found sound at one generation are sound while it lasts.
    std::uint64_t generation() const { return generation_; }
    // What this program now knows after its own change: the regions written
    // and the file grown to sizeAfter. The generation stays: a change made
    // on a sound state leaves a sound one.
    void update(const std::vector<topics_journal::Region>& regions, std::int64_t sizeAfter);
    // Forgets the bytes (after the files were undone to another state).
    void forget();

  private:
    topics_io::File* file_ = nullptr;
    std::int64_t size_ = 0;
    std::string image_;
    std::uint64_t generation_ = 0;
};

// An operation on the index that the change makes.
struct IndexOp {
    bool insert = false;  // else delete
    std::string key;
    std::uint32_t value = 0;
};

// The pending change over the stored bytes.
class Change {
  public:
    explicit Change(const Stored& stored) : stored_(stored) {}

    void write(std::int64_t offset, const void* data, std::size_t n);
    void insertKey(std::string key, std::uint32_t value);
    void removeKey(std::string key, std::uint32_t value);

    // n bytes at offset with the change's writes over the stored ones; false
    // outside the file as the change leaves it.
    bool read(std::int64_t offset, void* data, std::size_t n) const;
    // The record file's size once the change is made.
    std::int64_t fileSize() const;
    // Whether n bytes at offset lie inside the records of the file as the
    // change leaves it.
    bool holds(std::int64_t offset, std::size_t n) const;
    // No write yet: the stored image is the file as the change sees it.
    bool untouched() const { return writes_.empty(); }
    bool empty() const { return writes_.empty() && indexOps_.empty(); }
    const std::vector<IndexOp>& indexOps() const { return indexOps_; }
    // The writes as regions of the record file: writes that lie close together
    // become one region (with the bytes between them as they are), each with
    // the bytes before the change and after it. False when the stored bytes
    // cannot be read.
    bool regions(std::vector<topics_journal::Region>& regions) const;
    void clear();

  private:
    struct Patch {
        std::int64_t offset = 0;
        std::string bytes;
    };
    const Stored& stored_;
    std::vector<Patch> writes_;
    std::vector<IndexOp> indexOps_;
};

}  // namespace topics_change
