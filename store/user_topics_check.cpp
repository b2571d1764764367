// The structure check of the user topics: one pass over the index's entries in
// key order, each topic's chain and the free list, marking every byte that a
// record or node takes.

#include "store/user_topics_check.h"

#include <algorithm>
#include <unordered_set>

#include "common/messages.h"
#include "store/user_topics_internal.h"

namespace topics_check {

namespace {

// Every byte from DataStart to the end offset belongs to one record at most.
// Each byte is marked in a map of the records; where the records span more
// than a map should take (a file larger than any the store makes, or a
// sparse one), the claims are kept as a list and compared in order at the
// end, so that the memory follows what the file holds, not its size.
class Claims {
  public:
    static constexpr std::int64_t MapLimit = topics_change::Stored::ImageLimit;

    explicit Claims(std::int64_t end) : end_(end) {
        if (end - utl::DataStart <= MapLimit) {
            taken_.resize(static_cast<std::size_t>(end - utl::DataStart));
        } else {
            listed_ = true;
        }
    }

    bool claim(std::int64_t at, std::size_t n) {
        if (at < utl::DataStart || at + static_cast<std::int64_t>(n) > end_) {
            return false;
        }
        if (listed_) {
            // The same start twice (a chain that loops) fails at once; other
            // overlaps are found in order at the end.
            if (!starts_.insert(at).second) {
                return false;
            }
            list_.emplace_back(at, at + static_cast<std::int64_t>(n));
            return true;
        }
        std::uint8_t* first = taken_.data() + (at - utl::DataStart);
        if (std::any_of(first, first + n, [](std::uint8_t b) { return b != 0; })) {
            return false;
        }
        std::fill(first, first + n, std::uint8_t{1});
        return true;
    }

    // For a list: the first claim that overlaps one before it, or -1.
    std::int64_t overlap() {
        std::sort(list_.begin(), list_.end());
        for (std::size_t i = 1; i < list_.size(); ++i) {
            if (list_[i].first < list_[i - 1].second) {
                return list_[i].first;
            }
        }
        return -1;
    }

    // Where a claim that failed lies, in words.
    std::string place(std::int64_t at, std::size_t n) const {
        if (at < utl::DataStart) {
            return "in the header";
        }
        if (at + static_cast<std::int64_t>(n) > end_) {
            return formatText("beyond the records that end at %lld", static_cast<long long>(end_));
        }
        return "inside another record";
    }

  private:
    std::int64_t end_;
    bool listed_ = false;
    std::vector<std::uint8_t> taken_;
    std::vector<std::pair<std::int64_t, std::int64_t>> list_;
    std::unordered_set<std::int64_t> starts_;
};

}  // namespace

std::optional<Fault> verify(const utl::Header& header, const topics_change::Change& bytes,
                            const NameList& keys, const std::vector<std::uint32_t>& values) {
    const std::int64_t size = bytes.fileSize();
    const std::int64_t end = header.endOffset;
    if (end < utl::DataStart || end > std::max<std::int64_t>(size, utl::DataStart)) {
        return Fault{formatText("its end offset %lld lies outside the file of %lld bytes",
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
            return Fault{formatText("the index entry of %s points at %u, %s", key.c_str(), value,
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
                return Fault{formatText("a verse of %s at %lld lies %s", key.c_str(),
                                        static_cast<long long>(at),
                                        claims.place(at, utl::VerseNodeSize).c_str()),
                             at};
            }
            last = at;
            at = utl::decodeVerseNode(node).next;
        }
        if (topic.firstVerse != 0 && topic.lastVerse != last) {
            return Fault{formatText("the last verse of %s is recorded at %d, but its verses end "
                                    "at %lld",
                                    key.c_str(), topic.lastVerse, static_cast<long long>(last)),
                         value};
        }
    }
    for (std::int64_t at = header.freeHead; at != 0;) {
        std::uint8_t node[utl::VerseNodeSize];
        if (!claims.claim(at, utl::VerseNodeSize) || !bytes.read(at, node, sizeof node)) {
            return Fault{
                formatText("the free list's node at %lld lies %s", static_cast<long long>(at),
                           claims.place(at, utl::VerseNodeSize).c_str()),
                at};
        }
        at = utl::decodeVerseNode(node).next;
    }
    if (const std::int64_t at = claims.overlap(); at >= 0) {
        return Fault{formatText("the record or node at %lld lies inside another record",
                                static_cast<long long>(at)),
                     at};
    }
    return std::nullopt;
}

}  // namespace topics_check
