// The words of the real data set as readers type them: names written with the
// ligature ae or with hyphens, and the divine name of the Authorized Version.
// Skipped when scripts/dataset has not been built.

#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/data_set.h"
#include "tests/tools/data_files.h"
#include "tools/sword_library.h"
#include "tools/sword_text.h"

namespace {

const std::string Data = VELUMI_DATA_DIR;
const char* const Versions[] = {"kjv", "darby", "youngs", "weymouth", "mhenry"};

std::string file(const std::string& name) {
    return Data + "/" + name;
}

struct Verse {
    int book, chapter, verse;
    std::string text;  // without its number
};

// Every verse line of a version, in order; a commentary chapter is one "verse" 0.
std::vector<Verse> verses(const std::string& version) {
    std::vector<Verse> all;
    for (const auto& k : testdata::readKeys(file(version + ".vnx"))) {
        const int book = static_cast<unsigned char>(k.key[0]);
        const int chapter = static_cast<unsigned char>(k.key[1]);
        std::string text = testdata::expandAt(file(version + ".ref"), k.value);
        if (!text.empty() && text.back() == '\0') {
            text.pop_back();
        }
        if (static_cast<unsigned char>(k.key[2]) == 255) {
            all.push_back({book, chapter, 0, text});
            continue;
        }
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t blank = line.find(' ');
            all.push_back({book, chapter, std::stoi(line.substr(0, blank)),
                           blank == std::string::npos ? "" : line.substr(blank + 1)});
        }
    }
    return all;
}

// The verses whose divine name the builder now writes in capitals.
const std::set<std::tuple<int, int, int>> DivineNameVerses = {
    {4, 23, 15},  {5, 16, 10}, {5, 33, 12}, {9, 3, 17},   {9, 16, 7},  {11, 13, 22},
    {12, 23, 19}, {14, 3, 1},  {14, 17, 4}, {14, 18, 21}, {19, 68, 4},
};

std::uint64_t fnv(std::uint64_t h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h = (h ^ c) * 1099511628211u;
    }
    return h;
}

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

// Names of letters joined by single hyphens, without the hyphens, upper case and
// cut to 30 characters: the words the joining rule adds.
void addJoinedNames(std::string_view text, std::set<std::string>& names) {
    static const std::regex name(
        "(^|--|[^A-Za-z0-9\\xC0-\\xFF-])([A-Za-z\\xC0-\\xFF]+(-[A-Za-z\\xC0-\\xFF]+)+)"
        "(?![A-Za-z0-9\\xC0-\\xFF])");
    const std::string s(text);
    for (auto it = std::sregex_iterator(s.begin(), s.end(), name); it != std::sregex_iterator();
         ++it) {
        std::string joined;
        for (char c : (*it)[2].str()) {
            if (c != '-') {
                joined += c;
            }
        }
        names.insert(upper(joined).substr(0, 30));
    }
}

// A digest of everything that neither the ligature rule nor the joining rule
// changes: every verse but the divine-name ones (the ligatures written as two
// letters, as they are now), and every word's verse list but the joined names
// and the words the ligatures merge. The expected figures were taken from the
// data set as built before these rules.
struct Digest {
    std::size_t verses = 0, words = 0;
    std::uint64_t text = 14695981039346656037u, lists = 14695981039346656037u;
};

Digest digest(const std::string& version) {
    Digest d;
    std::set<std::string> joined;
    for (const Verse& v : verses(version)) {
        addJoinedNames(v.text, joined);
        if (version == "kjv" && DivineNameVerses.count({v.book, v.chapter, v.verse})) {
            continue;
        }
        std::string text;
        for (char c : v.text) {
            text += c == '\xE6'   ? std::string("ae")
                    : c == '\xC6' ? std::string("Ae")
                                  : std::string(1, c);
        }
        d.text = fnv(d.text, text + '\n');
        ++d.verses;
    }
    if (!testdata::fileExists(file(version + ".wnx"))) {
        return d;
    }
    const std::string wlc = testdata::readFile(file(version + ".wlc"));
    for (const auto& k : testdata::readKeys(file(version + ".wnx"))) {
        const std::string& w = k.key;
        if (joined.count(w) || w.find("AE") != std::string::npos ||
            w.find("OE") != std::string::npos || w.find_first_of("\xE6\xC6") != std::string::npos) {
            continue;
        }
        d.lists = fnv(d.lists, w + '\0');
        for (const Reference& r : testdata::readWordList(wlc, k.value).refs) {
            const char bytes[] = {static_cast<char>(r.book), static_cast<char>(r.chapter),
                                  static_cast<char>(r.verse)};
            d.lists = fnv(d.lists, std::string_view(bytes, 3));
        }
        ++d.words;
    }
    return d;
}

class DataSetWords : public testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_REAL_DATA(testdata::fileExists(file("kjv.ref")), "kjv in " + Data);
    }

    static int count(const std::string& version, const std::string& word) {
        for (const auto& k : testdata::readKeys(file(version + ".wnx"))) {
            if (k.key == word) {
                return testdata::readWordList(testdata::readFile(file(version + ".wlc")), k.value)
                    .count;
            }
        }
        return 0;
    }
};

TEST_F(DataSetWords, NamesWithTheLigatureOrHyphensFindTheirVerses) {
    const std::pair<const char*, int> cases[] = {
        {"CAESAR", 24},    {"JUDAEA", 43}, {"CAESAREA", 17}, {"ALPHAEUS", 5}, {"ARIMATHAEA", 4},
        {"RABSHAKEH", 16}, {"ABIEZER", 7}, {"BETH", 196},    {"LEHEM", 40},  // the parts find what
                                                                             // they found before
    };
    for (const auto& [word, verses] : cases) {
        EXPECT_EQ(count("kjv", word), verses) << word;
    }
}

TEST_F(DataSetWords, BethlehemFindsEveryVerseThatNamesIt) {
    static const std::regex named(
        "(^|[^A-Za-z0-9\\xC0-\\xFF])bethlehem(?![A-Za-z0-9\\xC0-\\xFF])|"
        "(^|--|[^A-Za-z0-9\\xC0-\\xFF-])beth-lehem(?![A-Za-z0-9\\xC0-\\xFF]|-[A-Za-z\\xC0-\\xFF])",
        std::regex::icase);
    int holding = 0;
    for (const Verse& v : verses("kjv")) {
        holding += std::regex_search(v.text, named) ? 1 : 0;
    }
    EXPECT_GT(holding, 30);
    EXPECT_EQ(count("kjv", "BETHLEHEM"), holding);
}

TEST_F(DataSetWords, NoTextHoldsTheLigatures) {
    for (const char* version : Versions) {
        for (const Verse& v : verses(version)) {
            ASSERT_EQ(v.text.find_first_of("\xE6\xC6"), std::string::npos)
                << version << " " << v.book << " " << v.chapter << ":" << v.verse;
        }
    }
    const std::string dic = testdata::readFile(file("eastons.dic"));
    for (const auto& k : testdata::readKeys(file("eastons.dnx"))) {
        ASSERT_EQ(testdata::expandAt(file("eastons.dic"), k.value).find_first_of("\xE6\xC6"),
                  std::string::npos)
            << k.key;
    }
}

TEST_F(DataSetWords, EverythingElseIsAsBuiltBefore) {
    // verses, digest of their texts, listed words, digest of their lists
    const std::map<std::string, std::tuple<std::size_t, std::uint64_t, std::size_t, std::uint64_t>>
        before = {
            {"kjv", {31091, 5597762218985439630u, 12373, 17830570039265054369u}},
            {"darby", {31102, 7034877532394166666u, 13454, 17964766291586652080u}},
            {"youngs", {31102, 4190755211780971606u, 12079, 14962202070967907594u}},
            {"weymouth", {7957, 7267067152064166106u, 7971, 17555655344992655916u}},
            {"mhenry", {1187, 10118778317748470286u, 0, 14695981039346656037u}},
        };
    for (const char* version : Versions) {
        const Digest d = digest(version);
        EXPECT_EQ(std::make_tuple(d.verses, d.text, d.words, d.lists), before.at(version))
            << version;
    }
}

// The module's own marks, read through libsword: every divine name that the
// Authorized Version marks stands in our verse in capitals (a possessive
// ending as written).
TEST_F(DataSetWords, EveryMarkedDivineNameIsInCapitals) {
    swordsource::SwordLibrary library({});
    sword::SWModule* kjv = library.find({"engKJV2006eb", "KJV"});
    ASSERT_NE(kjv, nullptr) << "the KJV module (Debian sword-text-kjv) is not installed";
    std::map<std::tuple<int, int, int>, std::string> ours;
    for (Verse& v : verses("kjv")) {
        ours[{v.book, v.chapter, v.verse}] = std::move(v.text);
    }
    std::unique_ptr<sword::SWKey> owner(kjv->createKey());
    auto* key = dynamic_cast<sword::VerseKey*>(owner.get());
    ASSERT_NE(key, nullptr);
    key->setIntros(false);
    int marks = 0;
    int writtenInSmallLetters = 0;
    for (key->setPosition(sword::TOP); !key->popError(); key->increment(1)) {
        kjv->setKey(*key);
        std::string raw = kjv->getRawEntry();
        for (std::size_t at; (at = raw.find("<note")) != std::string::npos;) {
            const std::size_t end = raw.find("</note>", at);
            raw.erase(at, end == std::string::npos ? std::string::npos : end + 7 - at);
        }
        std::map<std::string, int> names;  // each name in capitals, and how often it is marked
        for (std::size_t at = 0; (at = raw.find("<divineName>", at)) != std::string::npos;) {
            const std::size_t end = raw.find("</divineName>", at);
            ASSERT_NE(end, std::string::npos);
            std::string name;
            bool inTag = false;
            for (char c : raw.substr(at + 12, end - at - 12)) {
                inTag = c == '<' || (inTag && c != '>');
                if (!inTag && c != '>') {
                    name += c;
                }
            }
            name = swordtext::toLatin1(name);
            name = name.substr(0, name.find('\''));  // "LORD's": the ending is no part of it
            writtenInSmallLetters += name != upper(name) ? 1 : 0;
            ++names[upper(name)];
            ++marks;
            at = end;
        }
        const int book = key->getTestament() == 1 ? key->getBook() : 39 + key->getBook();
        const std::string& text = ours[{book, key->getChapter(), key->getVerse()}];
        for (const auto& [name, times] : names) {
            const std::regex word("(^|[^A-Za-z])" + name + "(?![a-z])");
            const auto found = std::distance(std::sregex_iterator(text.begin(), text.end(), word),
                                             std::sregex_iterator());
            EXPECT_GE(found, times) << key->getText() << ": " << name << " in " << text;
        }
    }
    EXPECT_GT(marks, 6000);
    EXPECT_EQ(writtenInSmallLetters, 11);  // "Lord" ten times and "Jah" once
}

}  // namespace
