// The structure check of the user topics: one pass over the index's entries in
// key order, each topic's chain and the free list, marking every byte that a
// record or node takes.

#include "store/user_topics_check.h"

#include <algorithm>

#include "store/user_topics_internal.h"

using topics_text::format;

namespace topics_check {

namespace {

// Every byte from DataStart to the end offset belongs to one record at most.
class Claims {
  public:
    explicit Claims(std::int64_t end)
        : end_(end), taken_(static_cast<std::size_t>(end - utl::DataStart)) {}

    bool claim(std::int64_t at, std::size_t n) {
        if (at < utl::DataStart || at + static_cast<std::int64_t>(n) > end_) {
            return false;
        }
        std::uint8_t* first = taken_.data() + (at - utl::DataStart);
        if (std::any_of(first, first + n, [](std::uint8_t b) { return b != 0; })) {
            return false;
        }
        std::fill(first, first + n, std::uint8_t{1});
        return true;
    }

    // Where a claim that failed lies, in words.
    std::string place(std::int64_t at, std::size_t n) const {
        if (at < utl::DataStart) {
            return "in the header";
        }
        if (at + static_cast<std::int64_t>(n) > end_) {
            return format("beyond the records that end at %lld", static_cast<long long>(end_));
        }
        return "inside another record";
    }

  private:
    std::int64_t end_;
    std::vector<std::uint8_t> taken_;
};

}  // namespace

std::optional<Fault> verify(const utl::Header& header, const topics_change::Change& bytes,
                            const NameList& keys, const std::vector<std::uint32_t>& values) {
    const std::int64_t size = bytes.fileSize();
    const std::int64_t end = header.endOffset;
    if (end < utl::DataStart || end > std::max<std::int64_t>(size, utl::DataStart)) {
        return Fault{format("its end offset %lld lies outside the file of %lld bytes",
                            static_cast<long long>(end), static_cast<long long>(size)),
                     0};
    }
    Claims claims(end);
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        const std::string key(keys[i]);
        const std::uint32_t value = values[i];
        if (key.empty() && value == 0) {
            continue;  // the index's empty entry
        }
        if (!claims.claim(value, utl::TopicRecordSize)) {
            return Fault{format("the index entry of %s points at %u, %s", key.c_str(), value,
                                claims.place(value, utl::TopicRecordSize).c_str()),
                         value};
        }
        std::uint8_t record[utl::TopicRecordSize];
        bytes.read(value, record, sizeof record);
        const utl::TopicRecord topic = utl::decodeTopicRecord(record);
        std::int64_t at = topic.firstVerse;
        std::int64_t last = 0;
        while (at != 0) {
            std::uint8_t node[utl::VerseNodeSize];
            if (!claims.claim(at, utl::VerseNodeSize) || !bytes.read(at, node, sizeof node)) {
                return Fault{format("a verse of %s at %lld lies %s", key.c_str(),
                                    static_cast<long long>(at),
                                    claims.place(at, utl::VerseNodeSize).c_str()),
                             at};
            }
            last = at;
            at = utl::decodeVerseNode(node).next;
        }
        if (topic.firstVerse != 0 && topic.lastVerse != last) {
            return Fault{format("the last verse of %s is recorded at %d, but its verses end "
                                "at %lld",
                                key.c_str(), topic.lastVerse, static_cast<long long>(last)),
                         value};
        }
    }
    for (std::int64_t at = header.freeHead; at != 0;) {
        std::uint8_t node[utl::VerseNodeSize];
        if (!claims.claim(at, utl::VerseNodeSize) || !bytes.read(at, node, sizeof node)) {
            return Fault{format("the free list's node at %lld lies %s", static_cast<long long>(at),
                                claims.place(at, utl::VerseNodeSize).c_str()),
                         at};
        }
        at = utl::decodeVerseNode(node).next;
    }
    return std::nullopt;
}

}  // namespace topics_check
