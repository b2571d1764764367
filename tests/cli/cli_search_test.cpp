// search, phrase, topic and topics: what each prints and how each refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the built program on the real data set and judges its printed lines, its messages and its
// exit status. Some expectations are fixed texts and verses of that data set; others relate
// several runs to each other, such as the size of an "or" search to the sizes of its parts, and so
// need no stored totals. Sets serve where only membership matters and vectors where the printed
// order matters too. Taking the braces out turns marked text back into plain text, so that the two
// can be compared.
std::set<std::string> asSet(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// A found line's text with the braces of the marking taken out.
std::string unmarked(std::string line) {
    // The line is taken by value, so the caller's copy keeps its braces and can still be compared
    // with the result.
    std::erase(line, '{');
    std::erase(line, '}');
    return line;
}

TEST_F(CliTest, WordSearchPrintsOneReferencePerVerseInBookOrder) {
    std::vector<std::string> love = found({"search", "love"});
    EXPECT_THAT(love, Contains("1 John 4:8"));
    EXPECT_THAT(love, Contains("Genesis 29:20"));
    // A set keeps one copy of each reference, so a repeated verse would make it smaller than the
    // list.
    EXPECT_EQ(asSet(love).size(), love.size()) << "no duplicates";
    // Book order, not alphabetical: Genesis first, Revelation last.
    EXPECT_THAT(love.front(), StartsWith("Genesis "));
    EXPECT_THAT(love.back(), StartsWith("Revelation "));
    // Letter case does not matter.
    EXPECT_EQ(found({"search", "LoVe"}), love);
}

// Compares the program's operators with the same set operations done here on the results of the
// single words.
TEST_F(CliTest, WordsCombineLeftToRight) {
    std::set<std::string> love = asSet(found({"search", "love"}));
    std::set<std::string> god = asSet(found({"search", "god"}));
    std::set<std::string> both = asSet(found({"search", "love", "and", "god"}));
    std::set<std::string> loveOnly = asSet(found({"search", "love", "andnot", "god"}));
    std::set<std::string> either = asSet(found({"search", "love", "or", "god"}));

    std::set<std::string> expectBoth;
    // The set algorithms need sorted input, which std::set gives by its iteration order. Book
    // order, as the program prints it, would not do.
    std::ranges::set_intersection(love, god, std::inserter(expectBoth, expectBoth.end()));
    EXPECT_EQ(both, expectBoth);
    std::set<std::string> expectLoveOnly;
    std::ranges::set_difference(love, god, std::inserter(expectLoveOnly, expectLoveOnly.end()));
    EXPECT_EQ(loveOnly, expectLoveOnly);
    // A verse holding both words is counted in love and again in god, so it is taken off once:
    // with 3 and 4 verses of which 2 are shared, the union has 3 + 4 - 2 = 5.
    EXPECT_EQ(either.size(), love.size() + god.size() - both.size());

    // (love or god) andnot god is love andnot god: the operators apply in order.
    EXPECT_EQ(asSet(found({"search", "love", "or", "god", "andNot", "god"})), loveOnly);
}

TEST_F(CliTest, WordsMayBeJoinedAsTheReadersWordFieldJoinsThem) {
    const std::vector<std::string> andNot = found({"search", "faith", "andnot", "works"});
    const std::vector<std::string> both = found({"search", "faith", "and", "works"});
    // Two empty lists would compare equal and the cases below would prove nothing, so the test
    // ends here if either search found nothing.
    ASSERT_FALSE(andNot.empty());
    ASSERT_FALSE(both.empty());
    const struct {
        std::vector<std::string> args;
        // Refers to one of the two lists above, which outlive the table, so the long lists are not
        // copied for each case.
        const std::vector<std::string>& same;
    } cases[] = {
        {{"search", "faith", "and", "not", "works"}, andNot},
        {{"search", "faith", "NOT", "works"}, andNot},
        {{"search", "faith", "-works"}, andNot},
        {{"search", "faith and not works"}, andNot},
        {{"search", "faith and works"}, both},
    };
    for (const auto& c : cases) {
        // One run serves both checks. The last argument is printed on failure to tell the cases
        // apart.
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args.back() << " " << r.err;
        EXPECT_EQ(r.lines(), c.same) << c.args.back();
    }
    // Words side by side are no question: refused as before.
    EXPECT_EQ(run({"search", "faith", "works"}).status, 2);
    // As one argument the two words are taken for a single search word holding a space, which
    // gives this message; as two arguments, above, they are a usage error with status 2.
    EXPECT_THAT(run({"search", "faith works"}).err,
                HasSubstr("search words cannot contain punctuation or spaces"));
    // An operator with no word after it is a usage error too.
    EXPECT_EQ(run({"search", "faith", "and"}).status, 2);
}

TEST_F(CliTest, WildcardsMergeEveryMatchingWord) {
    std::set<std::string> love = asSet(found({"search", "love"}));
    std::set<std::string> loved = asSet(found({"search", "loved"}));
    std::set<std::string> lovStar = asSet(found({"search", "lov*"}));
    // The wildcard search must hold at least every verse of each word it matches. Both sets are
    // sorted, as std::ranges::includes requires.
    EXPECT_TRUE(std::ranges::includes(lovStar, love));
    EXPECT_TRUE(std::ranges::includes(lovStar, loved));
    // This verse has "loved" and not "love", so it shows that the pattern reaches past the shorter
    // word.
    EXPECT_TRUE(lovStar.contains("John 3:16"));
    EXPECT_EQ(asSet(found({"search", "lo?e"})).count("1 John 4:8"), 1u);
}

TEST_F(CliTest, TextMarksTheSearchedWordsInEachVerse) {
    // The verse checked first holds both "loveth" and "love", so its exact text shows which of the
    // two gets the braces.
    std::vector<std::string> lines = found({"search", "--text", "love"});
    EXPECT_THAT(lines,
                Contains("1 John 4:8 He that loveth not knoweth not God; for God is {love}."));
    for (const std::string& line : lines) {
        // Taking out the braces must change the line; if it does not, the verse was listed with no
        // word marked.
        EXPECT_NE(unmarked(line), line) << "nothing marked in " << line;
    }
    // A longer word holding the searched one is left alone.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("{love}th"), std::string::npos) << line;
    }
}

TEST_F(CliTest, WordSearchRefusesWordsThePanelRefuses) {
    // The message is looked for as a part of standard error, so a case may give the whole text
    // with its line feed or just a telling piece of it.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"search", "the"},
         "The word \"the\" has not been included in the master index and cannot be used in this "
         "search.  Please use another word.\n"},
        {{"search", "love", "or", "the"}, "The word \"the\" has not been included"},
        {{"search", "lord's"},
         "I'm sorry but search words cannot contain punctuation or spaces. You may want to try "
         "\"lord's\" with the phrase command\n"},
        {{"search", "two words"}, "cannot contain punctuation or spaces"},
        {{"search", "*"},
         "I'm sorry but * isn't a very interesting word to search for. Please try something "
         "else\n"},
        {{"search", "love", "and", "?*"}, "?* isn't a very interesting word"},
    };
    for (const Case& c : cases) {
        CliRun r = run(c.args);
        // A word that cannot be searched for gives 1, while a command line that cannot be
        // understood gives 2.
        EXPECT_EQ(r.status, 1) << c.args[1];
        // In the cases with "or" and "and" the first word is a good one, yet none of its verses
        // may be printed once the other word is refused.
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args[1];
    }
}

TEST_F(CliTest, WordSearchThatFindsNothingSaysSo) {
    // The word love alone finds verses, so it is the "and" that leaves nothing, and the message
    // has to quote the whole question and not just the missing word.
    CliRun r = run({"search", "love", "and", "xyzzy"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The terminal has no menu and no radio button: the command and the option
    // that widen the search are named instead.
    EXPECT_EQ(r.err,
              "I'm sorry but no verses were found containing \"love and xyzzy\". Try different "
              "words or try \"range all\" to search all books. You might also try the search "
              "without --within\n");
}

TEST_F(CliTest, AFullListPrintsEightThousandAndSaysSo) {
    // Common words joined with "or" are needed to get past the 8000 references that the list
    // holds.
    CliRun r = run(
        {"search", "god", "or", "israel", "or", "king", "or", "said", "or", "people", "or", "son"});
    // A cut list still counts as a success; only the message on standard error tells of the cut.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines().size(), 8000u);
    // The message gives how many verses were found, more than the list holds.
    const std::string words =
        " references found containing god or israel or king or said or "
        "people or son; the list holds the first 8000\n";
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // test for the prefix. The offsets below rely on it.
    ASSERT_EQ(r.err.rfind(">> ", 0), 0u) << r.err;
    // The number begins at offset 3, after ">> ". In ">> 9123 references" the next blank is at 7,
    // so substr(3, 4) is "9123" and the rest from 7 on begins with the blank that opens the
    // expected words.
    const std::size_t number = r.err.find(' ', 3);
    ASSERT_NE(number, std::string::npos) << r.err;
    EXPECT_GT(std::stoul(r.err.substr(3, number - 3)), 8000u) << r.err;
    // Comparing all that remains also shows that nothing else was written to standard error.
    EXPECT_EQ(r.err.substr(number), words);
}

TEST_F(CliTest, PhraseSearchKeepsOnlyVersesHoldingThePhrase) {
    std::vector<std::string> refs = found({"phrase", "in the beginning"});
    EXPECT_THAT(refs, Contains("Genesis 1:1"));
    EXPECT_THAT(refs, Contains("John 1:1"));
    std::set<std::string> beginning = asSet(found({"search", "beginning"}));
    // Some verses have the word without the phrase, so the phrase search must give strictly fewer.
    EXPECT_LT(refs.size(), beginning.size());

    // The phrase is given here as separate words and above as one argument; both forms must find
    // the same number of verses.
    std::vector<std::string> texts = found({"phrase", "--text", "in", "the", "beginning"});
    ASSERT_EQ(texts.size(), refs.size());
    for (const std::string& line : texts) {
        // The phrase may begin a sentence, as in Genesis 1:1 with its capital, and it carries
        // braces, so both are evened out before looking for it.
        EXPECT_NE(lowerCase(unmarked(line)).find("in the beginning"), std::string::npos) << line;
    }
    // The braces go once around the whole phrase, not around each word.
    EXPECT_THAT(texts.front(), StartsWith("Genesis 1:1 {In the beginning} God created"));
}

TEST_F(CliTest, PhraseSearchRefusesWildcardsAndReportsNothingFound) {
    // In a word search the same kind of pattern is allowed; in a phrase it is refused with status
    // 1 before anything is looked up in the text.
    CliRun wild = run({"phrase", "love?"});
    EXPECT_EQ(wild.status, 1);
    EXPECT_EQ(wild.err, "I'm sorry but wild cards in phrase searches are not supported\n");

    CliRun none = run({"phrase", "love the xyzzy"});
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.err,
                StartsWith("I'm sorry but no phrases were found containing \"love the xyzzy\"."));
}

TEST_F(CliTest, LongPhraseSearchRunsOnlyWhenAnsweredYes) {
    // Both outcomes print this question; they differ in the bracketed answer after it and in what
    // follows.
    const char* question =
        "Searching for \"of god\" could take a long time. If you use a more specific "
        "phrase, the search will complete much more quickly. Continue anyway?";
    // Answered No, the search was not run: said so, with a status of its own.
    CliRun no = run({"phrase", "of god"});
    // Status 5 keeps a search that was not run apart from one that ran and found nothing, which
    // gives 1.
    EXPECT_EQ(no.status, 5);
    EXPECT_EQ(no.out, "");
    EXPECT_EQ(no.err, std::string(question) +
                          " [No]\nThe search for \"of god\" was not run: its verses were not "
                          "checked. Run it with --yes to check them\n");
    // Asking for the count alone does not get round the question, since the verses would have to
    // be checked for that as well.
    EXPECT_EQ(run({"phrase", "--count", "of god"}).status, 5);

    CliRun yes = run({"--yes", "phrase", "of god"});
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_THAT(yes.lines(), Contains("Romans 8:14"));
    // Once answered Yes, the question with its answer is all that standard error holds.
    EXPECT_EQ(yes.err, std::string(question) + " [Yes]\n");
}

TEST_F(CliTest, CountGivesTheWholeNumberFoundEvenWhereTheListIsCut) {
    struct Case {
        std::vector<std::string> search;
    } cases[] = {
        {{"search", "love"}},
        {{"search", "lov*", "andnot", "god"}},
        {{"phrase", "in the beginning"}},
        {{"--yes", "phrase", "of god"}},
    };
    for (const Case& c : cases) {
        // The list's length can stand for the count only while the search finds no more than the
        // 8000 the list holds, so the searches in this table must stay below that.
        const std::size_t listed = found(c.search).size();
        std::vector<std::string> args = c.search;
        args.push_back("--count");
        EXPECT_EQ(found(args), std::vector<std::string>{std::to_string(listed)}) << c.search[1];
        // Program options go before the command and --count after the words, so the last case
        // becomes --format json --yes phrase "of god" --count.
        args.insert(args.begin(), {"--format", "json"});
        EXPECT_EQ(found(args),
                  std::vector<std::string>{"{\"count\":" + std::to_string(listed) + "}"});
    }
    // Past 8000 the list is cut and says so; the count is the whole number.
    const std::vector<std::string> many = {"search", "god",  "or", "israel", "or", "king",
                                           "or",     "said", "or", "people", "or", "son"};
    const CliRun cut = run(many);
    ASSERT_EQ(cut.lines().size(), 8000u);
    std::vector<std::string> counted = many;
    counted.push_back("--count");
    const CliRun count = run(counted);
    EXPECT_EQ(count.status, 0);
    // The notice about the cut list must not appear, as no list is printed.
    EXPECT_EQ(count.err, "");
    ASSERT_EQ(count.lines().size(), 1u);
    EXPECT_GT(std::stoul(count.lines()[0]), 8000u);
    // The length is 3 for ">> ", then the digits, then 1 for the blank: for a count of 9123 the
    // first 8 characters must be ">> 9123 ". The closing blank keeps a longer number that merely
    // begins with the same digits from passing.
    EXPECT_EQ(cut.err.substr(0, 3 + count.lines()[0].size() + 1), ">> " + count.lines()[0] + " ");
    // Nothing found is 0, with the message.
    const CliRun none = run({"search", "--count", "xyzzy"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "0\n");
    EXPECT_THAT(none.err, StartsWith("I'm sorry but no verses were found"));
    // A number has no texts.
    EXPECT_EQ(run({"search", "--count", "--text", "love"}).status, 2);
}

TEST_F(CliTest, TextPlainPrintsTheVersesAsTheyStand) {
    for (const std::vector<std::string>& search :
         {std::vector<std::string>{"search", "lov*", "and", "god"},
          std::vector<std::string>{"phrase", "in the beginning"},
          std::vector<std::string>{"topic", "Faith"}}) {
        std::vector<std::string> marked = search, plain = search;
        marked.push_back("--text");
        plain.push_back("--text=plain");
        const std::vector<std::string> withBraces = found(marked);
        const std::vector<std::string> without = found(plain);
        // The loop below uses one index for both lists, so unequal lengths have to end the test
        // here.
        ASSERT_EQ(without.size(), withBraces.size()) << search[1];
        bool anyBrace = false;
        for (std::size_t i = 0; i < without.size(); ++i) {
            EXPECT_EQ(without[i], unmarked(withBraces[i])) << search[1];
            anyBrace = anyBrace || withBraces[i].find('{') != std::string::npos;
        }
        // Without a single brace the comparison above would hold even if marking did nothing. A
        // topic is exempt, as it need not have any searched word to mark.
        EXPECT_TRUE(anyBrace || search[0] == "topic") << search[1];
        // The option is last in the list, so it is replaced in place; the result shows that a bare
        // --text means the marked form.
        marked.back() = "--text=marked";
        EXPECT_EQ(found(marked), withBraces) << search[1];
    }
}

TEST_F(CliTest, ATopicsRecordsSayWhichListEachVerseIsOn) {
    // Faith is a built-in topic; the user's own Faith adds to it and is never hidden.
    ASSERT_EQ(run({"--yes", "mytopic", "addverse", "Faith", "Gen 1:1"}).status, 0);
    ASSERT_EQ(run({"mytopic", "addverse", "Faith", "Heb 11:1"}).status, 0);
    const std::vector<std::string> plain = found({"topic", "faith"});
    EXPECT_THAT(plain, Contains("Genesis 1:1"));
    const std::vector<std::string> tsv = found({"--format", "tsv", "topic", "faith"});
    // One record for each plain line, so there is no heading row to skip.
    ASSERT_EQ(tsv.size(), plain.size());
    std::map<std::string, std::string> listOf;
    for (const std::string& line : tsv) {
        // The reference is the field before the first tab and the list's name the one after the
        // last tab, so the fields between them need not be counted.
        listOf[line.substr(0, line.find('\t'))] = line.substr(line.rfind('\t') + 1);
    }
    // A reference that was not printed yields an empty string from the map, which fails the
    // comparison like a wrong list would.
    EXPECT_EQ(listOf["Genesis 1:1"], "user");
    EXPECT_EQ(listOf["Hebrews 11:1"], "both");
    EXPECT_EQ(listOf["Hebrews 11:6"], "index");
    const std::vector<std::string> json = found({"--format", "json", "topic", "faith"});
    EXPECT_THAT(json, Contains("{\"reference\":\"Genesis 1:1\",\"osis\":\"Gen.1.1\",\"book\":1,"
                               "\"chapter\":1,\"verse\":1,\"list\":\"user\"}"));
    // Other commands keep their six fields.
    EXPECT_EQ(found({"--format", "tsv", "search", "faith"}).front().find("\tindex"),
              std::string::npos);
}

TEST_F(CliTest, TopicsListTheTopicNamesAndTopicFindsTheirVerses) {
    std::vector<std::string> topics = found({"topics"});
    // Ends the test on a short list, which also keeps the pick from the middle below within
    // bounds.
    ASSERT_GT(topics.size(), 100u);
    EXPECT_THAT(topics, ::testing::Not(Contains("All Topics")));
    // The order ignores letter case, so the comparison lowers both letters; a plain string
    // comparison would put capitals before all small letters.
    EXPECT_TRUE(std::ranges::is_sorted(topics, [](const std::string& a, const std::string& b) {
        return std::ranges::lexicographical_compare(a, b, [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) <
                   std::tolower(static_cast<unsigned char>(y));
        });
    }));
    // Any listed topic can be searched for, in any letter case.
    const std::string& topic = topics[topics.size() / 2];
    std::vector<std::string> verses = found({"topic", topic});
    EXPECT_FALSE(verses.empty());
    std::string upper = topic;
    std::ranges::transform(upper, upper.begin(), [](char c) { return std::toupper(c); });
    EXPECT_EQ(found({"topic", upper}), verses);

    // A name that only begins a topic's name finds nothing.
    auto longName = std::ranges::find_if(topics, [&](const std::string& name) {
        std::string prefix = name.substr(0, name.size() - 1);
        return name.size() > 6 && std::ranges::find(topics, prefix) == topics.end();
    });
    ASSERT_NE(longName, topics.end());
    std::string prefix = longName->substr(0, longName->size() - 1);
    CliRun r = run({"topic", prefix});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, StartsWith("I'm sorry but no topics were found on \"" + prefix + "\"."));
}

TEST_F(CliTest, CommentaryHasNoWordOrPhraseSearch) {
    // The commentary is a separate part of the data set, so its presence is checked apart from
    // that of the main text.
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "mhenry.ref"), "mhenry.ref");
    for (const char* command : {"search", "phrase"}) {
        CliRun r = run({"--bible", "mhenry", command, "love"});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_THAT(r.err, StartsWith("I'm sorry but word searches are unavailable when the "
                                      "commentary is active."));
    }
}

}  // namespace
