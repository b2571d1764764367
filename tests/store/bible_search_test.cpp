// Word, phrase and topic searches: what is found, the search range, searches
// within the last results, the words kept for marking and damaged word lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "common/keyed_file.h"
#include "common/messages.h"
#include "store/bible.h"
#include "tests/store/store_fixture.h"

namespace {

using storetest::ref;

// Checks word, phrase and topic searches of a Bible against small versions written as data files
// by the fixtures. A search fills a caller's RefList and, when it has results, also keeps them in
// the Bible as the last query. That kept list is state shared between calls: a later search can be
// confined to it, so the order of searches within a test matters. Later groups write damaged or
// very large files first and build their Bible afterwards, then check the fatal condition, the
// message shown, or the limit on a list's length.
class BibleSearchTest : public storetest::StoreTest {
  protected:
    // The base fixture is set up before the Bible is built and torn down after it is destroyed, so
    // the Bible's whole life lies inside the fixture's.
    void SetUp() override {
        StoreTest::SetUp();
        tiny_ = std::make_unique<Bible>("tiny");
    }
    void TearDown() override {
        tiny_.reset();
        StoreTest::TearDown();
    }
    // Each call starts from a fresh, empty list and drops the value searchWords returns. Tests
    // that need the count, or that check what happens to a list already holding entries, call
    // searchWords directly.
    RefList words(const StringList& w, const std::vector<int>& ops = {}, bool withinLast = false) {
        RefList refs;
        tiny_->searchWords(refs, w, ops, withinLast);
        return refs;
    }
    std::unique_ptr<Bible> tiny_;
};

TEST_F(BibleSearchTest, PlainWordFindsItsVersesInAnyCase) {
    EXPECT_EQ(words({"love"}), (RefList{ref(62, 4, 7), ref(62, 4, 8)}));
    // The words kept for marking are in upper case, whatever case the caller typed.
    EXPECT_EQ(tiny_->lastQueryWords(), StringList{"LOVE"});
    EXPECT_EQ(words({"Beginning"}),
              (RefList{ref(1, 1, 1), ref(43, 1, 1), ref(43, 1, 2), ref(66, 22, 13)}));
}

TEST_F(BibleSearchTest, WordTheIndexLacksFindsNothing) {
    // Only a whole key may match. LOV is the beginning of LOVE, and LOVES would sort between LOVED
    // and LOVETH, so a lookup that lands on a neighbouring key must not count as a hit. The empty
    // word and two words in one string find nothing either.
    for (const char* w : {"LOV", "LOVES", "ZEBULUN", "", "LOVE LOVE"}) {
        RefList refs;
        tiny_->searchWord(refs, w);
        EXPECT_TRUE(refs.empty()) << w;
    }
    EXPECT_TRUE(words({"zebulun"}).empty());
    EXPECT_TRUE(tiny_->lastQueryWords().empty());
    // A word longer than an index key is looked up by its first 30 characters
    // and then fails the length comparison.
    EXPECT_TRUE(words({"LOVE" + std::string(40, 'X')}).empty());
}

TEST_F(BibleSearchTest, WildcardsMergeEveryMatchingWordOnce) {
    // 1 John 4:7 holds both LOVE and LOVETH, yet appears once: the lists of the matching words are
    // merged, not appended to each other.
    EXPECT_EQ(words({"LOV*"}), (RefList{ref(43, 3, 16), ref(62, 4, 7), ref(62, 4, 8)}));
    EXPECT_EQ(tiny_->lastQueryWords(), (StringList{"LOVE", "LOVED", "LOVETH"}));
    // A leading wildcard walks the whole index.
    EXPECT_EQ(words({"*ove"}), (RefList{ref(1, 1, 4), ref(62, 4, 7), ref(62, 4, 8)}));
    EXPECT_EQ(tiny_->lastQueryWords(), (StringList{"ABOVE", "LOVE"}));
    // A question mark stands for exactly one character, so LOVE matches here but LOVED does not.
    EXPECT_EQ(words({"lov?"}), (RefList{ref(62, 4, 7), ref(62, 4, 8)}));
    // A set in brackets stands for one of its letters. LOVED fits with D as the last character,
    // while LOVETH is one letter too long.
    EXPECT_EQ(words({"[KL]OVE?"}), RefList{ref(43, 3, 16)});
}

// There is one operator fewer than there are words: ops[i] joins the result so far with word i+1.
// In the three-word case LOVED gives John 3:16, OR LOVETH adds 1 John 4:7 and 4:8, and AND NOT
// BELOVED then removes 4:7.
TEST_F(BibleSearchTest, WordsCombineLeftToRight) {
    struct Case {
        StringList w;
        std::vector<int> ops;
        RefList expected;
    };
    const Case cases[] = {
        {{"god", "love"}, {OpAnd}, {ref(62, 4, 7), ref(62, 4, 8)}},
        {{"loved", "loveth"}, {OpOr}, {ref(43, 3, 16), ref(62, 4, 7), ref(62, 4, 8)}},
        {{"lov*", "beloved"}, {OpAndNot}, {ref(43, 3, 16), ref(62, 4, 8)}},
        {{"love", "love"}, {OpAndNot}, {}},
        // (loved or loveth) and not beloved
        {{"loved", "loveth", "beloved"}, {OpOr, OpAndNot}, {ref(43, 3, 16), ref(62, 4, 8)}},
        // an unknown operator leaves the result as it is
        {{"loved", "loveth"}, {7}, {ref(43, 3, 16)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words(c.w, c.ops), c.expected) << c.w[0] << " .. " << c.w[1];
    }
}

TEST_F(BibleSearchTest, OnlyIncludedBooksAreFound) {
    // Excluding book 62 drops the two verses of 1 John from the LOV* results and leaves John 3:16,
    // which becomes the last query. Excluding book 43 as well leaves nothing to find.
    tiny_->excludeBook(62);
    EXPECT_EQ(words({"lov*"}), RefList{ref(43, 3, 16)});
    RefList before = tiny_->lastQuery();
    tiny_->excludeBook(43);
    EXPECT_TRUE(words({"lov*"}).empty());
    EXPECT_EQ(tiny_->lastQuery(), before);  // an empty result keeps the last one
}

// A successful search within the last results narrows them: nine verses for GOD become two for
// LOVE. BEGINNING occurs in neither of the two, so the result is empty and the two stay available
// for the next search.
TEST_F(BibleSearchTest, WithinLastKeepsOnlyTheLastResults) {
    EXPECT_TRUE(words({"god"}, {}, true).empty());  // nothing found before
    ASSERT_EQ(words({"god"}).size(), 9u);
    EXPECT_EQ(words({"love"}, {}, true), (RefList{ref(62, 4, 7), ref(62, 4, 8)}));
    EXPECT_EQ(words({"beginning"}, {}, true), RefList{});
    EXPECT_EQ(tiny_->lastQuery(), (RefList{ref(62, 4, 7), ref(62, 4, 8)}));
}

TEST_F(BibleSearchTest, MaskedWordsAreThoseOfTheMaskFile) {
    EXPECT_TRUE(tiny_->isMasked("the"));
    EXPECT_TRUE(tiny_->isMasked("In"));
    EXPECT_FALSE(tiny_->isMasked("love"));
    // The mask is compared by whole word, so THEE is not masked although it starts with the masked
    // word THE.
    EXPECT_FALSE(tiny_->isMasked("THEE"));
}

TEST_F(BibleSearchTest, CommentaryFindsNoWords) {
    Bible comm("comm");
    // The list starts with an entry on purpose: a search that can find nothing must still empty
    // it, or the caller would take old verses for results.
    RefList refs{ref(1, 1, 1)};
    comm.searchWords(refs, {"earth"}, {}, false);
    EXPECT_TRUE(refs.empty());
    EXPECT_FALSE(comm.searchPhrase(refs, "the earth", false));
}

TEST_F(BibleSearchTest, PhraseKeepsOnlyVersesHoldingIt) {
    RefList refs;
    ASSERT_TRUE(tiny_->searchPhrase(refs, "in the beginning", false));
    EXPECT_EQ(refs, (RefList{ref(1, 1, 1), ref(43, 1, 1), ref(43, 1, 2)}));
    EXPECT_EQ(tiny_->lastQuery(), refs);
    // A phrase is kept as a single entry, spelled as typed, unlike single words, which are kept
    // one by one in upper case.
    EXPECT_EQ(tiny_->lastQueryWords(), StringList{"in the beginning"});
    // Case and the number of blanks between words make no difference. The list still holds three
    // verses from the first call, so a size of 3 also shows that results replace the old content.
    ASSERT_TRUE(tiny_->searchPhrase(refs, "IN THE  Beginning", false));
    EXPECT_EQ(refs.size(), 3u);
}

TEST_F(BibleSearchTest, PhraseCases) {
    struct Case {
        const char* phrase;
        RefList expected;
    };
    const Case cases[] = {
        {"the first the end", {}},  // words there, phrase not
        {"beginning", {ref(1, 1, 1), ref(43, 1, 1), ref(43, 1, 2), ref(66, 22, 13)}},
        {"Lord's day", {ref(66, 1, 10)}},  // the apostrophe is kept
        {"lords day", {}},
        {"faith hope", {ref(46, 13, 13)}},  // commas left out on both sides
        {"faith, hope", {ref(46, 13, 13)}},
        {"the in and", {}},  // only left-out words
        {" ,.; ", {}},
    };
    for (const Case& c : cases) {
        RefList refs;
        // The return value must agree with the list: true exactly when at least one verse holds
        // the phrase. A phrase made only of punctuation has no word to look for and counts as not
        // found.
        bool found = tiny_->searchPhrase(refs, c.phrase, false);
        EXPECT_EQ(found, !c.expected.empty()) << c.phrase;
        EXPECT_EQ(refs, c.expected) << c.phrase;
    }
}

TEST_F(BibleSearchTest, PhraseOfLeftOutWordsIsLookedForInTheTextAsWholeWords) {
    struct Case {
        const char* phrase;
        RefList expected;
    };
    const Case cases[] = {
        // THE, IN and AND are left out of the index: nothing narrows these.
        {"and the", {ref(1, 1, 1), ref(1, 1, 2), ref(1, 2, 1), ref(43, 1, 1), ref(66, 22, 13)}},
        {"AND  The", {ref(1, 1, 1), ref(1, 1, 2), ref(1, 2, 1), ref(43, 1, 1), ref(66, 22, 13)}},
        {"in the", {ref(1, 1, 1), ref(43, 1, 1), ref(43, 1, 2), ref(66, 1, 10)}},
        {"the in and", {}},
    };
    for (const Case& c : cases) {
        RefList refs;
        EXPECT_EQ(tiny_->searchPhrase(refs, c.phrase, false), !c.expected.empty()) << c.phrase;
        EXPECT_EQ(refs, c.expected) << c.phrase;
        // The count of found verses is set by a search without matches too: after "the in and" it
        // must read 0, not the number left by the case before.
        EXPECT_EQ(tiny_->lastFound(), c.expected.size()) << c.phrase;
    }
    // A word of its own: "there" in Genesis 1:3 does not hold "the".
    RefList refs;
    ASSERT_TRUE(tiny_->searchPhrase(refs, "the", false));
    EXPECT_NE(std::find(refs.begin(), refs.end(), ref(1, 1, 1)), refs.end());
    EXPECT_EQ(std::find(refs.begin(), refs.end(), ref(1, 1, 3)), refs.end());
    EXPECT_EQ(tiny_->lastQueryWords(), StringList{"the"});
}

// With no index word to narrow the phrase, the range and the last results must still limit the
// verses. "In the" occurs in Genesis, John and Revelation, but with only book 43 included just
// John 1:1 and 1:2 remain.
TEST_F(BibleSearchTest, PhraseOfLeftOutWordsKeepsToTheRangeAndTheLastResults) {
    RefList refs;
    tiny_->excludeAllBooks();
    tiny_->includeBook(43);
    ASSERT_TRUE(tiny_->searchPhrase(refs, "in the", false));
    EXPECT_EQ(refs, (RefList{ref(43, 1, 1), ref(43, 1, 2)}));
    tiny_->includeAllBooks();
    // This search sets the last results for the next one. John 1:1 also holds "in the" but is not
    // among the verses with "same", so only John 1:2 is left.
    ASSERT_FALSE(words({"same"}).empty());
    ASSERT_TRUE(tiny_->searchPhrase(refs, "in the", true));
    EXPECT_EQ(refs, RefList{ref(43, 1, 2)});
}

TEST_F(BibleSearchTest, PhraseWithoutMatchesLeavesItsCandidatesAsLastQuery) {
    RefList refs;
    // END, FIRST and BEGINNING narrow the search to Revelation 22:13, but the words do not stand
    // there in this order. The call returns false, and that candidate still becomes the last
    // query.
    EXPECT_FALSE(tiny_->searchPhrase(refs, "the end the first beginning", false));
    EXPECT_EQ(tiny_->lastQuery(), RefList{ref(66, 22, 13)});
}

TEST_F(BibleSearchTest, ManyCandidatesAskFirst) {
    writeVersion(storetest::manyCandidates());
    tiny_.reset();
    // The reader's way of asking: a message box, here answered by the script.
    MessageBoxQuestions ask;
    // The question object and the memory are declared before the Bible that is given them, so they
    // are destroyed after it.
    SearchMemory memory;
    Bible bible("many", memory, ask);
    const std::string question =
        "Searching for \"love one\" could take a long time. If you use a more specific phrase, "
        "the search will complete much more quickly. Continue anyway?";

    RefList refs;
    // Answering No stops the search before the phrase is tested: the call returns false, yet the
    // 520 candidates found through the index are already stored as the last query.
    messages_.answer(mb::IdNo);
    EXPECT_FALSE(bible.searchPhrase(refs, "love one", false));
    ASSERT_EQ(messages_.messages().size(), 1u);
    EXPECT_EQ(messages_.messages()[0].caption, "Versalume");
    EXPECT_EQ(messages_.messages()[0].style, 4100);
    EXPECT_EQ(messages_.messages()[0].text, question);
    EXPECT_EQ(bible.lastQuery().size(), 520u);  // the candidates

    // Yes lets the same search run to its end. Of the 520 candidates 260 hold the phrase, and the
    // second message shows that the question is asked again for each such search, not just once.
    messages_.answer(mb::IdYes);
    EXPECT_TRUE(bible.searchPhrase(refs, "love one", false));
    EXPECT_EQ(refs.size(), 260u);
    EXPECT_EQ(refs[1], ref(1, 1, 3));
    EXPECT_EQ(messages_.messages().size(), 2u);

    // Within the 260 found the candidates are fewer than 500: no question.
    EXPECT_TRUE(bible.searchPhrase(refs, "one another", true));
    EXPECT_EQ(refs.size(), 260u);
    EXPECT_EQ(messages_.messages().size(), 2u);
}

TEST_F(BibleSearchTest, TopicMergesBuiltInAndUserVersesOnce) {
    UserTopics& mine = tiny_->userTopics();
    ASSERT_TRUE(mine.addTopic("Grace"));
    // The verses are added out of order, yet the result comes back in Bible order. John 1:14 is
    // not added here, so it comes from the built-in topic, which is found although the case of the
    // name differs.
    ASSERT_TRUE(mine.addVerse("Grace", ref(66, 22, 21)));
    ASSERT_TRUE(mine.addVerse("Grace", ref(1, 2, 2)));
    RefList refs;
    ASSERT_TRUE(tiny_->searchTopic(refs, "grace", false));
    EXPECT_EQ(refs, (RefList{ref(1, 2, 2), ref(43, 1, 14), ref(66, 22, 21)}));
    EXPECT_EQ(tiny_->lastQuery(), refs);
    // A topic search has no words to mark in the text, so the list of query words is empty.
    EXPECT_TRUE(tiny_->lastQueryWords().empty());
}

// Topic names match in any case and with trailing blanks ignored, but only as a whole: neither the
// shorter "Gra" nor the longer "Graces" finds the topic Grace.
TEST_F(BibleSearchTest, TopicSearchCases) {
    UserTopics& mine = tiny_->userTopics();
    ASSERT_TRUE(mine.addTopic("Prayer"));
    ASSERT_TRUE(mine.addVerse("Prayer", ref(19, 23, 1)));
    struct Case {
        const char* topic;
        RefList expected;
    };
    const Case cases[] = {
        {"LOVE", {ref(43, 3, 16), ref(62, 4, 7), ref(62, 4, 8)}},
        {"Love  ", {ref(43, 3, 16), ref(62, 4, 7), ref(62, 4, 8)}},
        {"Gra", {}},
        {"Graces", {}},
        {"prayer", {ref(19, 23, 1)}},  // the user's own topic only
        {"", {}},
    };
    for (const Case& c : cases) {
        RefList refs;
        EXPECT_EQ(tiny_->searchTopic(refs, c.topic, false), !c.expected.empty()) << c.topic;
        EXPECT_EQ(refs, c.expected) << c.topic;
    }
}

TEST_F(BibleSearchTest, TopicInExcludedBooksFindsNothingAndKeepsLastQuery) {
    RefList refs;
    ASSERT_TRUE(tiny_->searchTopic(refs, "Love", false));
    tiny_->excludeAllBooks();
    tiny_->includeBook(1);
    EXPECT_FALSE(tiny_->searchTopic(refs, "Grace", false));
    EXPECT_TRUE(refs.empty());
    // The three verses of Love are still the last query, because the Grace search found nothing
    // inside Genesis.
    EXPECT_EQ(tiny_->lastQuery().size(), 3u);
    // Creation has verses in Genesis and replaces the last query. Love then fails, since none of
    // its verses is among them.
    ASSERT_TRUE(tiny_->searchTopic(refs, "creation", false));
    EXPECT_FALSE(tiny_->searchTopic(refs, "love", true));
}

// The blank at the start of " All Topics" sorts it ahead of the real names. A user topic "grace"
// joins the built-in Grace instead of adding a second line, and "zeal" is listed with a capital.
TEST_F(BibleSearchTest, TopicNamesMergeUserAndBuiltInNames) {
    EXPECT_EQ(tiny_->topicNames(), (StringList{" All Topics", "Creation", "Grace", "Love"}));
    UserTopics& mine = tiny_->userTopics();
    ASSERT_TRUE(mine.addTopic("grace"));
    ASSERT_TRUE(mine.addTopic("Abba"));
    ASSERT_TRUE(mine.addTopic("zeal"));
    EXPECT_EQ(tiny_->topicNames(),
              (StringList{" All Topics", "Abba", "Creation", "Grace", "Love", "Zeal"}));
}

TEST_F(BibleSearchTest, AUserTopicNamedAsABuiltInOneIsListedOnceWhateverItsKeysOrder) {
    // The Bible is destroyed before the topic files are rewritten, and a new one is built to read
    // them.
    tiny_.reset();
    auto topics = storetest::fixtureTopics();
    topics.push_back({"Haman", {ref(17, 3, 1)}});
    ASSERT_TRUE(datawriter::writeTopics(programDir_, topics));
    tiny_ = std::make_unique<Bible>("tiny");
    UserTopics& mine = tiny_->userTopics();
    // Stored as "HaMan" and "Hamaaa": byte order and case-blind order differ.
    ASSERT_TRUE(mine.addTopic("haman"));
    ASSERT_TRUE(mine.addTopic("Hamaaa"));
    // By bytes "HaMan" comes before "Hamaaa", because M sorts before m; without regard to case it
    // comes after. A merge that relied on the stored order could miss that "HaMan" and the
    // built-in "Haman" are the same name. The single entry shows the user's spelling.
    EXPECT_EQ(tiny_->topicNames(),
              (StringList{" All Topics", "Creation", "Grace", "Hamaaa", "HaMan", "Love"}));
}

// Fills every byte of the word lists: each count then reads as the same value.
struct DamagedLists {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    std::string bytes;
    // The text of the check that must fail, compared character for character with what the status
    // and the message report.
    const char* condition;
};

// GoogleTest finds this function by the type of its argument and prints the case's name instead of
// a dump of the object's bytes.
void PrintTo(const DamagedLists& d, std::ostream* os) {
    *os << d.name;
}

class DamagedWordListTest : public storetest::StoreTest,
                            public ::testing::WithParamInterface<DamagedLists> {};

TEST_P(DamagedWordListTest, StopsWithTheFailedCheck) {
    // The damaged file replaces the good one before the Bible is built, so the Bible never sees an
    // intact list.
    storetest::writeFile(dataPath("tiny.wlc"), GetParam().bytes);
    Bible tiny("tiny");
    RefList refs;
    EXPECT_FALSE(tiny.searchWords(refs, {"love"}, {}, false));
    EXPECT_TRUE(refs.empty());
    const Status& stop = tiny.fatalCondition();
    ASSERT_TRUE(stop.isFailedCheck());
    EXPECT_STREQ(stop.condition(), GetParam().condition);
    EXPECT_STREQ(stop.module(), "BIBLE");
    // The search itself shows one message, naming the file. The stop is kept as a status, and
    // reportFatal below adds the second message and returns the exit code 3 of a failed check.
    ASSERT_EQ(messages_.messages().size(), 1u);
    EXPECT_EQ(messages_.messages()[0].text,
              dataPath("tiny.wlc") + " is damaged: a word's list of verses cannot be read from it");
    EXPECT_EQ(reportFatal(stop), 3);
    EXPECT_EQ(messages_.messages().back().text, std::string("Assertion failed: ") +
                                                    GetParam().condition + ", file BIBLE, line " +
                                                    std::to_string(stop.line()));
}

// Zero bytes give a count of 0, and 0xFF in all bytes reads as -1 when signed, so both fail the
// lower bound. 0x7F bytes give a large positive count, which passes the lower bound and fails the
// upper one. The empty file has nothing to read, so the read's own status check fails first.
INSTANTIATE_TEST_SUITE_P(
    Lists, DamagedWordListTest,
    ::testing::Values(DamagedLists{"CountZero", std::string(4096, '\0'), "nRefs>0"},
                      DamagedLists{"CountNegative", std::string(4096, '\xFF'), "nRefs>0"},
                      DamagedLists{"CountTooLarge", std::string(4096, '\x7F'),
                                   "nRefs<MaxReference"},
                      DamagedLists{"Unreachable", std::string(), "stat==0"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

namespace {

// The offset that a keyed file gives key.
std::uint32_t offsetOf(const std::string& path, const std::string& key) {
    KfHandle h = KfClosed;
    EXPECT_EQ(kfOpen(h, path, KfReadOnly), 0);
    std::string found = key;
    std::uint32_t value = 0;
    // The search takes the first key not below the one asked for and writes that key back into
    // found. The comparison after it shows whether the key itself was there or only a later one.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(kfFind(h, found, value, KfFindAtLeast), 0);
    EXPECT_EQ(found, key);
    kfClose(h);
    return value;
}

class DamagedTopicListTest : public storetest::StoreTest {};

TEST_F(DamagedTopicListTest, StopsWithTheFatalMessage) {
    const std::string tlc = dataPath("velumi.tlc");
    const std::string intact = storetest::readFile(tlc);
    // The offset of LOVE's list is taken from the index while the files are intact. Each case is
    // built from the intact bytes, so the damage of one does not carry over to the next.
    const std::uint32_t love = offsetOf(dataPath("velumi.tnx"), "LOVE");
    struct Case {
        const char* what;
        std::string bytes;
        int line;
    };
    std::string huge = intact;
    // The count is stored low byte first: 0x29 and then 0x23 make 0x2329, which is 9001 and more
    // than the 8000 entries a list keeps.
    huge[love] = '\x29';  // 9001 references
    huge[love + 1] = '\x23';
    // The first case leaves two of the count's four bytes. The last keeps the whole count and
    // three bytes of the references after it, so the count is read and the next read fails. The
    // numbers are the source lines that the fatal message must name, one for the count and another
    // for the references.
    const Case cases[] = {
        {"count cut off", intact.substr(0, love + 2), 696},
        {"count above a list's room", huge, 696},
        {"references cut off", intact.substr(0, love + 4 + 3), 698},
    };
    for (const Case& c : cases) {
        storetest::writeFile(tlc, c.bytes);
        Bible tiny("tiny");
        RefList refs;
        EXPECT_FALSE(tiny.searchTopic(refs, "love", false)) << c.what;
        const Status& stop = tiny.fatalCondition();
        ASSERT_TRUE(stop.isFatal()) << c.what;
        EXPECT_TRUE(stop.is(StatusCode::Damaged)) << c.what;
        // Damaged data ends with exit code 1, whereas a failed check in the word lists ends with
        // 3.
        EXPECT_EQ(reportFatal(stop), 1) << c.what;
        const auto& shown = messages_.messages().back();
        EXPECT_EQ(shown.caption, "WRITE THIS MESSAGE DOWN!") << c.what;
        EXPECT_EQ(shown.style, 16) << c.what;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the text begins with the expected prefix, whatever explanation follows.
        EXPECT_EQ(shown.text.rfind("File: BIBLE  Line: " + std::to_string(c.line) +
                                       "  Error: " + tlc + " is damaged: ",
                                   0),
                  0u)
            << c.what << ": " << shown.text;
    }
}

}  // namespace

namespace {

class LargeSearchTest : public storetest::StoreTest {};

TEST_F(LargeSearchTest, OrOfMoreThanAListHoldsKeepsTheFirst8000) {
    datawriter::Version big = storetest::tinyBible();
    big.name = "big";
    big.chapters.clear();
    // 81 chapters of 100 verses make 8100. Odd verses hold alpha and even ones beta, so each word
    // alone has 4050 verses and only their union exceeds a list's room.
    for (int c = 1; c <= 81; ++c) {
        datawriter::Chapter ch;
        ch.book = 19;
        ch.chapter = c;
        for (int v = 1; v <= 100; ++v) {
            ch.verses.push_back(v % 2 ? "Alpha is here." : "Beta is here.");
        }
        big.chapters.push_back(ch);
    }
    writeVersion(big);
    Bible bible("big");
    RefList refs;
    // The returned count and lastFound give all 8100 verses, while the list and the last query
    // stop at 8000. These are the first in Bible order, so the last one kept is verse 100 of
    // chapter 80.
    EXPECT_EQ(bible.searchWords(refs, {"alpha", "beta"}, {OpOr}, false), 8100u);
    ASSERT_EQ(refs.size(), 8000u);
    EXPECT_EQ(refs.front(), ref(19, 1, 1));
    EXPECT_EQ(refs.back(), ref(19, 80, 100));
    EXPECT_EQ(bible.lastQuery().size(), 8000u);
    EXPECT_EQ(bible.lastFound(), 8100u);
}

TEST_F(LargeSearchTest, TheLimitCountsOnlyTheVersesOfTheRange) {
    // 8100 verses of Psalms hold alpha or beta, and six of Matthew do.
    datawriter::Version big = storetest::tinyBible();
    big.name = "big";
    big.chapters.clear();
    for (int c = 1; c <= 81; ++c) {
        datawriter::Chapter ch;
        ch.book = 19;
        ch.chapter = c;
        for (int v = 1; v <= 100; ++v) {
            ch.verses.push_back(v % 2 ? "Alpha is here." : "Beta is here.");
        }
        big.chapters.push_back(ch);
    }
    big.chapters.push_back({40,
                            1,
                            {"Alpha.", "Beta.", "Alpha and beta.", "Gamma.", "Beta again.",
                             "Alpha again.", "Alpha, beta and gamma."},
                            ""});
    writeVersion(big);
    Bible bible("big");
    // The range runs from Matthew to Revelation. The Psalms come first and alone would fill the
    // 8000 places, so verses outside the range must be left out before the limit is applied, or
    // none of Matthew's would remain.
    bible.excludeAllBooks();
    for (int book = 40; book <= 66; ++book) {
        bible.includeBook(book);
    }
    RefList alpha;
    RefList beta;
    RefList either;
    bible.searchWords(alpha, {"alpha"}, {}, false);
    bible.searchWords(beta, {"beta"}, {}, false);
    // Alpha is in verses 1, 3, 6 and 7, beta in 2, 3, 5 and 7. Verses 3 and 7 are shared, so the
    // union has 4 + 4 - 2 = 6.
    EXPECT_EQ(bible.searchWords(either, {"alpha", "beta"}, {OpOr}, false), 6u);
    RefList both;
    // set_union needs both inputs sorted, which holds because results come in Bible order, and it
    // writes a verse found in both lists once.
    std::set_union(alpha.begin(), alpha.end(), beta.begin(), beta.end(), std::back_inserter(both));
    EXPECT_EQ(either, both);
    EXPECT_EQ(alpha.size(), 4u);
    // Of alpha's four verses only verse 7 also holds gamma, which leaves 1, 3 and 6.
    EXPECT_EQ(bible.searchWords(either, {"alpha", "gamma"}, {OpAndNot}, false), 3u);
    EXPECT_EQ(either, (RefList{ref(40, 1, 1), ref(40, 1, 3), ref(40, 1, 6)}));
}

TEST_F(LargeSearchTest, LongPhraseIsNarrowedByItsFirst25WordsAndTestedInFull) {
    std::string words;
    // Builds 26 different words, "waa wbb" and so on to "wzz", with a blank before each but the
    // first. Cutting at the last blank then removes exactly "wzz".
    for (char c = 'a'; c <= 'z'; ++c) {
        words += std::string(words.empty() ? "" : " ") + "w" + c + c;
    }
    // Verse 1 holds all 26 words in order, verse 2 only the first 25.
    std::string first25 = words.substr(0, words.rfind(' '));
    datawriter::Version v = storetest::tinyBible();
    v.name = "long";
    v.chapters = {{1, 1, {words + ".", first25 + " zed."}, ""}};
    writeVersion(v);
    Bible bible("long");
    RefList refs;
    // The first 25 words select both verses; testing the whole phrase in the text then drops verse
    // 2, which ends in "zed" instead of "wzz".
    ASSERT_TRUE(bible.searchPhrase(refs, words, false));
    EXPECT_EQ(refs, RefList{ref(1, 1, 1)});
    // Out of order at the end: no verse holds it, and the candidates that the
    // first 25 words gave stay as the last results.
    EXPECT_FALSE(bible.searchPhrase(refs, first25 + " wzz wyy", false));
    EXPECT_EQ(bible.lastQuery(), (RefList{ref(1, 1, 1), ref(1, 1, 2)}));
}

}  // namespace
