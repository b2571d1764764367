// versions, books, read, define, bible and the command line itself.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A listed line has four fields with tabs between: the short name that --bible takes, the title,
// the kind, and the first and last book number. Thus 1-66 is a whole bible and 40-66 a New
// Testament alone. Only kjv has a fixed place, the first line; the others may come in any order
// after it, which is why they are looked for with Contains.
TEST_F(CliTest, VersionsListsEachInstalledVersionWithItsKindAndBooks) {
    CliRun r = run({"versions"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    // Stops the test here when nothing was printed, since lines[0] below would otherwise read past
    // the end of an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "kjv\tAuthorized Version\tbible\t1-66");
    // The other versions are listed as the data set holds them, each on its line.
    const std::pair<std::string, std::string> others[] = {
        {"mhenry", "mhenry\tMatthew Henry's Concise Commentary\tcommentary\t1-66"},
        {"weymouth", "weymouth\tWeymouth New Testament in Modern Speech\tbible\t40-66"},
    };
    for (const auto& [name, line] : others) {
        REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / (name + ".ref")), name + ".ref");
        EXPECT_THAT(lines, Contains(line)) << name;
    }
}

// The names come in book order, one to a line, and the vector counts from 0: Song of Songs is the
// 22nd book and so stands at index 21. Without --bible the command answers for a version that
// holds all 66.
TEST_F(CliTest, BooksListsTheOpenVersionsBooks) {
    std::vector<std::string> books = found({"books"});
    ASSERT_EQ(books.size(), 66u);
    EXPECT_EQ(books.front(), "Genesis");
    EXPECT_EQ(books[21], "Song of Songs");
    EXPECT_EQ(books.back(), "Revelation");
    // A version with books 40-66 lists only those it holds, 66 - 40 + 1 = 27 of them, and starts
    // at Matthew instead of leaving gaps for the first 39. The check is made only where the data
    // set includes this version.
    if (std::filesystem::exists(dataDir() / "weymouth.ref")) {
        std::vector<std::string> nt = found({"--bible", "weymouth", "books"});
        ASSERT_EQ(nt.size(), 27u);
        EXPECT_EQ(nt.front(), "Matthew");
    }
}

// A single verse is printed with its full reference before the text, while a chapter's lines carry
// the verse number alone. The reference may come as one argument or be spread over several; both
// must give the same output.
TEST_F(CliTest, ReadPrintsAVerseOrAWholeChapter) {
    CliRun verse = run({"read", "Genesis", "1:3"});
    EXPECT_EQ(verse.status, 0) << verse.err;
    EXPECT_EQ(verse.out, "Genesis 1:3 And God said, Let there be light: and there was light.\n");

    // Book names may be abbreviated and written in any case, as in the reader.
    EXPECT_EQ(run({"read", "gen 1:3"}).out, verse.out);

    // The last line must be numbered 176 as well as being the 176th, so a verse dropped or printed
    // twice shows up in one check or the other.
    std::vector<std::string> chapter = found({"read", "Psalms 119"});
    ASSERT_EQ(chapter.size(), 176u);
    EXPECT_THAT(chapter.front(), StartsWith("1 "));
    EXPECT_THAT(chapter.back(), StartsWith("176 "));

    // The leading 1 belongs to the name of the book and must not be taken for a chapter number.
    EXPECT_THAT(run({"read", "1 John 4:8"}).out, StartsWith("1 John 4:8 He that loveth not"));
    // The paragraph mark reaches the terminal as UTF-8.
    EXPECT_THAT(run({"read", "Judges 7:19"}).out, StartsWith("Judges 7:19 \xC2\xB6 So Gideon"));
}

// The exit status tells two failures apart. 1 means the reference is well formed but names
// something beyond the end of the book or chapter; 2 means it could not stand for a verse in any
// book. So Genesis 51 gives 1, but Genesis 256:1 gives 2, because 255 is the highest number a
// chapter or verse may have, whatever the book.
TEST_F(CliTest, ReadRefusesReferencesThatDoNotExist) {
    struct Case {
        const char* ref;
        int status;
        const char* message;
    } cases[] = {
        // Read, but not in the version: nothing found.
        // The message names the reference as typed, and why.
        {"Genesis 51", 1, "Genesis 51 is not a valid reference: Genesis has 50 chapters"},
        {"Gen 51", 1, "Gen 51 is not a valid reference: Genesis has 50 chapters"},
        {"Ps 151", 1, "Ps 151 is not a valid reference: Psalms has 150 chapters"},
        {"Genesis 1:32", 1, "Genesis 1:32 is not a valid reference: Genesis 1 has 31 verses"},
        // Not a reference at all: an error, with the reason.
        {"Genesis 1:0", 2,
         "Genesis 1:0 is not a valid reference: chapters and verses are counted "
         "from 1"},
        {"Genesis 256:1", 2,
         "Genesis 256:1 is not a valid reference: no chapter or verse is "
         "numbered above 255"},
        {"Nobook 1:1", 2, "Nobook 1:1 is not a valid reference: no book is named \"Nobook\""},
        {"Genesis 1:", 2, "Genesis 1: is not a valid reference: a verse must follow \":\""},
    };
    // Standard output must stay empty on a refusal, so a script that reads it never takes a
    // message for a verse. The checks do not stop the loop, and one failing row leaves the later
    // rows to be tried.
    for (const Case& c : cases) {
        CliRun r = run({"read", c.ref});
        EXPECT_EQ(r.status, c.status) << c.ref;
        EXPECT_EQ(r.out, "") << c.ref;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.ref;
    }
}

// Both ends of a range are included, and each line has the full reference, as a verse read alone
// has. A range may cross from one chapter into the next within the same book.
TEST_F(CliTest, ReadPrintsEachVerseOfARangeInOrder) {
    std::vector<std::string> within = found({"read", "John 3:16-18"});
    ASSERT_EQ(within.size(), 3u);
    EXPECT_THAT(within[0], StartsWith("John 3:16 "));
    EXPECT_THAT(within[2], StartsWith("John 3:18 "));
    // The split into lines took the line feed off, so it is put back before the comparison with
    // the raw output of the single verse.
    EXPECT_EQ(within[0] + "\n", run({"read", "John 3:16"}).out);

    // The dash may be an argument by itself. John 3 ends at verse 36, so the range gives 3:35,
    // 3:36, 4:1 and 4:2: four lines, with no stop at the chapter's end.
    std::vector<std::string> across = found({"read", "John", "3:35", "-", "4:2"});
    ASSERT_EQ(across.size(), 4u);
    EXPECT_THAT(across[1], StartsWith("John 3:36 "));
    EXPECT_THAT(across[2], StartsWith("John 4:1 "));
    EXPECT_THAT(across[3], StartsWith("John 4:2 (Though Jesus himself baptized not"));

    // A range that ends where it begins is valid and gives its one verse; only an end before the
    // beginning is refused.
    EXPECT_EQ(found({"read", "John 3:16-16"}), std::vector<std::string>{within[0]});
    // From the first verse of Genesis to the last, 50:26, this crosses 49 chapter boundaries. The
    // total would be off if a verse were lost or repeated at one of them.
    EXPECT_EQ(found({"read", "Genesis 1:1-50:26"}).size(), 1533u);
}

// An end past the last verse exits with 1, like a single verse that does not exist, and nothing is
// printed for the part that does. The end is measured against its own chapter: 3:36-4:99 is
// refused for the 54 verses of John 4, not the 36 of John 3. In "John 3:16-1 John 1:1" the 1 after
// the dash must be read as the start of a book name; read as verse 1 it would give the message for
// a range that runs back.
TEST_F(CliTest, ReadRefusesRangesThatRunPastOrBackOrLeaveTheBook) {
    struct Case {
        const char* ref;
        int status;
        const char* message;
    } cases[] = {
        {"John 3:16-40", 1, "John 3:16-40 is not a valid reference: John 3 has 36 verses"},
        {"John 3:36-4:99", 1, "John 3:36-4:99 is not a valid reference: John 4 has 54 verses"},
        // A range that runs back cannot be read, as the usage error it is.
        {"John 3:18-16", 2,
         "John 3:18-16 is not a valid reference: the range ends before it begins"},
        {"John 4:2-3:16", 2,
         "John 4:2-3:16 is not a valid reference: the range ends before it begins"},
        {"John 4-3", 2, "John 4-3 is not a valid reference: the range ends before it begins"},
        {"John 3:16-Acts 1:1", 2, "a range of verses stays within one book"},
        {"John 3:16-1 John 1:1", 2, "a range of verses stays within one book"},
        // Text after a reference is not dropped.
        {"John 3:16 and more", 2, "\"and more\" is not part of a reference"},
        {"John 3:16-18x", 2, "\"x\" is not part of a reference"},
    };
    for (const Case& c : cases) {
        CliRun r = run({"read", c.ref});
        EXPECT_EQ(r.status, c.status) << c.ref;
        EXPECT_EQ(r.out, "") << c.ref;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.ref;
    }
}

// Some versions hold a chapter but not one of its verses. The message then gives the version's
// title and the exact verse, so the reader can tell this from a mistyped reference.
TEST_F(CliTest, AVerseTheVersionLeavesOutIsReportedAsThatVerse) {
    struct Case {
        const char* version;
        const char* ref;
        const char* message;
    } cases[] = {
        {"darby", "Matthew 23:14", "1890 Darby Translation leaves out Matthew 23:14"},
        {"weymouth", "Mark 9:44", "Weymouth New Testament in Modern Speech leaves out Mark 9:44"},
    };
    for (const Case& c : cases) {
        // Passes over a version the data set does not hold, so the other row is still tried.
        if (!std::filesystem::exists(dataDir() / (std::string(c.version) + ".ref"))) {
            continue;
        }
        CliRun verse = run({"--bible", c.version, "read", c.ref});
        EXPECT_EQ(verse.status, 1) << c.ref;
        EXPECT_EQ(verse.out, "");
        EXPECT_THAT(verse.err, HasSubstr(c.message));
        // These are the words for a whole chapter that the version lacks, as the next test expects
        // them; here the chapter is present and only the verse is not.
        EXPECT_THAT(verse.err, ::testing::Not(HasSubstr("does not have")));
    }
    if (std::filesystem::exists(dataDir() / "darby.ref")) {
        // In a range the verses around it are read and the gap is reported.
        CliRun range = run({"--bible", "darby", "read", "Matthew 23:13-15"});
        // A gap does not make the range fail: the status is 0 because verses were printed, though
        // standard error has a message too. Of 13, 14 and 15 two lines are left, and the second
        // must be verse 15.
        EXPECT_EQ(range.status, 0) << range.err;
        ASSERT_EQ(range.lines().size(), 2u);
        EXPECT_THAT(range.lines()[1], StartsWith("Matthew 23:15 "));
        EXPECT_THAT(range.err, HasSubstr("leaves out Matthew 23:14"));
    }
}

// The version begins at book 40, so Genesis is outside it altogether. The message speaks of the
// chapter, Genesis 1, although a verse was asked for, and the status is 1 since the reference
// itself is sound.
TEST_F(CliTest, ReadInANewTestamentSaysTheVersionLacksTheChapter) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "weymouth.ref"), "weymouth.ref");
    CliRun r = run({"--bible", "weymouth", "read", "Genesis 1:1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err,
                HasSubstr("Weymouth New Testament in Modern Speech does not have Genesis 1"));
}

// The commentary has text by the chapter, so a verse reference leads to the text of the chapter
// that holds it.
TEST_F(CliTest, ReadInTheCommentaryPrintsTheChapterForAnyVerse) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "mhenry.ref"), "mhenry.ref");
    CliRun chapter = run({"--bible", "mhenry", "read", "Genesis 1"});
    ASSERT_EQ(chapter.status, 0) << chapter.err;
    // Keeps the comparison below from passing on two empty or nearly empty outputs.
    EXPECT_GT(chapter.out.size(), 200u);
    EXPECT_EQ(run({"--bible", "mhenry", "read", "Genesis 1:3"}).out, chapter.out);
}

// The word is matched without regard to case, outer blanks, a full stop at its end or braces
// around it, but otherwise it must be the whole headword. Abra begins the entry Abraham and still
// finds nothing.
TEST_F(CliTest, DefineFindsOnlyTheExactEntry) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dataDir() / "eastons.dic"), "eastons.dic");
    for (const char* word : {"abraham", "ABRAHAM", " Abraham. ", "{Abraham}"}) {
        CliRun r = run({"define", word});
        EXPECT_EQ(r.status, 0) << word << r.err;
        // The entry opens with its headword alone on a line, spelled as the dictionary has it and
        // not as typed. The size check after it shows that an article follows the heading.
        EXPECT_THAT(r.out, StartsWith("Abraham\n")) << word;
        EXPECT_GT(r.out.size(), 100u) << word;
    }
    CliRun missing = run({"define", "Abra"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "\"Abra\" was not found in the dictionary\n");
}

// The directory has no bible in it either, yet the message is about the dictionary: define must
// not need an open version before it can answer.
TEST_F(CliTest, MissingDictionaryIsReportedOnUse) {
    TempDir empty;
    CliRun r = runCli({"--dir", empty.path(), "define", "abraham"}, topics_.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, StartsWith("Easton's 1897 dictionary was not found"));
}

// A command that does need a version fails with 1 when there is none to open by default. Naming
// one that cannot be opened gives 2 instead, as the next test shows.
TEST_F(CliTest, NoInstalledVersionIsReported) {
    TempDir empty;
    CliRun r = runCli({"--dir", empty.path(), "books"}, topics_.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, StartsWith("Hmm... no bibles were found to open."));
}

// The rows are a name that is not installed, a path that climbs out of the directory, an absolute
// path, and a version's file name in place of its name. All get the same answer, so --bible takes
// names of versions and not paths to files.
TEST_F(CliTest, UnknownOrUnsafeVersionNamesAreNotOpened) {
    for (const char* name : {"nosuch", "../velumi/kjv", "/etc/passwd", "kjv.ref"}) {
        CliRun r = run({"--bible", name, "books"});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_THAT(r.err, HasSubstr("Unable to open " + std::string(name) + " bible.")) << name;
    }
}

// The rows cover an unknown command or option, a missing or surplus argument, a search with a bad
// operator or with nothing after the operator, and a phrase of blanks only, which counts as no
// phrase. Each must be refused on standard error with the word "usage" in the message.
TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"nosuchcommand"},
        {"--nosuchoption", "books"},
        {"--dir"},
        {"books", "extra"},
        {"read"},
        {"search"},
        {"search", "love", "xor", "god"},
        {"search", "love", "and"},
        {"search", "--nosuchflag", "love"},
        {"phrase", "   "},
        {"range", "nosuchbook"},
        {"mytopic", "frobnicate"},
        {"mytopic", "add"},
        {"define"},
        {"bible"},
    };
    for (const std::vector<std::string>& args : cases) {
        CliRun r = run(args);
        // Some rows have a single word, so args[1] is read only when it is there.
        EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_THAT(r.err, HasSubstr("usage")) << args[0];
    }
}

}  // namespace

namespace {

// A copy of the data set made of links to its files, except those a test damages.
class DamagedDataSet {
  public:
    // Links stand in for the files, so a set is made without copying the data, and each test can
    // build its own and spoil it without touching the shared one.
    DamagedDataSet() {
        for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
            std::filesystem::create_symlink(
                entry.path(), std::filesystem::path(dir_.path()) / entry.path().filename());
        }
    }
    // Removing a symbolic link takes away the link alone; the file it points to stays in the data
    // set.
    void remove(const char* name) { std::filesystem::remove(dir_.file(name)); }
    // The link has to go first: copy_file refuses a target that exists, and resizing through the
    // link would cut the shared data file itself. What is cut here is a private copy. A size above
    // the file's own would lengthen it with zero bytes instead.
    void truncate(const char* name, std::size_t size) {
        std::filesystem::path file = dir_.file(name);
        std::filesystem::remove(file);
        std::filesystem::copy_file(dataDir() / name, file);
        std::filesystem::resize_file(file, size);
    }
    std::string path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

// Two kinds of stop are told apart by status: a missing chapter index ends with 1, a damaged word
// list with 3. The first message is expected with its line number, 93, which is thus part of the
// output to keep; the second leaves the number open.
TEST_F(CliTest, TheStoresStopsKeepTheirExitCodes) {
    DamagedDataSet noIndex;
    noIndex.remove("kjv.vnx");
    CliRun fatal = runCli({"--dir", noIndex.path(), "read", "Genesis 1:1"}, topics_.path());
    EXPECT_EQ(fatal.status, 1);
    EXPECT_EQ(fatal.out, "");
    EXPECT_THAT(fatal.err, StartsWith("WRITE THIS MESSAGE DOWN!: File: BIBLE  Line: 93  Error: "));

    DamagedDataSet shortLists;
    shortLists.truncate("kjv.wlc", 100);
    CliRun check = runCli({"--dir", shortLists.path(), "search", "love"}, topics_.path());
    EXPECT_EQ(check.status, 3);
    EXPECT_EQ(check.out, "");
    // The plain statement of which file is damaged comes first, and the assertion text follows it.
    EXPECT_THAT(check.err, StartsWith(shortLists.path() + "/kjv.wlc is damaged: "));
    EXPECT_THAT(check.err, HasSubstr("velumi-cli: Assertion failed: stat==0, file BIBLE, line "));
}

// The %s in a message stands for the directory of the damaged set, which is not known until the
// loop has made it. Size and status go together by row: the index and name files end with 1, the
// word index with 3.
TEST_F(CliTest, DamagedFilesAreReportedAsDamagedByName) {
    struct Case {
        const char* file;
        std::size_t size;  // the file is cut to this many bytes
        std::vector<std::string> command;
        int status;
        const char* message;
    } cases[] = {
        {"velumi.tlc",
         5000,
         {"topic", "Love"},
         1,
         "Line: 696  Error: %s/velumi.tlc is damaged: it ends before a topic's list"},
        {"velumi.tnx", 100, {"topic", "Love"}, 1, "Line: 144  Error: %s/velumi.tnx"},
        {"kjv.vnx", 100, {"read", "Genesis 1:1"}, 1, "Line: 93  Error: %s/kjv.vnx"},
        {"kjv.bnm",
         0,
         {"books"},
         1,
         "Line: 121  Error: %s/kjv.bnm is damaged: it names 0 books, but the chapter index "
         "holds books up to 66"},
        {"kjv.bnm", 30, {"read", "Genesis 1:1"}, 1, "%s/kjv.bnm is damaged: it names 4 books"},
        // An unreadable word index is that file's failure, not a commentary.
        {"kjv.wnx",
         100,
         {"search", "love"},
         3,
         "%s/kjv.wnx is damaged: not a keyed file: database disk image is malformed, so word and "
         "phrase searches are unavailable in this version"},
        {"kjv.wnx", 100, {"phrase", "in the beginning"}, 3, "%s/kjv.wnx is damaged: not a keyed"},
    };
    // A new set for each row keeps the damage of one from reaching the next.
    for (const Case& c : cases) {
        DamagedDataSet damaged;
        damaged.truncate(c.file, c.size);
        std::vector<std::string> args{"--dir", damaged.path()};
        // The options go before the command, as the usage line has them, so --dir is put in first
        // and the row's command is added after it.
        args.insert(args.end(), c.command.begin(), c.command.end());
        CliRun r = runCli(args, topics_.path());
        std::string message = c.message;
        // Only the first %s is filled in, and a row without one would make replace throw, so each
        // message in the table needs exactly one.
        message.replace(message.find("%s"), 2, damaged.path());
        EXPECT_EQ(r.status, c.status) << c.file << " " << c.command[0];
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_THAT(r.err, HasSubstr(message)) << c.file;
        // The file is there but too short, so the message must not say that it is absent.
        EXPECT_THAT(r.err, ::testing::Not(HasSubstr("No such file"))) << c.file;
        EXPECT_THAT(r.err, ::testing::Not(HasSubstr("commentary"))) << c.file;
    }
}

// An empty file must not pass for an answer such as "not found" or "leaves out", which would blame
// the reference or the word. Each row ends with status 3, so the table has no column for it.
TEST_F(CliTest, AnEmptiedDataFileIsDamagedNeverEmptyTextOrAMissingVerse) {
    struct Case {
        const char* file;
        std::vector<std::string> command;
        const char* message;
        const char* notSaid;  // the words for what is not there
    } cases[] = {
        {"kjv.ref",
         {"read", "John 3:16"},
         "%s/kjv.ref is damaged: the text of John 3 lies past "
         "its end",
         "leaves out"},
        {"kjv.ref",
         {"read", "John 3"},
         "%s/kjv.ref is damaged: the text of John 3",
         "does not have"},
        {"kjv.ref", {"read", "John 3:16-18"}, "%s/kjv.ref is damaged", "leaves out"},
        {"kjv.ref", {"phrase", "in the beginning"}, "%s/kjv.ref is damaged", "were found"},
        {"kjv.nam", {"versions"}, "%s/kjv.nam is damaged: it is empty", nullptr},
        {"velumi.tnm", {"topics"}, "%s/velumi.tnm is damaged: it holds no topic names", nullptr},
        {"eastons.dic",
         {"define", "Abraham"},
         "%s/eastons.dic is damaged: the entry ABRAHAM lies "
         "past its end",
         "was not found"},
        {"eastons.dnx",
         {"define", "Abraham"},
         "%s/eastons.dnx is damaged: not a keyed file",
         "was not found"},
        {"kjv.wnx", {"search", "love"}, "%s/kjv.wnx is damaged: not a keyed file", "were found"},
    };
    for (const Case& c : cases) {
        // Puts the file and the command into the report of any check that fails in this round, so
        // the checks need no text of their own.
        SCOPED_TRACE(std::string(c.file) + " " + c.command[0]);
        DamagedDataSet damaged;
        damaged.truncate(c.file, 0);
        std::vector<std::string> args{"--dir", damaged.path()};
        args.insert(args.end(), c.command.begin(), c.command.end());
        CliRun r = runCli(args, topics_.path());
        std::string message = c.message;
        message.replace(message.find("%s"), 2, damaged.path());
        EXPECT_EQ(r.status, 3);
        EXPECT_THAT(r.err, HasSubstr(message));
        // Null marks the rows with no such words to rule out, versions and topics; for those
        // standard output is not compared either.
        if (c.notSaid) {
            EXPECT_THAT(r.err, ::testing::Not(HasSubstr(c.notSaid)));
            EXPECT_EQ(r.out, "");
        }
    }
}

// Damage is found when a chapter is read, not when the version is opened. With the second half of
// the text gone, Genesis still reads as usual and Revelation, at the end, is reported.
TEST_F(CliTest, ACutTextFileStillServesWhatItHolds) {
    DamagedDataSet damaged;
    damaged.truncate("kjv.ref", std::filesystem::file_size(dataDir() / "kjv.ref") / 2);
    CliRun early = runCli({"--dir", damaged.path(), "read", "Genesis 1:1"}, topics_.path());
    EXPECT_EQ(early.status, 0);
    EXPECT_EQ(early.out, "Genesis 1:1 In the beginning God created the heaven and the earth.\n");
    CliRun late = runCli({"--dir", damaged.path(), "read", "Revelation 22:21"}, topics_.path());
    EXPECT_EQ(late.status, 3);
    EXPECT_EQ(late.err, damaged.path() +
                            "/kjv.ref is damaged: the text of Revelation 22 lies past its end\n");
    // A session names the file for every command that meets it.
    CliRun session = runCli({"--dir", damaged.path()}, topics_.path(),
                            "read Revelation 22:21\nread Revelation 22:20\nread Genesis 1:2\n");
    // Two of the three reads fail, each with one line, so the second failure is neither silenced
    // nor doubled. The third read, after both, still prints its verse: the session goes on.
    EXPECT_EQ(std::count(session.err.begin(), session.err.end(), '\n'), 2);
    EXPECT_THAT(session.out, HasSubstr("Genesis 1:2 And the earth"));
}

// Help that was asked for goes to standard output with status 0, whereas the usage shown after a
// mistake goes to standard error with status 2.
TEST_F(CliTest, HelpPrintsTheUsage) {
    CliRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("usage: velumi-cli [--dir DIR] [--bible NAME[,NAME...]] [--yes]"));
    EXPECT_THAT(r.out, HasSubstr("mytopic list | show NAME"));
}

}  // namespace
