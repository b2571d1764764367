// The store's wildcard and phrase searches give exactly what the plain method
// gives on the real data set: for a wildcard, each matching word's list merged
// into the result in turn; for a phrase, each candidate verse taken from its
// fully expanded chapter.

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/keyed_file.h"
#include "common/messages.h"
#include "common/program_path.h"
#include "common/util.h"
#include "common/wildcard.h"
#include "store/bible.h"
#include "store/ref_lists.h"
#include "tests/store/store_fixture.h"
#include "tests/support/data_set.h"

namespace {

using storetest::ref;

const std::string DataDir = VELUMI_DATA_DIR;

// The union of every index word that the pattern matches, merged pairwise.
RefList pairwiseUnion(const std::string& pattern) {
    std::string upper = pattern;
    upperCase(upper);
    KfHandle index = KfClosed;
    EXPECT_EQ(kfOpen(index, DataDir + "/kjv.wnx", KfReadOnly), 0);
    std::FILE* lists = std::fopen((DataDir + "/kjv.wlc").c_str(), "rb");
    EXPECT_NE(lists, nullptr);
    RefList result;
    RefList one;
    std::string key;
    std::uint32_t value = 0;
    KeptFatalCondition fatal;
    for (int rc = kfFirst(index, key, value); rc == 0; rc = kfNext(index, key, value)) {
        if (wildMatch(upper, key)) {
            readRefList(lists, value, one, "kjv.wlc", fatal);
            refsOr(result, one);
        }
    }
    EXPECT_TRUE(fatal.first.ok()) << fatal.first.message();
    std::fclose(lists);
    kfClose(index);
    return result;
}

// The verses among the candidates whose text, as the reader shows it, holds
// the phrase; each chapter expanded whole for each candidate.
RefList plainPhraseCheck(Bible& bible, const RefList& candidates, std::string phrase) {
    stripPunctuation(phrase);
    squeezeSpaces(phrase);
    RefList kept;
    std::string chapter;
    for (Reference r : candidates) {
        if (!bible.getChapter(chapter, r)) {
            continue;
        }
        std::size_t start = 0;
        if (r.verse >= 2) {
            std::size_t at = chapter.find("\n" + std::to_string(r.verse) + " ");
            if (at == std::string::npos) {
                continue;
            }
            start = at + 1;
        }
        std::string line = chapter.substr(start, chapter.find('\n', start) - start);
        std::string text = bible.bookName(r) + " " + std::to_string(r.chapter) + ":" + line;
        text.resize(std::min<std::size_t>(text.size(), 1024));
        stripPunctuation(text);
        if (findNoCase(text, phrase) != std::string::npos) {
            kept.push_back(r);
        }
    }
    return kept;
}

class SearchEqualityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_REAL_DATA(storetest::fileSize(DataDir + "/kjv.ref") >= 0, DataDir + "/kjv.ref");
        setProgramPath(DataDir + "/velumi");
        setenv("VELUMI", topics_.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("VELUMI"); }
    TempDir topics_;
};

TEST_F(SearchEqualityTest, WildcardGivesThePairwiseUnionOfItsWords) {
    Bible kjv("kjv");
    // Few words, thousands of words (capped at 8000 verses), one word, none,
    // sets and single-character wildcards.
    for (const char* pattern : {"lov*", "*o*", "*e*", "*", "*ove", "abaddo?", "abaddon*",
                                "[a-c]at*", "z*", "*ness", "qx*", "?", "g[!o]d*", "*ing?"}) {
        RefList ours;
        kjv.searchWord(ours, pattern);
        RefList plain = pairwiseUnion(pattern);
        EXPECT_EQ(ours, plain) << pattern << ": " << ours.size() << " vs " << plain.size();
    }
}

TEST_F(SearchEqualityTest, PhraseGivesWhatTheWholeChapterCheckGives) {
    // Phrases with 500 candidates or more are checked too.
    SearchMemory memory;
    FixedAnswer yes(true);
    Bible kjv("kjv", memory, yes);
    struct Case {
        const char* phrase;
        StringList words;  // its words that the index holds
    };
    const Case cases[] = {
        {"in the beginning", {"beginning"}},  {"lord's house", {"lord", "s", "house"}},
        {"faith, hope", {"faith", "hope"}},   {"son of man", {"son", "man"}},
        {"lord of hosts", {"lord", "hosts"}}, {"verily verily", {"verily", "verily"}},
        {"and god said", {"god", "said"}},    {"blessed are the", {"blessed", "are"}},
    };
    for (const Case& c : cases) {
        RefList candidates;
        kjv.searchWords(candidates, c.words, std::vector<int>(c.words.size(), OpAnd), false);
        RefList expected = plainPhraseCheck(kjv, candidates, c.phrase);
        RefList ours;
        kjv.searchPhrase(ours, c.phrase, false);
        EXPECT_EQ(ours, expected) << c.phrase << ": " << ours.size() << " vs " << expected.size();
        EXPECT_FALSE(expected.empty()) << c.phrase;
    }
}

}  // namespace
