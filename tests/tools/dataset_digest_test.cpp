// The five versions of the real data set, digested whole: every chapter key
// and text, every indexed word and its verse list, the left-out words, the
// book names and the display name. The figures were taken from the data set
// as built before velumi-mkdata read modules through libsword's markup
// filters, so a change in what the builder writes for them shows here.
// Skipped when scripts/dataset has not been built.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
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

// The same bytes, digested file by file, so that a change names its file.
// A version's .vnx and .wnx are digested by their keys, its .ref by the
// expanded chapters and its .wlc by the verse lists, in key order.
using FileDigests = std::map<std::string, std::uint64_t>;

Digest digestOf(const std::string& version, FileDigests& files) {
    const std::string base = Data + "/" + version;
    Digest d;
    for (const char* list : {".nam", ".bnm", ".msk"}) {
        const std::string bytes = testdata::readFile(base + list);
        mix(d.text, bytes);
        mix(files[version + list] = Digest{}.text, bytes);
    }
    std::uint64_t& keys = files[version + ".vnx"] = Digest{}.text;
    std::uint64_t& texts = files[version + ".ref"] = Digest{}.text;
    for (const auto& k : testdata::readKeys(base + ".vnx")) {
        const std::string text = testdata::expandAt(base + ".ref", k.value);
        mix(d.text, k.key);
        mix(d.text, text);
        mix(keys, k.key);
        mix(texts, text);
        ++d.chapters;
    }
    if (!testdata::fileExists(base + ".wnx")) {
        return d;
    }
    const std::string wlc = testdata::readFile(base + ".wlc");
    std::uint64_t& words = files[version + ".wnx"] = Digest{}.text;
    std::uint64_t& lists = files[version + ".wlc"] = Digest{}.text;
    for (const auto& k : testdata::readKeys(base + ".wnx")) {
        mix(d.lists, k.key);
        mix(words, k.key);
        std::string refs;
        for (const Reference& r : testdata::readWordList(wlc, k.value).refs) {
            const char bytes[] = {static_cast<char>(r.book), static_cast<char>(r.chapter),
                                  static_cast<char>(r.verse)};
            mix(d.lists, std::string_view(bytes, 3));
            refs.append(bytes, 3);
        }
        mix(lists, refs);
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
    // The same data set, file by file: a difference names the file it is in.
    const FileDigests filesBefore = {
        {"darby.bnm", 5298787461803539542u},     {"darby.msk", 5107731152876992008u},
        {"darby.nam", 3811571066930952359u},     {"darby.ref", 14953792980017209719u},
        {"darby.vnx", 17619154759180089386u},    {"darby.wlc", 5048440367682139436u},
        {"darby.wnx", 13270961947365908665u},    {"kjv.bnm", 5298787461803539542u},
        {"kjv.msk", 5107731152876992008u},       {"kjv.nam", 4066640800965916635u},
        {"kjv.ref", 16643856986712511489u},      {"kjv.vnx", 17619154759180089386u},
        {"kjv.wlc", 12606141447840615285u},      {"kjv.wnx", 12803039739041895526u},
        {"mhenry.bnm", 5298787461803539542u},    {"mhenry.msk", 12638352127299873646u},
        {"mhenry.nam", 14839001910781719737u},   {"mhenry.ref", 12062909730388748523u},
        {"mhenry.vnx", 9650411260605939290u},    {"weymouth.bnm", 5298787461803539542u},
        {"weymouth.msk", 12638352127299873646u}, {"weymouth.nam", 7366673244395150705u},
        {"weymouth.ref", 2471494002257358467u},  {"weymouth.vnx", 15638986793810042401u},
        {"weymouth.wlc", 4020354798838216269u},  {"weymouth.wnx", 15278202318833653119u},
        {"youngs.bnm", 5298787461803539542u},    {"youngs.msk", 6657531069473742252u},
        {"youngs.nam", 16683582428063545208u},   {"youngs.ref", 5902366187334288963u},
        {"youngs.vnx", 17619154759180089386u},   {"youngs.wlc", 9407773337337484754u},
        {"youngs.wnx", 13194115818180531703u},
    };
    FileDigests files;
    for (const auto& [version, expected] : before) {
        const Digest d = digestOf(version, files);
        EXPECT_EQ(std::make_tuple(d.chapters, d.text, d.words, d.lists), expected) << version;
    }
    std::string table;
    for (const auto& [file, digest] : files) {
        table += "    {\"" + file + "\", " + std::to_string(digest) + "u},\n";
        const auto was = filesBefore.find(file);
        if (was == filesBefore.end()) {
            ADD_FAILURE() << file << " is new in the data set";
        } else if (was->second != digest) {
            ADD_FAILURE() << file << " differs from the data set as built before";
        }
    }
    for (const auto& [file, digest] : filesBefore) {
        if (files.count(file) == 0) {
            ADD_FAILURE() << file << " is missing from the data set";
        }
    }
    if (HasFailure()) {
        std::cout << "the data set's digests, file by file:\n" << table;
    }
}

}  // namespace
