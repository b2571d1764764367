// The study session: one search call for both front ends, from the request
// to what the user is shown.

#include "store/study_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/store/store_fixture.h"

namespace {

using storetest::ref;
using Kind = SearchOutcome::Kind;

// Answers from a script (No once it is used up) and keeps every question.
class ScriptedQuestions final : public Questions {
  public:
    explicit ScriptedQuestions(std::vector<bool> answers = {}) : answers_(std::move(answers)) {}
    bool askYesNo(const std::string& question) override {
        // Kept before the script is looked at, so a question answered by the No of an empty script
        // is recorded too.
        asked.push_back(question);
        if (answers_.empty()) {
            return false;
        }
        const bool yes = answers_.front();
        answers_.erase(answers_.begin());
        return yes;
    }
    std::vector<std::string> asked;

  private:
    std::vector<bool> answers_;
};

class StudySessionTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        // The data set has to be on disk before a version can be opened from it; TearDown goes the
        // other way round and closes the version first.
        StoreTest::SetUp();
        session_.openVersion("tiny");
    }
    void TearDown() override {
        session_.closeVersion();
        StoreTest::TearDown();
    }
    // The topic is always passed as a string, so "All Topics" has to stand for no topic; an empty
    // one would be searched for.
    SearchOutcome panel(const char* topic, const char* phrase, const char* first,
                        const char* second, int op = OpOr, bool within = false) {
        return session_.search(panelRequest(std::string(topic), phrase, first, second, op, within));
    }
    ScriptedQuestions questions_;
    KeptFatalCondition fatal_;
    // Declared after questions_ and fatal_ because members are built in that order, and the
    // session needs both to exist when it is constructed.
    StudySession session_{questions_, fatal_};
};

// What a printed list of the verses found is headed by.
TEST_F(StudySessionTest, AnOutcomeNamesItsSearch) {
    struct Case {
        const char* topic;
        const char* phrase;
        const char* first;
        const char* second;
        int op;
        bool within;
        const char* title;
    };
    // A title names only the part of the request that was used: with the topic Love, the phrase
    // and the word drop out. It does not depend on a hit either: no verse of tiny holds both love
    // and light, yet that search has its title.
    const Case cases[] = {
        {"Love", "in the beginning", "light", "", OpOr, false, "Topic: Love"},
        {"All Topics", "in the beginning", "light", "", OpOr, false,
         "Search: \"in the beginning\""},
        {"All Topics", "", "light", "", OpOr, false, "Search: light"},
        {"All Topics", "", "love", "light", OpAnd, false, "Search: love And light"},
        {"All Topics", "", "love", "light", OpOr, false, "Search: love Or light"},
        {"All Topics", "", "love", "light", OpAndNot, true,
         "Search: love And Not light, within the verses found before"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panel(c.topic, c.phrase, c.first, c.second, c.op, c.within).title, c.title);
    }
}

TEST_F(StudySessionTest, TheTopicWinsThenThePhraseThenTheWords) {
    // The three lists share no verse, so the result shows which field the search took. Love comes
    // from the built-in topic, the other two from the texts of tiny.
    const RefList love{ref(43, 3, 16), ref(62, 4, 7), ref(62, 4, 8)};
    const RefList beginning{ref(1, 1, 1), ref(43, 1, 1), ref(43, 1, 2)};
    const RefList light{ref(1, 1, 3)};
    struct Case {
        const char* topic;
        const char* phrase;
        const char* first;
        const char* second;
        Kind kind;
        RefList refs;
    };
    const Case cases[] = {
        {"Love", "in the beginning", "light", "", Kind::Found, love},
        {"All Topics", "in the beginning", "light", "", Kind::Found, beginning},
        {"ALL TOPICS here", "in the beginning", "light", "", Kind::Found, beginning},
        {"All Topics", "", "light", "", Kind::Found, light},
        {"All Topics", "", "", "light", Kind::Found, light},  // the second field alone
        {"All Topics", "", "", "", Kind::NoRequest, {}},
        // A box with no entry selected: the empty topic is searched for.
        {"", "in the beginning", "light", "", Kind::NotFound, {}},
    };
    for (const Case& c : cases) {
        const SearchOutcome outcome = panel(c.topic, c.phrase, c.first, c.second);
        EXPECT_EQ(outcome.kind, c.kind) << c.topic << " / " << c.phrase << " / " << c.first;
        EXPECT_EQ(outcome.refs, c.refs) << c.topic << " / " << c.phrase << " / " << c.first;
        EXPECT_EQ(outcome.found, c.refs.size()) << c.topic;
    }
    EXPECT_TRUE(messages_.messages().empty());  // the session shows nothing itself
}

TEST_F(StudySessionTest, RefusalsAndEmptyResultsCarryTheirMessage) {
    struct Case {
        SearchRequest request;
        Kind kind;
        std::string message;
    };
    SearchRequest masked;
    // Both words are well formed, but "the" is among the common words listed in tiny.msk, so the
    // refusal names the second word.
    masked.words = {"love", "the"};
    masked.ops = {OpAnd};
    SearchRequest spaced;
    spaced.words = {"lo ve", "the"};  // each word is checked whole before the next
    spaced.ops = {OpOr};
    SearchRequest spacedCli = spaced;
    // One word needs no joiner, so ops is emptied along with the change. Terminal wording swaps
    // the hint at the end, from the search by phrase field to the phrase command.
    spacedCli.words = {"lo've"};
    spacedCli.ops = {};
    spacedCli.wording = Wording::Terminal;
    SearchRequest dull;
    dull.words = {"love", "*"};
    dull.ops = {OpAnd};
    SearchRequest wild;
    wild.phrase = "love one?";
    wild.words = {"*"};  // the phrase wins over the words
    SearchRequest none;
    // Both words occur in tiny, shepherd in Psalm 23:1 and love in 1 John 4, but in no verse
    // together, so the search finds nothing instead of being refused.
    none.words = {"love", "shepherd"};
    none.ops = {OpAnd};
    SearchRequest noneCli = none;
    noneCli.wording = Wording::Terminal;
    SearchRequest noPhrase;
    // John 3:16 reads "loved the world": a phrase matches whole words, so love does not match the
    // start of loved.
    noPhrase.phrase = "love the world";
    SearchRequest noTopic;
    // The start of Grace is not enough; the topic has to be given by its full name.
    noTopic.topic = "Gra";
    const Case cases[] = {
        {masked, Kind::Refused,
         "The word \"the\" has not been included in the master index and cannot be used in this "
         "search.  Please use another word."},
        {spaced, Kind::Refused,
         "I'm sorry but search words cannot contain punctuation or spaces. You may want to try "
         "\"lo ve\" in the search by phrase field"},
        {spacedCli, Kind::Refused,
         "I'm sorry but search words cannot contain punctuation or spaces. You may want to try "
         "\"lo've\" with the phrase command"},
        {dull, Kind::Refused,
         "I'm sorry but * isn't a very interesting word to search for. Please try something "
         "else"},
        {wild, Kind::Refused, "I'm sorry but wild cards in phrase searches are not supported"},
        {none, Kind::NotFound,
         "I'm sorry but no verses were found containing \"love and shepherd\". Try different "
         "words or try setting the search menu to \"All Books\". You might also try setting the "
         "search radio button to \"All Books\""},
        {noneCli, Kind::NotFound,
         "I'm sorry but no verses were found containing \"love and shepherd\". Try different "
         "words or try \"range all\" to search all books. You might also try the search without "
         "--within"},
        {noPhrase, Kind::NotFound,
         "I'm sorry but no phrases were found containing \"love the world\". Try different "
         "phrases or try setting the search menu to \"All Books\". You might also try setting "
         "the search radio button to \"All Books\""},
        {noTopic, Kind::NotFound,
         "I'm sorry but no topics were found on \"Gra\". Try setting the search menu to \"All "
         "Books\". You might also try setting the search radio button to \"All Books\""},
    };
    const RefList before = session_.lastResults();
    for (const Case& c : cases) {
        const SearchOutcome outcome = session_.search(c.request);
        EXPECT_EQ(outcome.kind, c.kind) << c.message;
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_TRUE(outcome.refs.empty()) << c.message;
    }
    // None of the searches above may change the results kept for a later search within them; the
    // declined search in the last test does change them.
    EXPECT_EQ(session_.lastResults(), before);
}

TEST_F(StudySessionTest, ACommentaryRefusesWordSearchesOnlyWhenAskedTo) {
    session_.openVersion("comm");
    SearchRequest words;
    words.words = {"earth"};
    // The commentary text does hold earth, but without a word index the search just finds nothing;
    // the flag set next turns the same request into a refusal.
    EXPECT_EQ(session_.search(words).kind, Kind::NotFound);  // the reader's panel
    words.refuseWithoutWordIndex = true;
    const SearchOutcome refused = session_.search(words);
    EXPECT_EQ(refused.kind, Kind::Refused);
    EXPECT_EQ(refused.message,
              "I'm sorry but word searches are unavailable when the commentary is active. Please "
              "switch to another version and try again");
    EXPECT_EQ(session_.wordSearchRefusal(), refused.message);
}

TEST_F(StudySessionTest, WithinLastAndTheRangeCarryAcrossVersions) {
    // An ASSERT, since the search within these results below means nothing without them.
    ASSERT_TRUE(panel("All Topics", "", "god", "").foundAny());
    session_.bible().excludeBook(1);
    session_.openVersion("nt");
    // God is in John 1:1, 1:2, 3:16 and 1 John 4:7, 4:8 of the last results.
    const SearchOutcome within = panel("All Topics", "", "loved", "", OpOr, true);
    EXPECT_EQ(within.refs, RefList{ref(43, 3, 16)});
    session_.openVersion("tiny");
    // The version nt holds no book 1, yet the flag cleared before it was opened is still cleared
    // when tiny comes back.
    EXPECT_FALSE(session_.bible().isBookIncluded(1));
    EXPECT_EQ(session_.lastResults(), RefList{ref(43, 3, 16)});
}

TEST_F(StudySessionTest, ASwitchOfVersionsForgetsThePassageShownAndKeepsThePlaceAndHistory) {
    // The reference is taken once and used after openVersion, so the session has to keep the same
    // trail object across the switch.
    ReadingTrail& trail = session_.trail();
    for (Reference passage : {ref(1, 1, 3), ref(43, 3, 16)}) {
        trail.show(passage);
        trail.wentTo(passage);
    }
    session_.openVersion("nt");
    EXPECT_FALSE(trail.showsPassage());
    EXPECT_EQ(trail.place(), ref(43, 3, 16));
    // Going back moves the place, so forward has to follow it to return to John 3:16. Genesis 1:3
    // stays in the history although nt has no Genesis.
    EXPECT_EQ(trail.back(), ref(1, 1, 3));
    EXPECT_EQ(trail.forward(), ref(43, 3, 16));
}

TEST_F(StudySessionTest, AQuestionGoesToTheQuestionsTheSessionWasGiven) {
    writeVersion(storetest::manyCandidates());
    // The script says No to the first question and Yes to the second; the test needs a session of
    // its own because questions_ has an empty script.
    ScriptedQuestions answers({false, true});
    KeptFatalCondition fatal;
    StudySession session(answers, fatal);
    session.openVersion("many");
    SearchRequest request;
    request.phrase = "love one";
    const SearchOutcome declined = session.search(request);
    EXPECT_EQ(declined.kind, Kind::NotFound);
    // After a No the 520 verses holding both words are kept as the last results, although the
    // outcome is NotFound.
    EXPECT_EQ(session.lastResults().size(), 520u);  // the candidates
    const SearchOutcome accepted = session.search(request);
    // The same request asks again, and the Yes lets the search go on to the 260 odd verses, where
    // love comes right before one.
    EXPECT_EQ(accepted.refs.size(), 260u);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0],
              "Searching for \"love one\" could take a long time. If you use a more specific "
              "phrase, the search will complete much more quickly. Continue anyway?");
    EXPECT_TRUE(messages_.messages().empty());  // no message box was shown
    // TearDown closes the version of session_ alone, so this session closes its own.
    session.closeVersion();
}

}  // namespace
