// Passages as people and scripts name them, read whole: books, one-chapter
// books in every form a loop writes, pasted forms, the commentary's chapters,
// version names in any case, and output that cannot be written.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Lines of the output that hold a verse (tsv: one a line).
std::size_t verseCount(const CliRun& r) {
    return r.lines().size();
}

// Turns the book list into two sessions that read every book by its chapters, one using the short
// names and one the full names, and expects the same total from both.
TEST_F(CliTest, AWholeBibleLoopOverTheBooksReadsEveryVerse) {
    CliRun books = run({"--format", "json", "books"});
    ASSERT_EQ(books.status, 0) << books.err;
    std::string osisLoop, nameLoop;
    for (const std::string& line : books.lines()) {
        // The JSON form prints one object a line, so each line is parsed on its own.
        const nlohmann::json book = nlohmann::json::parse(line);
        const std::string last = std::to_string(book["chapters"].get<int>());
        const std::string osis = book["osis"], name = book["name"];
        // Gives lines such as read Gen.1-Gen.50; a book of one chapter becomes a range from
        // chapter 1 to itself, as in Jude.1-Jude.1.
        osisLoop += "read " + osis + ".1-" + osis + "." + last + "\n";
        // The quotes keep names with spaces, such as 1 John, together as one argument of the
        // session line.
        nameLoop += "read \"" + name + " 1-" + last + "\"\n";
    }
    for (const std::string& loop : {osisLoop, nameLoop}) {
        CliRun all = run({"--format", "tsv"}, loop);
        EXPECT_EQ(all.status, 0) << all.err;
        // The label is cut to 40 characters, enough to tell which loop failed without printing all
        // its lines.
        EXPECT_EQ(verseCount(all), 31102u) << loop.substr(0, 40);
    }
}

TEST_F(CliTest, ABookOfOneChapterReadsWholeInEveryForm) {
    const CliRun jude = run({"--format", "tsv", "read", "Jude 1:1-25"});
    // The explicit verse range is the standard for the forms below, so it must itself be complete.
    ASSERT_EQ(verseCount(jude), 25u) << jude.err;
    for (const char* form : {"Jude", "Jude 1", "Jude 1-1", "Jude.1", "Jude.1-Jude.1", "JUDE"}) {
        const CliRun r = run({"--format", "tsv", "read", form});
        EXPECT_EQ(r.status, 0) << form << r.err;
        EXPECT_EQ(r.out, jude.out) << form;
    }
    // A number alone is still a verse of the one chapter.
    EXPECT_THAT(found({"read", "Jude 3"}), ElementsAre(StartsWith("Jude 1:3 Beloved")));
    // The range 1-1 above means the whole chapter, while 1-3 means three verses, because the book
    // has no chapter 3.
    EXPECT_EQ(found({"read", "Jude 1-3"}).size(), 3u);
}

TEST_F(CliTest, AWholeBookOrChaptersRead) {
    struct Case {
        const char* passage;
        std::size_t verses;
        const char* first;
    } cases[] = {
        {"Genesis", 1533, "Genesis 1:1 "},
        {"Gen 1-3", 80, "Genesis 1:1 "},
        {"Obadiah", 21, "1 The vision of Obadiah."},
        {"Ruth; Jude", 85 + 25, "Ruth 1:1 "},
    };
    for (const Case& c : cases) {
        // The passage is run twice: the tsv form gives one line a verse for counting, and the
        // plain form below shows how the text opens. Gen 1-3, for example, has 31 + 25 + 24 = 80
        // verses.
        const CliRun r = run({"--format", "tsv", "read", c.passage});
        EXPECT_EQ(r.status, 0) << c.passage << r.err;
        EXPECT_EQ(verseCount(r), c.verses) << c.passage;
        const std::vector<std::string> plain = found({"read", c.passage});
        // Must stop the test, as front() on an empty vector is undefined.
        ASSERT_FALSE(plain.empty()) << c.passage;
        EXPECT_THAT(plain.front(), StartsWith(c.first)) << c.passage;
    }
}

TEST_F(CliTest, PastedFormsReadTheirVerses) {
    const std::string john316 = run({"read", "John 3:16"}).out;
    // Makes sure the standard is the real verse, or every form could match the same wrong output.
    ASSERT_THAT(john316, StartsWith("John 3:16 "));
    for (const char* form : {"(John 3:16)", "[Jn 3:16]", "John 3:16 KJV", "John 3:16 kjv.",
                             "John 3:16a", "John 3:16b", "John 3:16;", "John 3:16,"}) {
        const CliRun r = run({"read", form});
        EXPECT_EQ(r.status, 0) << form << r.err;
        // Brackets, trailing punctuation, a part letter and the name of the version being read
        // must all leave the output unchanged.
        EXPECT_EQ(r.out, john316) << form;
    }
    for (const char* form : {"First John 4:8", "1st John 4:8", "1 Jn 4:8"}) {
        EXPECT_THAT(found({"read", form}), ElementsAre(StartsWith("1 John 4:8 He that loveth")))
            << form;
    }
    // To the chapter's end; the verse after; dashes as they are typed.
    EXPECT_EQ(found({"read", "Rom 8:28ff"}).size(), 12u);
    EXPECT_EQ(found({"read", "Rom 8:28f"}).size(), 2u);
    for (const char* dash : {"Gen 1:1\u20143", "Gen 1:1\u20133", "Gen 1:1--3"}) {
        EXPECT_EQ(found({"read", dash}).size(), 3u) << dash;
    }
    EXPECT_EQ(found({"read", "Ps 23;"}).size(), 6u);
}

TEST_F(CliTest, AnotherVersionsNameAfterAReferenceIsRefused) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "darby.ref"), "darby.ref");
    // KJV after a reference is accepted when that version is read, but a different version is
    // refused with no output, so the reader never gets one version's text under another's name.
    const CliRun r = run({"read", "John 3:16 Darby"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "John 3:16 Darby is not a valid reference: \"Darby\" names another version; read it "
              "with --bible darby\n");
}

TEST_F(CliTest, VersionsAreNamedInAnyLetterCase) {
    const std::string kjv = run({"read", "John 3:16"}).out;
    for (const char* name : {"KJV", "Kjv"}) {
        const CliRun r = run({"--bible", name, "read", "John 3:16"});
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(r.out, kjv) << name;
    }
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "darby.ref"), "darby.ref");
    CliRun session = run({}, "bible DARBY\nread John 3:16\n");
    EXPECT_EQ(session.status, 0) << session.err;
    // Shows that the session really changed version; the next check shows that it changed to the
    // right one.
    EXPECT_NE(session.out, kjv);
    EXPECT_EQ(run({"--bible", "darby", "read", "John 3:16"}).out, session.out);
}

TEST_F(CliTest, TheCommentaryPrintsEachChapterAPassageTouchesOnce) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "mhenry.ref"), "mhenry.ref");
    const CliRun chapter = run({"--bible", "mhenry", "read", "John 3"});
    ASSERT_EQ(chapter.status, 0) << chapter.err;
    ASSERT_FALSE(chapter.out.empty());
    // Each passage stays within John 3, so even two separate verses or references must print that
    // chapter a single time.
    for (const char* passage : {"John 3:16", "John 3:16-18", "John 3:16,18", "John 3:16; 3:18"}) {
        const CliRun r = run({"--bible", "mhenry", "read", passage});
        EXPECT_EQ(r.status, 0) << passage << r.err;
        EXPECT_EQ(r.out, chapter.out) << passage;
    }
    const CliRun two = run({"--bible", "mhenry", "read", "John 3:36-4:2"});
    EXPECT_EQ(two.status, 0) << two.err;
    // The passage crosses into chapter 4, so the output is the two chapters joined in order with
    // nothing between them.
    EXPECT_EQ(two.out, chapter.out + run({"--bible", "mhenry", "read", "John 4"}).out);
}

// Runs a shell command line; its exit status and standard error.
struct ShellRun {
    int status;
    std::string err;
};

// Builds a command for the system shell, so that tail can hold redirections. Paths are put in
// single quotes and must not contain one themselves. Standard error and the exit status pass
// through files in a temporary directory, which are read before it goes out of scope.
ShellRun shell(const std::string& topics, const std::string& tail) {
    TempDir work;
    const std::string command = "VELUMI='" + topics +
                                "' '" VELUMI_BINARY_DIR "/bin/velumi-cli' --dir '" +
                                dataDir().string() + "' " + tail + " 2> '" + work.file("err") +
                                "'; echo $? > '" + work.file("status") + "'";
    // The last command is echo, so a failing program still gives 0 here; another value means that
    // the shell itself could not do its work.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // atoi stops at the newline that echo writes after the number.
    return {std::atoi(slurp(work.file("status")).c_str()), slurp(work.file("err"))};
}

TEST_F(CliTest, OutputThatCannotBeWrittenEndsWithAMessageAndItsOwnStatus) {
    // Every write to this device fails as if the disk were full, which gives a write error without
    // filling a real one.
    REQUIRE_REAL_DATA(std::filesystem::exists("/dev/full"), "/dev/full");
    // A long output can fail while it is being written, a short one perhaps not until its buffer
    // is flushed at the end, and the help text is tried as well.
    for (const char* args : {"read 'Gen 1-50'", "read 'Gen 1:1'", "--help"}) {
        const ShellRun full = shell(topics_.path(), std::string(args) + " > /dev/full");
        // Status 4 sets a failed write apart from the 1 and 2 used for refused requests and
        // unreadable input.
        EXPECT_EQ(full.status, 4) << args;
        EXPECT_EQ(full.err,
                  "velumi-cli: the output could not be written: No space left on device\n")
            << args;
    }
    // A reader that goes away stops the program quietly, as before.
    const ShellRun pipe = shell(topics_.path(), "read 'Gen 1-50' | head -c 10 > /dev/null");
    EXPECT_EQ(pipe.err, "");
}

}  // namespace
