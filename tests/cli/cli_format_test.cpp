// References as people write them, the three output formats of every command
// that prints, --limit, --help and --version, and the manual page.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "common/version.h"
#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using json = nlohmann::json;

// Checks that plain, tsv and json output say the same thing, and with it the reference forms,
// limits, exit statuses and the manual page. Most comparisons go through inEachFormat, which runs
// one command three times and parses the json lines with parseLines; splitTabs cuts the tsv lines
// into fields, and the tests then match the three results line by line. Expected results come
// either from tables in the tests or from an unlimited run of the same command, so the sizes are
// asserted before anything is indexed.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (true) {
        std::size_t tab = line.find('\t', from);
        // Without a further tab the length is far more than what is left, and substr cuts it at
        // the end of the line.
        fields.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos) {
            return fields;
        }
        from = tab + 1;
    }
}

// Each line of a json run as an object; a line that is not valid JSON (or not
// UTF-8) fails the test.
std::vector<json> parseLines(const CliRun& r) {
    std::vector<json> objects;
    for (const std::string& line : r.lines()) {
        try {
            objects.push_back(json::parse(line));
        } catch (const json::exception& e) {
            ADD_FAILURE() << "not JSON: " << line << ": " << e.what();
            // An empty object holds the place of the bad line, so the objects still match the
            // lines by index.
            objects.push_back(json::object());
        }
        // A bare number or string is valid JSON too, but not a result.
        EXPECT_TRUE(objects.back().is_object()) << line;
    }
    return objects;
}

// A run of the command in each format, each of which must have found something.
struct ThreeFormats {
    // The member json hides the alias of that name inside this struct, which is why the next line
    // spells out nlohmann::json.
    CliRun plain, tsv, json;
    std::vector<nlohmann::json> objects;
};

class CliFormatTest : public CliTest {
  protected:
    // The option goes before the command for tsv and after it for json, so both places are covered
    // by each caller. The argument list is a copy and is extended only after tsvArgs was built
    // from it; the other way round the tsv run would get both formats.
    ThreeFormats inEachFormat(std::vector<std::string> args) {
        ThreeFormats runs;
        runs.plain = run(args);
        std::vector<std::string> tsvArgs{"--format", "tsv"};
        tsvArgs.insert(tsvArgs.end(), args.begin(), args.end());
        runs.tsv = run(tsvArgs);
        // Options may also follow the command.
        args.insert(args.end(), {"--format", "json"});
        runs.json = run(args);
        for (const CliRun* r : {&runs.plain, &runs.tsv, &runs.json}) {
            EXPECT_EQ(r->status, 0) << args[0] << " " << (args.size() > 1 ? args[1] : "") << r->err;
        }
        runs.objects = parseLines(runs.json);
        return runs;
    }
};

// The verses a reference must give: a book's OSIS id, a chapter and a run of
// verses, in order.
struct Verses {
    // The run includes both ends. A range over two chapters takes two entries: John 3:35-4:2 is
    // {"John", 3, 35, 36} and {"John", 4, 1, 2}.
    const char* osisBook;
    int chapter;
    int first;
    int last;
};

TEST_F(CliFormatTest, EveryReferenceFormReadsItsVersesInEveryFormat) {
    struct Case {
        const char* reference;
        std::vector<Verses> verses;
        bool chapterText;  // plain prints the chapter's own lines ("16 For God ...")
    };
    // Jude has one chapter, so "Jude 3" is its verse 3, while "Jude 1" is the whole chapter with
    // its 25 verses. Plain leaves out the book name only for one whole chapter: "John 3-4" covers
    // two and prints full references.
    const Case cases[] = {
        {"John 3:16", {{"John", 3, 16, 16}}, false},
        {"jn 3:16", {{"John", 3, 16, 16}}, false},
        {"JHN 3:16", {{"John", 3, 16, 16}}, false},
        {"John.3.16", {{"John", 3, 16, 16}}, false},
        {"1John.4.8", {{"1John", 4, 8, 8}}, false},
        {"1jn 4:8", {{"1John", 4, 8, 8}}, false},
        {"1 Jn 4:8", {{"1John", 4, 8, 8}}, false},
        {"I John 4:8", {{"1John", 4, 8, 8}}, false},
        {"2Sam 1:1", {{"2Sam", 1, 1, 1}}, false},
        {"2 sam 1:1", {{"2Sam", 1, 1, 1}}, false},
        {"2Sa 1:1", {{"2Sam", 1, 1, 1}}, false},
        {"Ps 23", {{"Ps", 23, 1, 6}}, true},
        {"Psa 23:1", {{"Ps", 23, 1, 1}}, false},
        {"Song 2:1", {{"Song", 2, 1, 1}}, false},
        {"SoS 2:1", {{"Song", 2, 1, 1}}, false},
        {"Cant 2:1", {{"Song", 2, 1, 1}}, false},
        {"Gen 1:1", {{"Gen", 1, 1, 1}}, false},
        {"Ex 20:3", {{"Exod", 20, 3, 3}}, false},
        {"Lev 19:18", {{"Lev", 19, 18, 18}}, false},
        {"Mt 5:3", {{"Matt", 5, 3, 3}}, false},
        {"Matt 5:3", {{"Matt", 5, 3, 3}}, false},
        {"Mk 1:1", {{"Mark", 1, 1, 1}}, false},
        {"Lk 2:1", {{"Luke", 2, 1, 1}}, false},
        {"Rev 22:21", {{"Rev", 22, 21, 21}}, false},
        {"Jude 3", {{"Jude", 1, 3, 3}}, false},
        {"Jude 1", {{"Jude", 1, 1, 25}}, true},
        {"John 3", {{"John", 3, 1, 36}}, true},
        {"John 3:16-18", {{"John", 3, 16, 18}}, false},
        {"John 3:35-4:2", {{"John", 3, 35, 36}, {"John", 4, 1, 2}}, false},
        {"John 3-4", {{"John", 3, 1, 36}, {"John", 4, 1, 54}}, false},
        {"Gen 1:1,3", {{"Gen", 1, 1, 1}, {"Gen", 1, 3, 3}}, false},
        {"Gen 1:1-3,5; John 1:1", {{"Gen", 1, 1, 3}, {"Gen", 1, 5, 5}, {"John", 1, 1, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // The table's runs are spelled out verse by verse: John 3:16-18 becomes John.3.16,
        // John.3.17 and John.3.18.
        std::vector<std::string> osis;
        for (const Verses& v : c.verses) {
            for (int verse = v.first; verse <= v.last; ++verse) {
                osis.push_back(std::string(v.osisBook) + "." + std::to_string(v.chapter) + "." +
                               std::to_string(verse));
            }
        }
        ThreeFormats runs = inEachFormat({"read", c.reference});
        std::vector<std::string> plain = runs.plain.lines();
        std::vector<std::string> tsv = runs.tsv.lines();
        // ASSERTs, because the loop indexes the three lists by the size of the expected one.
        ASSERT_EQ(plain.size(), osis.size());
        ASSERT_EQ(tsv.size(), osis.size());
        ASSERT_EQ(runs.objects.size(), osis.size());
        for (std::size_t i = 0; i < osis.size(); ++i) {
            const json& object = runs.objects[i];
            std::vector<std::string> fields = splitTabs(tsv[i]);
            ASSERT_EQ(fields.size(), 6u) << tsv[i];
            EXPECT_EQ(fields[1], osis[i]);
            // value gives the default for a key that isn't there, so a lost field shows up as a
            // failed comparison and not as an exception.
            EXPECT_EQ(object.value("osis", ""), osis[i]);
            // The two forms for programs hold the same fields.
            EXPECT_EQ(fields[0], object.value("reference", ""));
            EXPECT_EQ(fields[2], std::to_string(object.value("book", 0)));
            EXPECT_EQ(fields[3], std::to_string(object.value("chapter", 0)));
            EXPECT_EQ(fields[4], std::to_string(object.value("verse", 0)));
            EXPECT_EQ(fields[5], object.value("text", ""));
            EXPECT_FALSE(fields[5].empty());
            // The reference uses the version's book name and says the same verse.
            const std::string reference = object.value("reference", "");
            // The blank and the colon pin the end of the reference, such as " 3:16", and leave the
            // book's name to the version.
            EXPECT_THAT(reference, ::testing::EndsWith(" " + fields[3] + ":" + fields[4]));
            // And plain says what they say.
            EXPECT_EQ(plain[i], (c.chapterText ? fields[4] : reference) + " " + fields[5]);
        }
    }
}

TEST_F(CliFormatTest, ReadUsesTheVersionsOwnBookNames) {
    // Abbreviations in lower case, in two references split by a semicolon, must come out with full
    // names.
    ThreeFormats runs = inEachFormat({"read", "sos 2:1; 1jn 4:8"});
    ASSERT_EQ(runs.objects.size(), 2u);
    EXPECT_EQ(runs.objects[0]["reference"], "Song of Songs 2:1");
    EXPECT_EQ(runs.objects[1]["reference"], "1 John 4:8");
    EXPECT_THAT(runs.plain.out, StartsWith("Song of Songs 2:1 I am the rose of Sharon"));
}

TEST_F(CliFormatTest, EveryCommandThatPrintsGivesTheSameResultsInEachFormat) {
    // The mytopic cases below need a topic with verses in it, since inEachFormat expects status 0
    // from each run. The second verse is added when Hope is already there, so that call does
    // without --yes.
    ASSERT_EQ(run({"--yes", "mytopic", "addverse", "Hope", "Romans 8:24"}).status, 0);
    ASSERT_EQ(run({"mytopic", "addverse", "Hope", "John 3:16"}).status, 0);
    // What plain prints for a result, from its json fields.
    using PlainOf = std::function<std::string(const json&)>;
    // These use at, which throws when a field is absent, so a renamed field can't pass as an empty
    // string.
    const PlainOf reference = [](const json& o) { return o.at("reference").get<std::string>(); };
    const PlainOf withText = [](const json& o) {
        return o.at("reference").get<std::string>() + " " + o.at("text").get<std::string>();
    };
    const PlainOf topic = [](const json& o) { return o.at("topic").get<std::string>(); };
    struct Case {
        std::vector<std::string> command;
        std::set<std::string> fields;  // of each json object
        PlainOf plainLine;
    };
    // A set compares the names of the fields without their order; the order is checked further
    // down against tsv.
    const std::set<std::string> verseFields{"reference", "osis", "book", "chapter", "verse"};
    std::set<std::string> textFields = verseFields;
    textFields.insert("text");
    // A topic's verses say which of its lists they are on.
    std::set<std::string> topicFields = verseFields;
    topicFields.insert("list");
    const Case cases[] = {
        {{"search", "love"}, verseFields, reference},
        {{"search", "--text", "lov*", "and", "god"}, textFields, withText},
        {{"phrase", "in the beginning"}, verseFields, reference},
        {{"phrase", "--text", "in the beginning"}, textFields, withText},
        {{"topic", "Love"}, topicFields, reference},
        {{"topics"}, {"topic"}, topic},
        {{"mytopic", "show", "Hope"}, verseFields, reference},
        {{"mytopic", "list"}, {"topic"}, topic},
        {{"books"},
         {"name", "osis", "book", "chapters"},
         [](const json& o) { return o.at("name").get<std::string>(); }},
        {{"versions"},
         {"name", "title", "kind", "first_book", "last_book"},
         [](const json& o) {
             return o.at("name").get<std::string>() + "\t" + o.at("title").get<std::string>() +
                    "\t" + o.at("kind").get<std::string>() + "\t" +
                    std::to_string(o.at("first_book").get<int>()) + "-" +
                    std::to_string(o.at("last_book").get<int>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + (c.command.size() > 1 ? c.command[1] : ""));
        ThreeFormats runs = inEachFormat(c.command);
        std::vector<std::string> plain = runs.plain.lines();
        std::vector<std::string> tsv = runs.tsv.lines();
        ASSERT_FALSE(plain.empty());
        ASSERT_EQ(tsv.size(), plain.size());
        ASSERT_EQ(runs.objects.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const json& object = runs.objects[i];
            std::set<std::string> keys;
            for (const auto& [key, value] : object.items()) {
                keys.insert(key);
            }
            EXPECT_EQ(keys, c.fields) << runs.json.lines()[i];
            EXPECT_EQ(c.plainLine(object), plain[i]);
            // tsv holds the same values in the same order (six fields for verses,
            // the list a seventh).
            std::vector<std::string> fields = splitTabs(tsv[i]);
            // Verse results without text have five json fields but six tsv columns, as the text
            // column stays in place. A topic's verses have six json fields and seven columns for
            // the same reason; with --text both counts are six.
            EXPECT_EQ(fields.size(), c.fields == verseFields   ? 6u
                                     : c.fields == topicFields ? 7u
                                                               : c.fields.size())
                << tsv[i];
            std::size_t f = 0;
            // nlohmann::json sorts its keys by name, while ordered_json keeps them as they were
            // printed. Only the second can be compared with the columns from left to right.
            const nlohmann::ordered_json inOrder =
                nlohmann::ordered_json::parse(runs.json.lines()[i]);
            for (const auto& [key, value] : inOrder.items()) {
                // The list is compared with the last column, because the text column, for which
                // json has no field here, comes before it. Counting on with f would hit that
                // column instead.
                if (key == "list") {
                    EXPECT_EQ(fields.back(), value.get<std::string>());
                    continue;
                }
                ASSERT_LT(f, fields.size());
                // dump would put quotes around a string, so strings are taken as they are and dump
                // serves the numbers.
                EXPECT_EQ(fields[f++], value.is_string() ? value.get<std::string>() : value.dump())
                    << key;
            }
        }
    }
}

TEST_F(CliFormatTest, JsonAndTsvEscapeWhatTheirFormsRequire) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "eastons.dic"), "eastons.dic");
    // A dictionary entry runs over many lines and holds quotes; the paragraph
    // mark and other Latin-1 letters come out as UTF-8.
    CliRun plain = run({"define", "Abraham"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    CliRun tsv = run({"--format", "tsv", "define", "Abraham"});
    // The entry has many lines in plain, but its line breaks are escaped in tsv, which leaves one
    // line for one result.
    ASSERT_EQ(tsv.lines().size(), 1u);
    std::vector<std::string> fields = splitTabs(tsv.lines()[0]);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], "Abraham");
    std::string unescaped;
    // The escapes are undone in one pass from left to right. An escaped backslash followed by the
    // letter n must give a backslash and an n; replacing each backslash-n pair in the whole text
    // would make a line break of it. A backslash at the very end has nothing to escape and is
    // kept.
    for (std::size_t i = 0; i < fields[1].size(); ++i) {
        if (fields[1][i] == '\\' && i + 1 < fields[1].size()) {
            char c = fields[1][++i];
            unescaped += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            unescaped += fields[1][i];
        }
    }
    // Plain prints the entry's name on a line of its own and then the text, so the two tsv fields
    // put together must give that output exactly.
    EXPECT_EQ("Abraham\n" + unescaped + "\n", plain.out);

    std::vector<json> objects = parseLines(run({"--format", "json", "define", "Abraham"}));
    ASSERT_EQ(objects.size(), 1u);
    // The JSON parser has undone the escapes already, so these fields are compared as they are.
    EXPECT_EQ(objects[0].at("entry").get<std::string>() + "\n" +
                  objects[0].at("text").get<std::string>() + "\n",
              plain.out);

    CliRun mark = run({"--format", "json", "read", "Judges 7:19"});
    std::vector<json> verse = parseLines(mark);
    ASSERT_EQ(verse.size(), 1u);
    // The bytes C2 B6 are the paragraph mark in UTF-8; in Latin-1 it is the single byte B6.
    EXPECT_THAT(verse[0].value("text", ""), StartsWith("\xC2\xB6 So Gideon"));
}

TEST_F(CliFormatTest, ACommentaryChapterIsOneResult) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "mhenry.ref"), "mhenry.ref");
    CliRun plain = run({"--bible", "mhenry", "read", "Genesis 1"});
    std::vector<json> objects =
        parseLines(run({"--bible", "mhenry", "--format", "json", "read", "Genesis 1"}));
    ASSERT_EQ(objects.size(), 1u);
    // A commentary's text belongs to the chapter, so there is one object for it: the reference and
    // the OSIS id stop at the chapter and the verse is 0.
    EXPECT_EQ(objects[0]["reference"], "Genesis 1");
    EXPECT_EQ(objects[0]["osis"], "Gen.1");
    EXPECT_EQ(objects[0]["verse"], 0);
    // Plain prints the comment without a reference in front.
    EXPECT_EQ(objects[0]["text"].get<std::string>() + "\n", plain.out);
}

TEST_F(CliFormatTest, TopicTextsInTheCommentaryAreReferencesForPrograms) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "mhenry.ref"), "mhenry.ref");
    // The references come from a run without --bible, and the run in the commentary must give the
    // same number of results.
    std::vector<std::string> refs = found({"topic", "Love"});
    std::vector<json> objects =
        parseLines(run({"--bible", "mhenry", "--format", "json", "topic", "--text", "Love"}));
    ASSERT_EQ(objects.size(), refs.size());
    EXPECT_EQ(objects.front().value("reference", ""), refs.front());
    // Even with --text there is no text field, since the commentary has no text of the single
    // verse to give.
    EXPECT_FALSE(objects.front().contains("text"));
}

TEST_F(CliFormatTest, LimitStopsAfterThatManyResults) {
    std::vector<std::string> love = found({"search", "love"});
    // More than five, so that the limit of 5 below really cuts something off.
    ASSERT_GT(love.size(), 5u);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> psalm = found({"read", "Psalms 119"});
    // A range over several chapters prints full references, as single verses do, so its first
    // lines also serve as the expected ones for "Gen 1:1,2,3".
    const std::vector<std::string> genesis = found({"read", "Genesis 1:1-50:26"});
    const std::vector<std::string> topics = found({"topics"});
    // The limit counts results over the whole command and not for each reference: "Gen 1:1,2,3"
    // with 2 stops after the second of its three. A limit beyond the number of results, 100000
    // here, changes nothing and is no error.
    const Case cases[] = {
        {{"search", "love", "--limit", "5"}, {love.begin(), love.begin() + 5}},
        {{"--limit=1", "search", "love"}, {love.front()}},
        {{"search", "love", "--limit", "100000"}, love},
        {{"read", "Psalms 119", "--limit", "3"}, {psalm.begin(), psalm.begin() + 3}},
        {{"read", "Genesis 1:1-50:26", "--limit", "2"}, {genesis.begin(), genesis.begin() + 2}},
        {{"read", "Gen 1:1,2,3", "--limit", "2"}, {genesis.begin(), genesis.begin() + 2}},
        {{"topics", "--limit", "1"}, {topics.front()}},
    };
    for (const Case& c : cases) {
        CliRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0] << r.err;
        EXPECT_EQ(r.lines(), c.lines) << c.args[0] << " " << c.args[1];
    }
    EXPECT_EQ(parseLines(run({"--format", "json", "--limit", "4", "search", "love"})).size(), 4u);

    // A line of a session has its own limit; the others keep the program's.
    CliRun session = run({"--limit", "2"}, "search love --limit 1\nsearch love\n");
    // The first line gives one result by its own limit. The second is back at the program's 2 and
    // gives two, so a line's limit doesn't carry over to the next.
    EXPECT_EQ(session.lines(), (std::vector<std::string>{love[0], love[0], love[1]}));

    // The whole word must be a number: "3x" isn't read as 3, and "-1" is taken as the option's
    // value and refused for its size. The search doesn't start, so nothing is printed.
    for (const char* bad : {"0", "-1", "x", "", "3x"}) {
        CliRun r = run({"--limit", bad, "search", "love"});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_THAT(r.err, HasSubstr("--limit takes a number from 1")) << bad;
    }
}

TEST_F(CliFormatTest, ExitStatusesSayWhatHappened) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 1 means a request that could be read but found nothing: Genesis has 50 chapters, and
    // its first has 31 verses. Status 2 means one that couldn't be carried out as written, such as
    // an unknown book, verse 0, a range that runs backwards or into another book, or an option
    // without its value.
    const Case cases[] = {
        {{"read", "Jn 3:16"}, 0},
        {{"search", "xyzzy"}, 1},
        {{"read", "Genesis 51"}, 1},
        {{"read", "Genesis 1:32"}, 1},
        {{"read", "Jhon 3:16"}, 2},
        {{"read", "Genesis 1:0"}, 2},
        {{"read", "John 3:18-16"}, 2},
        {{"--bible", "nosuch", "books"}, 2},
        {{"read", "John 3:16-Acts 1:1"}, 2},
        {{"read", "3:16"}, 2},
        {{"--format", "xml", "books"}, 2},
        {{"books", "--format"}, 2},
        {{"frobnicate"}, 2},
        {{"--frobnicate", "books"}, 2},
    };
    for (const Case& c : cases) {
        CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1] << ": " << r.err;
        // A search that finds nothing also has to say so on standard error, not only by its
        // status.
        if (c.status != 0) {
            EXPECT_FALSE(r.err.empty()) << c.args[0];
        }
    }
}

TEST_F(CliFormatTest, HelpAndVersionPrintOnStandardOutput) {
    CliRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("velumi-cli (Versalume) ") + VersalumeVersion + "\n");
    EXPECT_EQ(version.err, "");
    // The number is written out on purpose, so this line has to change together with
    // common/version.h.
    EXPECT_EQ(std::string(VersalumeVersion), "1.2");

    CliRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_THAT(help.out, HasSubstr("--format plain|tsv|json"));
    EXPECT_THAT(help.out, HasSubstr("--limit N"));
    // Help wins over a command given with it: the output is exactly the help text, with nothing
    // from books or read.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"-h"}, {"books", "--help"}, {"read", "Gen 1:1", "-h"}}) {
        CliRun again = run(args);
        EXPECT_EQ(again.status, 0) << args[0];
        EXPECT_EQ(again.out, help.out) << args[0];
    }
    // The option works as a line of a session too, with the same output as on the command line.
    CliRun sessionVersion = run({}, "--version\n");
    EXPECT_EQ(sessionVersion.out, version.out);
}

// The commands listed by --help, by name.
std::vector<std::string> commandNames(const std::string& help) {
    std::vector<std::string> names;
    std::size_t at = help.find("Commands:\n");
    // The 10 is the length of "Commands:\n". Without that heading the stream starts at the end of
    // the help and no names are found, which the caller's check for at least 11 turns into a
    // failure.
    std::istringstream lines(help.substr(at == std::string::npos ? help.size() : at + 10));
    std::string line;
    // The list is taken to run to the end of the help with one command a line, its name being the
    // first word. A section added after it would be read as commands.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        names.push_back(name);
    }
    return names;
}

TEST_F(CliFormatTest, TheManualPageReadsWithManAndNamesEveryCommandOptionAndStatus) {
    const std::filesystem::path page =
        std::filesystem::path(VELUMI_SOURCE_DIR) / "docs/man/velumi-cli.1";
    ASSERT_TRUE(std::filesystem::exists(page)) << page;
    TempDir cache;
    // The fixed width and locale make the layout the same on different machines, and HOME in an
    // empty directory keeps a user's own settings for man out. The pager is cat, so nothing waits
    // for a key. Standard error goes to a file to be checked apart from the page.
    const std::string command = "MANWIDTH=100 LC_ALL=C.UTF-8 HOME=" + cache.path() +
                                " man -l -P cat '" + page.string() + "' 2>" + cache.path() + "/err";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    // pclose waits for man to end, so the file of its messages is complete when it is read next.
    ASSERT_EQ(pclose(pipe), 0) << text;
    std::ifstream err(cache.path() + "/err");
    // A warning about the page's markup fails the test even when man exits with 0.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "");

    EXPECT_THAT(text, StartsWith("VELUMI-CLI(1)"));
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS",
                                "REFERENCES", "OUTPUT FORMATS", "EXIT STATUS", "EXAMPLES"}) {
        // The line breaks on both sides demand a heading on a line of its own; the word inside a
        // sentence doesn't count.
        EXPECT_THAT(text, HasSubstr("\n" + std::string(section) + "\n")) << section;
    }
    // The words of the page with its justification's blanks taken out.
    std::string words;
    // Runs of blanks and line breaks shrink to one blank, so "plain      Lines" becomes "plain
    // Lines" and a phrase broken over two lines is still found.
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            if (!words.empty() && words.back() != ' ') {
                words += ' ';
            }
        } else {
            words += c;
        }
    }
    CliRun help = run({"--help"});
    std::vector<std::string> commands = commandNames(help.out);
    ASSERT_GE(commands.size(), 11u);
    for (const std::string& name : commands) {
        // Searched in the page as laid out, not in words: the line break and seven blanks are the
        // indent of an entry, so a command merely mentioned in running text isn't enough.
        EXPECT_THAT(text, HasSubstr("\n       " + name)) << "command " << name;
    }
    for (const char* option : {"--dir DIR", "--bible NAME", "--yes", "--format plain|tsv|json",
                               "--limit N", "-h, --help", "--version", "--within", "--text"}) {
        EXPECT_THAT(words, HasSubstr(option)) << option;
    }
    for (const char* form : {"plain Lines", "tsv One line a result", "json JSON Lines"}) {
        EXPECT_THAT(words, HasSubstr(form)) << form;
    }
    // The leading blank keeps the number a word of its own, so a longer number that ends in the
    // same digit doesn't match.
    for (const char* status : {" 0 Something was found", " 1 Nothing was found", " 2 A usage error",
                               " 3 A data file is damaged"}) {
        EXPECT_THAT(words, HasSubstr(status)) << status;
    }
    // The example must come out on its own line with plain straight quotes, so that it can be
    // copied into a shell.
    EXPECT_THAT(text, HasSubstr("\n       velumi-cli read \"Jude 3\"\n"));
}

}  // namespace
