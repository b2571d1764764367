#pragma once
// A pair of user topics files written directly, for the benchmarks: `topics`
// topics ("Bench" and "Topic 100001" on), the first holding `verses` verses
// (Revelation, chapters 100 and on, which no benchmark's edit uses). A store of
// 30,000 verses or 50,000 topics is made in a moment this way.

#include <cstdint>
#include <fstream>
#include <string>

#include "common/keyed_file.h"
#include "store/utl_format.h"

namespace benchtopics {

inline std::string topicName(int i) {
    return i == 0 ? "Bench" : "Topic " + std::to_string(100000 + i);
}

// Writes velumi.UTL and velumi.UTX into dir; false when they cannot be made.
inline bool writeTopicFiles(const std::string& dir, int topics, int verses) {
    kfInit();
    std::remove((dir + "/velumi.UTX").c_str());
    std::string record(1024, '\0');
    KfHandle h = KfClosed;
    bool ok = kfCreate(dir + "/velumi.UTX", 30) == 0 &&
              kfOpen(h, dir + "/velumi.UTX", KfReadWrite) == 0 && kfInsert(h, "", 0) == 0;
    for (int t = 0; ok && t < topics; ++t) {
        const auto at = static_cast<std::int32_t>(record.size());
        utl::TopicRecord topic;
        if (t == 0 && verses > 0) {
            topic.firstVerse = at + 8;
            topic.lastVerse = at + 8 + 7 * (verses - 1);
        }
        auto bytes = utl::encode(topic);
        record.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (int v = 0; t == 0 && v < verses; ++v) {
            const auto node = static_cast<std::int32_t>(record.size());
            utl::VerseNode n{v + 1 < verses ? node + 7 : 0,
                             Reference{65, static_cast<std::uint8_t>(100 + v / 250),
                                       static_cast<std::uint8_t>(1 + v % 250)}};
            auto nodeBytes = utl::encode(n);
            record.append(reinterpret_cast<const char*>(nodeBytes.data()), nodeBytes.size());
        }
        ok = kfInsert(h, topicName(t), static_cast<std::uint32_t>(at)) == 0;
    }
    if (h != KfClosed) {
        ok = kfClose(h) == 0 && ok;
    }
    utl::Header header;
    header.endOffset = static_cast<std::int32_t>(record.size());
    auto head = utl::encode(header);
    record.replace(0, head.size(), reinterpret_cast<const char*>(head.data()), head.size());
    if (topics == 0) {
        record.resize(utl::HeaderSize);
    }
    std::ofstream out(dir + "/velumi.UTL", std::ios::binary);
    out << record;
    return ok && static_cast<bool>(out.flush());
}

}  // namespace benchtopics
