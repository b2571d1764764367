// Sessions on standard input: the last results, the search range and the open
// version carry from line to line.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/version.h"
#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Order and repeats drop out here, so the result suits membership tests. A caller that uses its
// size to count printed lines relies on no line being printed twice.
std::set<std::string> asSet(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// The first list is taken by value and extended in place, so the caller's own list stays as it
// was.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(CliTest, SearchWithinWorksOnTheResultsOfTheLineBefore) {
    std::vector<std::string> love = found({"search", "love"});
    std::vector<std::string> both = found({"search", "love", "and", "god"});
    // The empty argument list makes the program read its commands from the second argument, one to
    // a line. Both searches print to the same output, so the expected text is the first list
    // followed by the narrowed one.
    CliRun r = run({}, "search love\nsearch --within god\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines(), concat(love, both));
}

TEST_F(CliTest, WithinKeepsTheLastResultsWhenASearchFindsNothing) {
    std::vector<std::string> both = found({"search", "love", "and", "god"});
    CliRun r = run({}, "search love\nsearch xyzzy\nsearch --within god\n");
    // The last search succeeds, yet the status stays 1 from the search for xyzzy.
    EXPECT_EQ(r.status, 1) << "a line found nothing";
    std::vector<std::string> lines = r.lines();
    // The next check steps back from the end by the size of the expected list. With fewer lines
    // than that, the iterator would fall before the beginning, so the test must stop here.
    ASSERT_GE(lines.size(), both.size());
    // Only the tail is compared, because the verses of the first search are printed ahead of it.
    // Had the failed search replaced the kept results with an empty list, there would be nothing
    // left to narrow.
    EXPECT_EQ(std::vector<std::string>(lines.end() - both.size(), lines.end()), both);
    EXPECT_THAT(r.err, HasSubstr("no verses were found containing \"xyzzy\""));
}

TEST_F(CliTest, ARangeThatExcludesEveryVerseFoundFindsNothing) {
    CliRun r = run({}, "range ot\nsearch jesus\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, StartsWith("I'm sorry but no verses were found containing \"jesus\"."));

    // The same range applies to topics and phrases, and "all" lifts it.
    CliRun back = run({}, "range ot\nphrase jesus christ\nrange all\nphrase jesus christ\n");
    // The second phrase succeeds once the range is lifted, but the status of the first one
    // remains. That is why a session with output still ends with 1.
    EXPECT_EQ(back.status, 1) << back.err;
    EXPECT_THAT(back.err, StartsWith("I'm sorry but no phrases were found"));
    EXPECT_FALSE(back.out.empty());
}

// Ranges are given as group names, as full names joined by a comma, and as an abbreviation with a
// space after the comma. Books are compared as sets, so "rev, jude" need not come out in the order
// it was written.
TEST_F(CliTest, RangesKeepOnlyTheirBooks) {
    struct Case {
        const char* range;
        std::set<std::string> books;
    } cases[] = {
        {"gospels", {"Matthew", "Mark", "Luke", "John", "Acts"}},
        {"general",
         {"Hebrews", "James", "1 Peter", "2 Peter", "1 John", "2 John", "3 John", "Jude"}},
        {"pentateuch", {"Genesis", "Exodus", "Leviticus", "Numbers", "Deuteronomy"}},
        {"Romans,1 Corinthians", {"Romans", "1 Corinthians"}},
        {"rev, jude", {"Revelation", "Jude"}},
    };
    for (const Case& c : cases) {
        // The quotes keep a range with spaces in it, such as "Romans,1 Corinthians", together as
        // one word of the command line.
        CliRun r = run({}, std::string("range \"") + c.range + "\"\nsearch god\n");
        EXPECT_EQ(r.status, 0) << c.range << r.err;
        std::set<std::string> books;
        for (const std::string& line : r.lines()) {
            books.insert(bookOf(line));
        }
        // Equality checks both directions: no verse comes from a book outside the range, and each
        // book inside it gives at least one verse.
        EXPECT_EQ(books, c.books) << c.range;
    }
}

TEST_F(CliTest, RangeRefusesBooksTheVersionLacks) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "weymouth.ref"), "weymouth.ref");
    CliRun r = run({"--bible", "weymouth"}, "range Genesis\nsearch love\n");
    EXPECT_THAT(r.err, HasSubstr("does not have Genesis"));
    // The search succeeds, so the 1 comes from the refused range. A name that is no book at all is
    // a usage error instead, with status 2.
    EXPECT_EQ(r.status, 1);
    // The range stayed as it was: the whole New Testament.
    EXPECT_THAT(r.lines().front(), StartsWith("Matthew "));

    // In a New Testament the Old Testament range holds no book at all.
    CliRun ot = run({"--bible", "weymouth"}, "range ot\nsearch love\n");
    EXPECT_EQ(ot.status, 1);
    EXPECT_EQ(ot.out, "");
}

TEST_F(CliTest, SwitchingVersionsKeepsTheLastResultsAndTheRange) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "weymouth.ref"), "weymouth.ref");
    std::set<std::string> kjvLove = asSet(run({}, "range gospels\nsearch love\n").lines());
    CliRun r = run({}, "range gospels\nsearch love\nbible weymouth\nsearch --within god\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    // Strictly more lines means that the second search printed something. Without this the loop
    // below could pass without checking a single line.
    ASSERT_GT(lines.size(), kjvLove.size());
    // What the second version finds lies within what the first found, in its range.
    for (auto line = lines.begin() + kjvLove.size(); line != lines.end(); ++line) {
        // Whole lines from two versions are compared, which works only while a search line holds
        // nothing that differs between versions, such as the wording of the verse.
        EXPECT_TRUE(kjvLove.contains(*line)) << *line;
    }

    // A version that is not installed leaves the open one in place.
    CliRun bad = run({}, "bible nosuch\nread Genesis 1:1\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_THAT(bad.err, StartsWith("Unable to open nosuch bible."));
    EXPECT_THAT(bad.out, StartsWith("Genesis 1:1 In the beginning"));
}

TEST_F(CliTest, SessionEndsAtAnEmptyLine) {
    // The second read comes after the empty line and is not run, so one line of output is expected
    // where two reads were given.
    CliRun r = run({}, "read Genesis 1:1\n\nread Genesis 1:2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines().size(), 1u);

    // Quotes group words; a bad line is a usage error and the session goes on.
    CliRun quoted = run({}, "phrase 'in the\nread \"Genesis 1:1\"\n");
    EXPECT_EQ(quoted.status, 2) << quoted.err;
    EXPECT_THAT(quoted.err, HasSubstr("unmatched '"));
    EXPECT_THAT(quoted.out, StartsWith("Genesis 1:1 "));
}

TEST_F(CliTest, ASessionExitsWithTheHighestStatusOfItsLines) {
    // The failing line is placed first, in the middle and last, so that neither the first nor the
    // last status can pass for the highest. With Nobook (2), xyzzy (1) and Genesis 1:1 (0) the
    // session must end with 2.
    struct Case {
        const char* input;
        int status;
        std::vector<std::string> messages;  // every failing line's, in order
        std::size_t lines;                  // of output
    } cases[] = {
        {"read Genesis 1:1\nread John 3:16\n", 0, {}, 2},
        {"search xyzzy\nread Genesis 1:1\n", 1, {"no verses were found containing \"xyzzy\""}, 1},
        {"read Genesis 1:1\nsearch xyzzy\n", 1, {"no verses were found containing \"xyzzy\""}, 1},
        {"read Nobook 1:1\nsearch xyzzy\nread Genesis 1:1\n",
         2,
         {"Nobook 1:1 is not a valid reference: no book is named", "containing \"xyzzy\""},
         1},
        {"frobnicate\nread Genesis 51\nread Genesis 1:1\n",
         2,
         {"unknown command \"frobnicate\"", "Genesis 51:0 is not a valid reference"},
         1},
        {"read Genesis 1:1 --limit 0\nread Genesis 1:2\n", 2, {"--limit takes a number from 1"}, 1},
        {"books --bible darby\nread Genesis 1:2\n", 2, {"--bible is given on the command line"}, 1},
    };
    for (const Case& c : cases) {
        CliRun r = run({}, c.input);
        EXPECT_EQ(r.status, c.status) << c.input << r.err;
        EXPECT_EQ(r.lines().size(), c.lines) << c.input;
        std::size_t at = 0;
        for (const std::string& message : c.messages) {
            std::size_t found = r.err.find(message, at);
            EXPECT_NE(found, std::string::npos) << c.input << ": " << message << " in " << r.err;
            // Each search starts where the message before it was found, which makes the order
            // count. A message that is not found leaves the position alone, so the remaining ones
            // are still looked for from a valid place.
            at = found == std::string::npos ? at : found;
        }
    }
}

TEST_F(CliTest, AStopInASessionKeepsWhatWasPrintedAndTheHighestStatus) {
    // A data set whose chapter index is missing: the version stops the program
    // when it opens (the fatal message, status 1).
    TempDir broken;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
        if (entry.path().filename() != "kjv.vnx") {
            std::filesystem::create_symlink(
                entry.path(), std::filesystem::path(broken.path()) / entry.path().filename());
        }
    }
    // The version option prints without opening a data set, and the unknown command sets the
    // status to 2. The first read then meets the missing index, whose own status is 1, and the
    // higher 2 must survive the stop. Neither read may add to the output.
    CliRun r = runCli({"--dir", broken.path()}, topics_.path(),
                      "--version\nfrobnicate\nread Genesis 1:1\nread Genesis 1:2\n");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, std::string("velumi-cli (Versalume) ") + VersalumeVersion + "\n");
    EXPECT_THAT(r.err, HasSubstr("unknown command \"frobnicate\""));
    EXPECT_THAT(r.err, HasSubstr("WRITE THIS MESSAGE DOWN!: File: BIBLE  Line: 93"));
}

}  // namespace
