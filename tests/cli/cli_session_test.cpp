// Sessions on standard input: the last results, the search range and the open
// version carry from line to line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/version.h"
#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Feeds scripts of several commands to a single run of the program and checks what one line leaves
// behind for the next. Expected results often come from separate runs of one command, whose output
// a session must repeat line for line. The output of all lines runs together, so the tests find a
// line's share by its place, by a count or by an end marker. Messages carry the number of their
// input line, and the exit status sums up the whole session.
std::set<std::string> asSet(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// Takes the first list by value and appends to that copy, so the caller's list stays usable. The
// order is kept, because session output is compared as printed.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(CliTest, SearchWithinWorksOnTheResultsOfTheLineBefore) {
    std::vector<std::string> love = found({"search", "love"});
    std::vector<std::string> both = found({"search", "love", "and", "god"});
    CliRun r = run({}, "search love\nsearch --within god\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Both lines print their results, and searching god within love must give the very list that
    // "love and god" gives in one search.
    EXPECT_EQ(r.lines(), concat(love, both));
}

TEST_F(CliTest, WithinKeepsTheLastResultsWhenASearchFindsNothing) {
    std::vector<std::string> both = found({"search", "love", "and", "god"});
    CliRun r = run({}, "search love\nsearch xyzzy\nsearch --within god\n");
    EXPECT_EQ(r.status, 1) << "a line found nothing";
    std::vector<std::string> lines = r.lines();
    ASSERT_GE(lines.size(), both.size());
    // The results of the first search are printed before these, so only the tail is compared. The
    // size check above keeps the start of the tail inside the list.
    EXPECT_EQ(std::vector<std::string>(lines.end() - both.size(), lines.end()), both);
    EXPECT_THAT(r.err, HasSubstr("no verses were found containing \"xyzzy\""));
}

TEST_F(CliTest, ARangeThatExcludesEveryVerseFoundFindsNothing) {
    // The word is found in the New Testament only, so the search itself succeeds and it is the
    // range that removes every verse. The range line prints nothing when it succeeds.
    CliRun r = run({}, "range ot\nsearch jesus\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err,
                StartsWith("line 2: I'm sorry but no verses were found containing \"jesus\"."));

    // The same range applies to topics and phrases, and "all" lifts it.
    CliRun back = run({}, "range ot\nphrase jesus christ\nrange all\nphrase jesus christ\n");
    EXPECT_EQ(back.status, 1) << back.err;
    EXPECT_THAT(back.err, StartsWith("line 2: I'm sorry but no phrases were found"));
    EXPECT_FALSE(back.out.empty());
}

TEST_F(CliTest, RangesKeepOnlyTheirBooks) {
    // The books are compared as an exact set: a verse from outside the range fails the case, and
    // so does a book of the range in which nothing was found.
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
        {"Matt-John", {"Matthew", "Mark", "Luke", "John"}},
        {"Ruth - 1 Sam, Jude", {"Ruth", "1 Samuel", "Jude"}},
    };
    for (const Case& c : cases) {
        // The quotes keep a range with blanks, such as "rev, jude", together as one argument.
        CliRun r = run({}, std::string("range \"") + c.range + "\"\nsearch god\n");
        EXPECT_EQ(r.status, 0) << c.range << r.err;
        std::set<std::string> books;
        for (const std::string& line : r.lines()) {
            // Many verses share a book, and the set folds them into one entry.
            books.insert(bookOf(line));
        }
        EXPECT_EQ(books, c.books) << c.range;
        // The same range for one command, on the command line.
        EXPECT_EQ(run({"--range", c.range, "search", "god"}).out, r.out) << c.range;
    }
    // A span given backwards is a usage error and stops the command before any verse is printed,
    // rather than being turned round.
    CliRun back = run({"--range", "John-Matt", "search", "god"});
    EXPECT_EQ(back.status, 2);
    EXPECT_EQ(back.out, "");
    EXPECT_THAT(back.err, HasSubstr("\"John-Matt\" ends before it begins"));
}

TEST_F(CliTest, RangeRefusesBooksTheVersionLacks) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "weymouth.ref"), "weymouth.ref");
    CliRun r = run({"--bible", "weymouth"}, "range Genesis\nsearch love\n");
    EXPECT_THAT(r.err, HasSubstr("does not have Genesis"));
    // The command was well formed but the version lacks the book, so this gives 1 and not the 2 of
    // a usage error. The search on the next line still runs.
    EXPECT_EQ(r.status, 1);
    // The range stayed as it was: the whole New Testament.
    EXPECT_THAT(r.lines().front(), StartsWith("Matthew "));

    // In a New Testament the Old Testament range holds no book at all.
    CliRun ot = run({"--bible", "weymouth"}, "range ot\nsearch love\n");
    // An empty range must find nothing; it must not be taken for no range at all.
    EXPECT_EQ(ot.status, 1);
    EXPECT_EQ(ot.out, "");
}

TEST_F(CliTest, SwitchingVersionsKeepsTheLastResultsAndTheRange) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "weymouth.ref"), "weymouth.ref");
    std::set<std::string> kjvLove = asSet(run({}, "range gospels\nsearch love\n").lines());
    CliRun r = run({}, "range gospels\nsearch love\nbible weymouth\nsearch --within god\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    // More lines than the first search printed means that the second found something, so the loop
    // below has lines to check. It also makes the offset into the list valid.
    ASSERT_GT(lines.size(), kjvLove.size());
    // What the second version finds lies within what the first found, in its range.
    for (auto line = lines.begin() + kjvLove.size(); line != lines.end(); ++line) {
        EXPECT_TRUE(kjvLove.contains(*line)) << *line;
    }

    // A version that is not installed leaves the open one in place.
    CliRun bad = run({}, "bible nosuch\nread Genesis 1:1\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, StartsWith("line 1: Unable to open nosuch bible."));
    EXPECT_THAT(bad.out, StartsWith("Genesis 1:1 In the beginning"));
}

TEST_F(CliTest, BlankLinesAndCommentsArePassedOver) {
    // Covers an empty line, a line of blanks, a whole-line comment and a comment after a command.
    // Had any of them been taken for a command or a part of one, there would be a message or
    // another status.
    CliRun r = run({}, "read Genesis 1:1\n\n   \n# a comment\nread Genesis 1:2 # the next verse\n");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines().size(), 2u);
    EXPECT_THAT(r.lines()[1], StartsWith("Genesis 1:2 "));
    EXPECT_EQ(r.err, "");

    // Quotes group words; a bad line is a usage error and the session goes on.
    CliRun quoted = run({}, "phrase 'in the\nread \"Genesis 1:1\"\n");
    EXPECT_EQ(quoted.status, 2) << quoted.err;
    EXPECT_THAT(quoted.err, HasSubstr("line 1: velumi-cli: unmatched '"));
    EXPECT_THAT(quoted.out, StartsWith("Genesis 1:1 "));
}

TEST_F(CliTest, EveryMessageOfASessionNamesItsLine) {
    CliRun r = run({}, "# first\nfrobnicate\nread Nobook 1:1\n\nsearch xyzzy\n");
    EXPECT_EQ(r.status, 2);
    // An unknown command is one line, not the usage.
    std::vector<std::string> messages;
    // Splits standard error at its line feeds. If the last message had none, the end would be the
    // size of the text and the next start would lie past it, which ends the loop.
    for (std::size_t at = 0; at < r.err.size();) {
        const std::size_t end = std::min(r.err.find('\n', at), r.err.size());
        messages.push_back(r.err.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_THAT(messages,
                ElementsAre("line 2: velumi-cli: unknown command \"frobnicate\"; velumi-cli "
                            "--help gives the usage",
                            "line 3: Nobook 1:1 is not a valid reference: no book is named "
                            "\"Nobook\"",
                            StartsWith("line 5: I'm sorry but no verses were found containing "
                                       "\"xyzzy\".")));
}

TEST_F(CliTest, AnEndMarkerFollowsEachLinesOutputWithItsStatus) {
    // Six lines are expected: two verses and their marker, a lone marker for the search that finds
    // nothing, then one verse and its marker. The comment gets no marker, so a caller must not
    // wait for one.
    CliRun r = run({"--end-marker", "@@END"},
                   "read Genesis 1:1-2\n# no answer for a comment\nsearch xyzzy\nread Jude 1:1\n");
    // Each marker gives the status of its own line, so the last one says 0 while the program exits
    // with 1.
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_THAT(lines[1], StartsWith("Genesis 1:2 "));
    EXPECT_EQ(lines[2], "@@END 0");
    EXPECT_EQ(lines[3], "@@END 1");
    EXPECT_THAT(lines[4], StartsWith("Jude 1:1 "));
    EXPECT_EQ(lines[5], "@@END 0");
    // In JSON Lines it is a record of its own.
    CliRun json = run({"--end-marker", "@@END", "--format", "json"},
                      "read Genesis 1:1\nsearch xyzzy\nbooks --format plain --limit 1\n");
    EXPECT_THAT(json.lines(),
                ElementsAre(StartsWith("{\"reference\":\"Genesis 1:1\""),
                            "{\"end\":\"@@END\",\"status\":0}", "{\"end\":\"@@END\",\"status\":1}",
                            "Genesis", "@@END 0"));
    // It belongs to the program's command line, not to a line of a session.
    EXPECT_EQ(run({}, "read Genesis 1:1 --end-marker X\n").status, 2);
}

TEST_F(CliTest, ALineTooLongIsRefusedAndTheSessionGoesOn) {
    // The first line is one byte over the limit and is refused. The last has exactly 65536 bytes
    // and passes as a comment, so only one message may appear.
    const std::string input =
        std::string(65537, 'x') + "\nread Genesis 1:1\n" + std::string(65536, '#') + "\n";
    CliRun r = run({}, input);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "line 1: velumi-cli: the line is longer than 65536 bytes and is passed over\n");
    EXPECT_THAT(r.out, StartsWith("Genesis 1:1 In the beginning"));
}

TEST_F(CliTest, AnEndlessLineDoesNotGrowTheProgramsMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // 200 MB of one line through a program allowed 100 MB of address space:
    // held whole, the line would not fit.
    TempDir work;
    // The unit of ulimit -v is 1024 bytes, so 102400 is 100 MB, and it binds the processes started
    // after it in that shell. The zero bytes contain no line feed and so form one line until
    // printf ends it. The status of a pipeline is that of its last command, so $? is the status of
    // velumi-cli.
    const std::string script =
        "ulimit -v 102400; { head -c 200000000 /dev/zero; printf '\\nread Genesis 1:1\\n'; } | "
        "VELUMI='" +
        topics_.path() + "' '" VELUMI_BINARY_DIR "/bin/velumi-cli' --dir '" + dataDir().string() +
        "' > '" + work.file("out") + "' 2> '" + work.file("err") + "'; echo $? > '" +
        work.file("status") + "'";
    // This tests the shell script alone, which ends with a successful echo. The program's own
    // status is read from the file below.
    ASSERT_EQ(std::system(script.c_str()), 0);
    auto slurp = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The refused line is a usage error; a program stopped by the memory limit would leave another
    // status. The line feed comes from echo.
    EXPECT_EQ(slurp(work.file("status")), "2\n");
    EXPECT_THAT(slurp(work.file("err")), HasSubstr("line 1: velumi-cli: the line is longer"));
    EXPECT_THAT(slurp(work.file("out")), StartsWith("Genesis 1:1 In the beginning"));
}

TEST_F(CliTest, ASessionExitsWithTheHighestStatusOfItsLines) {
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
         {"line 1: velumi-cli: unknown command \"frobnicate\"",
          "line 2: Genesis 51 is not a valid reference"},
         1},
        {"read Genesis 1:1 --limit 0\nread Genesis 1:2\n", 2, {"--limit takes a number from 1"}, 1},
        {"books --bible darby\nread Genesis 1:2\n", 2, {"--bible is given on the command line"}, 1},
    };
    for (const Case& c : cases) {
        CliRun r = run({}, c.input);
        // The highest status counts, not the last: in the fourth case the lines give 2, 1 and 0,
        // and the session exits with 2.
        EXPECT_EQ(r.status, c.status) << c.input << r.err;
        EXPECT_EQ(r.lines().size(), c.lines) << c.input;
        std::size_t at = 0;
        for (const std::string& message : c.messages) {
            std::size_t found = r.err.find(message, at);
            EXPECT_NE(found, std::string::npos) << c.input << ": " << message << " in " << r.err;
            // The next message is looked for from here on, which checks the order. After a miss
            // the place stays as it was, so the remaining messages are still checked.
            at = found == std::string::npos ? at : found;
        }
    }
}

TEST_F(CliTest, AStopInASessionKeepsWhatWasPrintedAndTheHighestStatus) {
    // A data set whose chapter index is missing: the version stops the program
    // when it opens (the fatal message, status 1).
    TempDir broken;
    // Links to the data files are enough, as the test only leaves one file out and changes none.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
        if (entry.path().filename() != "kjv.vnx") {
            std::filesystem::create_symlink(
                entry.path(), std::filesystem::path(broken.path()) / entry.path().filename());
        }
    }
    // runCli itself puts --dir with the real data set first, so the directory given here is a
    // second --dir and has to take its place.
    CliRun r = runCli({"--dir", broken.path()}, topics_.path(),
                      "--version\nfrobnicate\nread Genesis 1:1\nread Genesis 1:2\n");
    // The unknown command gave 2 before the stop, whose own status is just 1, so the higher one
    // must survive it.
    EXPECT_EQ(r.status, 2) << r.err;
    // The version line was printed before the stop and must not be lost. Nothing follows it, as
    // neither read command gets to print a verse.
    EXPECT_EQ(r.out, std::string("velumi-cli (Versalume) ") + VersalumeVersion + "\n");
    EXPECT_THAT(r.err, HasSubstr("unknown command \"frobnicate\""));
    EXPECT_THAT(r.err, HasSubstr("WRITE THIS MESSAGE DOWN!: File: BIBLE  Line: 93"));
}

}  // namespace
