// The five versions of the real data set, digested whole: every chapter key
// and text, every indexed word and its verse list, the left-out words, the
// book names and the display name. The figures were taken from the data set
// as built before velumi-mkdata read modules through libsword's markup
// filters, so a change in what the builder writes for them shows here.
// Skipped when scripts/dataset has not been built.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string_view>

#include "tests/support/data_set.h"
#include "tests/tools/data_files.h"

namespace {

const std::string Data = VELUMI_DATA_DIR;

struct Digest {
    std::size_t chapters = 0, words = 0;
    std::uint64_t text = 14695981039346656037u, lists = 14695981039346656037u;
};

void mix(std::uint64_t& h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h = (h ^ c) * 1099511628211u;
    }
    h = (h ^ 0xFF) * 1099511628211u;  // so that "ab" "c" and "a" "bc" differ
}

Digest digestOf(const std::string& version) {
    const std::string base = Data + "/" + version;
    Digest d;
    for (const char* list : {".nam", ".bnm", ".msk"}) {
        mix(d.text, testdata::readFile(base + list));
    }
    for (const auto& k : testdata::readKeys(base + ".vnx")) {
        mix(d.text, k.key);
        mix(d.text, testdata::expandAt(base + ".ref", k.value));
        ++d.chapters;
    }
    if (!testdata::fileExists(base + ".wnx")) {
        return d;
    }
    const std::string wlc = testdata::readFile(base + ".wlc");
    for (const auto& k : testdata::readKeys(base + ".wnx")) {
        mix(d.lists, k.key);
        for (const Reference& r : testdata::readWordList(wlc, k.value).refs) {
            const char bytes[] = {static_cast<char>(r.book), static_cast<char>(r.chapter),
                                  static_cast<char>(r.verse)};
            mix(d.lists, std::string_view(bytes, 3));
        }
        ++d.words;
    }
    return d;
}

TEST(DataSetDigest, TheFiveVersionsAreByteForByteAsBefore) {
    REQUIRE_REAL_DATA(testdata::fileExists(Data + "/kjv.ref"), "kjv in " + Data);
    // chapters, digest of the texts and lists, indexed words, digest of their verse lists
    const std::map<std::string, std::tuple<std::size_t, std::uint64_t, std::size_t, std::uint64_t>>
        before = {
            {"kjv", {1189, 10544611968989866330u, 12724, 5484204247057443275u}},
            {"darby", {1189, 10740321787106535228u, 14470, 405873091300608151u}},
            {"youngs", {1189, 13388709166711142719u, 12912, 6105806347058970481u}},
            {"weymouth", {260, 16348419846371586241u, 8309, 6030576042562684840u}},
            {"mhenry", {1187, 8019839092212080380u, 0, 14695981039346656037u}},
        };
    for (const auto& [version, expected] : before) {
        const Digest d = digestOf(version);
        EXPECT_EQ(std::make_tuple(d.chapters, d.text, d.words, d.lists), expected) << version;
    }
}

}  // namespace
