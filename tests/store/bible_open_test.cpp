// Opening and closing versions: display names, the book range, the search
// range kept across versions, the user topics' opening rule and the fatal
// messages of files that are missing.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "common/keyed_file.h"
#include "common/messages.h"
#include "common/wait.h"
#include "store/bible.h"
#include "tests/store/store_fixture.h"
#include "tests/support/unprivileged.h"

namespace {

using storetest::fileSize;
using storetest::readFile;
using storetest::ref;
using storetest::writeFile;

// Opens Bible objects on the fixture's small versions and checks what opening leaves behind: the
// name, the book range, the user topics and the status. Opening reads the files, so a test changes
// or removes them first and then constructs the Bible. Tests about switching hand one SearchMemory
// to two Bibles in turn, closing the first before the second opens. The missing-file tests remove
// one file per case and compare the resulting status, in the form the program shows it, with a
// pattern.
class BibleOpenTest : public storetest::StoreTest {};

TEST_F(BibleOpenTest, DisplayNameComesFromTheNameFileElseTheVersionName) {
    EXPECT_EQ(Bible("tiny").displayName(), "Tiny Authorized Version");
    // Lines starting with a semicolon are comments. A name file with nothing else gives no name,
    // so the version's own name is used, just as when the file is gone.
    writeFile(dataPath("tiny.nam"), "; a comment\n;another\n");
    EXPECT_EQ(Bible("tiny").displayName(), "tiny");
    std::remove(dataPath("tiny.nam").c_str());
    EXPECT_EQ(Bible("tiny").displayName(), "tiny");
    // The comment line is skipped, and the 100 characters of the next line are cut to 79.
    writeFile(dataPath("tiny.nam"), ";\n" + std::string(100, 'x') + "\n");
    EXPECT_EQ(Bible("tiny").displayName(), std::string(79, 'x'));
}

TEST_F(BibleOpenTest, VersionExistsWhenItsTextFileExists) {
    EXPECT_TRUE(Bible::versionExists("tiny"));
    EXPECT_TRUE(Bible::versionExists("comm"));
    EXPECT_FALSE(Bible::versionExists("darby"));
}

TEST_F(BibleOpenTest, CommentaryIsAVersionWithoutWordIndex) {
    Bible comm("comm");
    EXPECT_TRUE(comm.isCommentary());
    EXPECT_FALSE(Bible("tiny").isCommentary());
}

TEST_F(BibleOpenTest, NewTestamentIncludesOnlyItsOwnBooks) {
    Bible nt("nt");
    EXPECT_EQ(nt.firstBook(), 40);
    EXPECT_EQ(nt.lastBook(), 66);
    // This is the size of the book numbering, not the 27 books the version holds.
    EXPECT_EQ(nt.nBooks(), 66);
    ASSERT_EQ(nt.bookNames().size(), 27u);
    EXPECT_EQ(nt.bookNames().front(), "Matthew");
    EXPECT_EQ(nt.bookNames().back(), "Revelation");
    for (int book = 1; book <= 66; ++book) {
        EXPECT_EQ(nt.isBookIncluded(book), book >= 40) << book;
    }
    // Refused, and the flag itself stays clear, as the raw flags on the next line show.
    EXPECT_FALSE(nt.includeBook(1));
    EXPECT_FALSE(nt.bookIncluded()[1]);
    EXPECT_TRUE(nt.includeBook(43));
    nt.excludeAllBooks();
    EXPECT_FALSE(nt.isBookIncluded(43));
    nt.includeAllBooks();
    EXPECT_TRUE(nt.isBookIncluded(40));
    // Including all books reaches only as far as the version's own: 39 is just before its first.
    EXPECT_FALSE(nt.isBookIncluded(39));
    // Numbers outside 1 to 66 are answered with false.
    EXPECT_FALSE(nt.isBookIncluded(0));
    EXPECT_FALSE(nt.isBookIncluded(67));
}

TEST_F(BibleOpenTest, SwitchingVersionsKeepsRangeAndLastResults) {
    // Declared outside the inner block so that it outlives the first Bible; it carries the range
    // and the last results to the second.
    SearchMemory memory;
    FixedAnswer no(false);
    RefList refs;
    {
        Bible nt("nt", memory, no);
        nt.searchWords(refs, {"loved"}, {}, false);
        ASSERT_EQ(refs, RefList{ref(43, 3, 16)});
        nt.excludeBook(66);
    }
    Bible tiny("tiny", memory, no);
    EXPECT_EQ(tiny.lastQuery(), RefList{ref(43, 3, 16)});
    // The Old Testament stays out of the range the first version set.
    EXPECT_FALSE(tiny.isBookIncluded(1));
    EXPECT_TRUE(tiny.isBookIncluded(43));
    // Revelation was taken out by hand in the first version and stays out, though this version
    // opens with John still in.
    EXPECT_FALSE(tiny.isBookIncluded(66));
}

TEST_F(BibleOpenTest, FlagOfABookOutsideTheVersionStaysSetButDoesNotCount) {
    SearchMemory memory;
    FixedAnswer no(false);
    {
        Bible tiny("tiny", memory, no);
        EXPECT_TRUE(tiny.isBookIncluded(1));
    }
    Bible nt("nt", memory, no);
    // bookIncluded gives the stored flags, while isBookIncluded also asks whether the version has
    // the book. Keeping the flag means Genesis is still in the range when a whole Bible is opened
    // again.
    EXPECT_TRUE(nt.bookIncluded()[1]);
    EXPECT_FALSE(nt.isBookIncluded(1));
}

TEST_F(BibleOpenTest, UserTopicsAreCreatedInTheTopicsDirectory) {
    Bible tiny("tiny");
    EXPECT_FALSE(tiny.userTopicsUnavailable());
    EXPECT_TRUE(tiny.userTopics().isOpen());
    // The size of a record file that holds no topics yet; later tests take anything above 18 as
    // proof that a topic was stored.
    EXPECT_EQ(fileSize(topicsPath("velumi.UTL")), 18);
    EXPECT_GT(fileSize(topicsPath("velumi.UTX")), 0);
    // fileSize gives -1 for a file that does not exist, so nothing was written beside the
    // program's data.
    EXPECT_EQ(fileSize(dataPath("velumi.UTL")), -1);
}

TEST_F(BibleOpenTest, TopicsThatCannotBeOpenedIntactAreLeftAsTheyAre) {
    std::string intactRecord, intactIndex;
    {
        // Makes a good pair of files. The block closes the Bible before they are read back as the
        // intact copies.
        Bible tiny("tiny");
        ASSERT_TRUE(tiny.userTopics().addTopic("Grace"));
        ASSERT_TRUE(tiny.userTopics().addVerse("Grace", ref(1, 1, 1)));
    }
    intactRecord = readFile(topicsPath("velumi.UTL"));
    intactIndex = readFile(topicsPath("velumi.UTX"));
    struct Case {
        const char* what;
        const char* record;  // null: no such file
        // Coded like the record: null means no file, an empty string means the intact copy, and
        // other text is written as the damaged content.
        const char* index;
        const char* named;  // the file the message names
    };
    const Case cases[] = {
        {"damaged record file", "not a record file", "", "velumi.UTL"},
        {"missing index", "", nullptr, "velumi.UTX"},
        {"damaged index", "", "not an index", "velumi.UTX"},
        {"index without its record file", nullptr, "", "velumi.UTL"},
    };
    for (const Case& c : cases) {
        // Clears what the case before left, so a null entry really means a missing file.
        std::remove(topicsPath("velumi.UTL").c_str());
        std::remove(topicsPath("velumi.UTX").c_str());
        // For "missing index" the record is empty, so the intact copy is written, and the index is
        // null, so no file is made. A null also picks the intact copy here, but the checks below
        // keep it from being written.
        std::string record = c.record && *c.record ? c.record : intactRecord;
        std::string index = c.index && *c.index ? c.index : intactIndex;
        if (c.record) {
            writeFile(topicsPath("velumi.UTL"), record);
        }
        if (c.index) {
            writeFile(topicsPath("velumi.UTX"), index);
        }
        Bible tiny("tiny");
        EXPECT_TRUE(tiny.userTopicsUnavailable()) << c.what;
        EXPECT_NE(tiny.userTopics().lastError().find(topicsPath(c.named)), std::string::npos)
            << c.what << ": " << tiny.userTopics().lastError();
        // Where the record file was missing the size must still be -1: opening may not create a
        // new one beside an index left behind.
        EXPECT_EQ(fileSize(topicsPath("velumi.UTL")), c.record ? long(record.size()) : -1)
            << c.what;
        if (c.record) {
            EXPECT_EQ(readFile(topicsPath("velumi.UTL")), record) << c.what;
        }
        if (c.index) {
            EXPECT_EQ(readFile(topicsPath("velumi.UTX")), index) << c.what;
        }
    }
}

TEST_F(BibleOpenTest, TheUserTopicsDirectoryIsMadeOnFirstUse) {
    // Two levels that don't exist yet, so the parent has to be made as well.
    const std::string missing = topicsPath("new/topics");
    setenv("VELUMI", missing.c_str(), 1);
    {
        Bible tiny("tiny");
        EXPECT_FALSE(tiny.userTopicsUnavailable()) << tiny.userTopics().lastError();
    }
    EXPECT_EQ(fileSize(missing + "/velumi.UTL"), 18);
    // Without VELUMI, a program directory without topics files sends them to the
    // user's data directory.
    unsetenv("VELUMI");
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied, because the pointer from getenv may no longer hold the old value once the variable
    // is set again.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", topicsPath("data").c_str(), 1);
    {
        Bible tiny("tiny");
        EXPECT_TRUE(tiny.userTopics().addTopic("Grace")) << tiny.userTopics().lastError();
    }
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    // Above the 18 bytes of an empty file, so the topic added above was stored here.
    EXPECT_GT(fileSize(topicsPath("data/versalume/velumi.UTL")), 18);
    EXPECT_EQ(fileSize(dataPath("velumi.UTL")), -1);
}

TEST_F(BibleOpenTest, UnwritableTopicsDirectoryWithoutFilesMeansNoUserTopics) {
    std::string notADirectory = topicsPath("plain-file");
    // A plain file stands where the directory should be, so no file can be created under it,
    // whatever the user's rights.
    writeFile(notADirectory, "x");
    setenv("VELUMI", notADirectory.c_str(), 1);
    Bible tiny("tiny");
    EXPECT_TRUE(tiny.userTopicsUnavailable());
    EXPECT_FALSE(tiny.userTopics().isOpen());
    // The built-in topics are offered as they are.
    EXPECT_EQ(tiny.topicNames(), (StringList{" All Topics", "Creation", "Grace", "Love"}));
}

TEST_F(BibleOpenTest, BusyCursorAdvancesAtMostFourTimesASecond) {
    std::vector<std::string> calls;
    std::vector<int> frames;
    // The hooks hold references to the local lists, so they must be taken out again before the
    // test ends.
    setWaitHooks({[&] { calls.push_back("begin"); }, [&](int f) { frames.push_back(f); },
                  [&] { calls.push_back("end"); }});
    std::int64_t now = 1'000'000'000;  // milliseconds, on a whole second
    Bible tiny("tiny");
    // The clock reads the local variable, so time moves only when the loop adds to it.
    tiny.setWaitClock([&now] { return now; });
    // Drops any frames shown while the version was being opened, so only the wait below is
    // counted.
    frames.clear();
    tiny.beginWait();
    // Steps every 10 ms over 2 s: the cursor moves on once a quarter-second
    // bucket (330 ms of each second, its last 10 ms a bucket of their own)
    // changes, frame after frame.
    for (int step = 0; step < 200; ++step, now += 10) {
        tiny.stepWait();
    }
    tiny.endWait();
    setWaitHooks({});
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "end"}));
    // Buckets 1, 2, 3 of the first second and 0 to 3 of the next.
    ASSERT_EQ(frames.size(), 7u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // The cursor has five frames, so frame 4 is followed by frame 0.
        EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 5);
    }
    // Steps within one bucket never move it.
    frames.clear();
    tiny.beginWait();
    for (int step = 0; step < 30; ++step, now += 1) {
        tiny.stepWait();
    }
    EXPECT_LE(frames.size(), 1u);
}

TEST_F(BibleOpenTest, ExistingTopicsInAReadOnlyDirectoryAreOpenedReadOnly) {
    {
        Bible tiny("tiny");
        ASSERT_TRUE(tiny.userTopics().addTopic("Grace"));
        ASSERT_TRUE(tiny.userTopics().addVerse("Grace", ref(1, 2, 2)));
    }
    namespace fs = std::filesystem;
    // The parent is included because another user must be able to pass through it to reach the
    // files. Others may read and enter these directories but not write in them.
    for (const std::string& dir :
         {programDir_, topicsDir_, fs::path(topicsDir_).parent_path().string()}) {
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    }
    for (auto& entry : fs::directory_iterator(programDir_)) {
        fs::permissions(entry.path(), fs::perms::others_read, fs::perm_options::add);
    }
    for (auto& entry : fs::directory_iterator(topicsDir_)) {
        fs::permissions(entry.path(), fs::perms::others_read, fs::perm_options::add);
    }
    std::string utl = topicsPath("velumi.UTL");
    std::string before = storetest::readFile(utl);
    // The checks run as a user without write access. The first one that fails gives its text as
    // the result, and an empty string means all of them held.
    EXPECT_EQ(asUnprivileged([&]() -> std::string {
                  Bible tiny("tiny");
                  if (!tiny.userTopics().isOpen())
                      return "not open";
                  // Topics that are open but can't be changed count as unavailable, so isOpen and
                  // userTopicsUnavailable are both true here.
                  if (!tiny.userTopicsUnavailable())
                      return "offered for changes";
                  if (!tiny.userTopics().readOnly())
                      return "not read-only";
                  RefList refs;
                  tiny.searchTopic(refs, "grace", false);
                  // Genesis 2:2 is the user's own verse; the other two come from the built-in
                  // topic of the same name. Both sources are joined in the order of the books, and
                  // the name is found without regard to capitals.
                  if (refs != RefList{ref(1, 2, 2), ref(43, 1, 14), ref(66, 22, 21)})
                      return "topic verses differ";
                  if (tiny.userTopics().addTopic("Hope"))
                      return "added a topic";
                  return "";
              }),
              "");
    EXPECT_EQ(storetest::readFile(utl), before);
}

// ---- files that are missing stop the program with the message a user reports ----

struct MissingFile {
    // A name in the data directory; the file is removed before the version is opened.
    const char* file;
    const char* expected;  // regular expression of the echoed message
};

// GoogleTest finds this function by its name and uses it to print a failing case by its file name.
void PrintTo(const MissingFile& m, std::ostream* os) {
    *os << m.file;
}

class BibleMissingFileTest : public storetest::StoreTest,
                             public ::testing::WithParamInterface<MissingFile> {};

// What the program shows when it reports a version that did not open:
// "caption|style|text".
std::string reported(const Status& status, MessageRecorder& messages) {
    // A status that isn't fatal gets its caption and style here. A fatal one goes through
    // reportFatal, and the message is taken from the recorder.
    if (!status.isFatal()) {
        return "Versalume|4096|" + status.message();  // shown system-modal
    }
    messages.clear();
    EXPECT_EQ(reportFatal(status), 1);
    // With no message shown the result is empty, which matches none of the patterns, so the case
    // fails.
    if (messages.messages().empty()) {
        return "";
    }
    const auto& m = messages.messages().back();
    return m.caption + "|" + std::to_string(m.style) + "|" + m.text;
}

TEST_P(BibleMissingFileTest, IsAStatusTheProgramReports) {
    std::remove(dataPath(GetParam().file).c_str());
    Bible tiny("tiny");
    ASSERT_FALSE(tiny.openStatus().ok());
    const std::string shown = reported(tiny.openStatus(), messages_);
    // The pattern needs to match only a part, so entries may end at "Error: " where the system's
    // text is not checked.
    EXPECT_TRUE(std::regex_search(shown, std::regex(GetParam().expected))) << shown;
}

// The first case is the one that is not fatal: style 4096 and a plain caption, where the others
// have style 16. The four backslashes in the last pattern stand for a single one in the message.
INSTANTIATE_TEST_SUITE_P(
    Files, BibleMissingFileTest,
    ::testing::Values(
        MissingFile{"tiny.ref",
                    "Versalume\\|4096\\|Unable to open tiny bible\\. Please remedy "
                    "this problem and try again"},
        MissingFile{"tiny.vnx", "WRITE THIS MESSAGE DOWN!\\|16\\|File: BIBLE  Line: 93  Error: "},
        MissingFile{"tiny.wlc",
                    "WRITE THIS MESSAGE DOWN!\\|16\\|File: BIBLE  Line: 114  Error: "
                    "No such file or directory"},
        MissingFile{"velumi.tnx",
                    "WRITE THIS MESSAGE DOWN!\\|16\\|File: BIBLE  Line: 144  Error: "},
        MissingFile{"velumi.tlc",
                    "WRITE THIS MESSAGE DOWN!\\|16\\|File: BIBLE  Line: 148  "
                    "Error: No such file or directory"},
        MissingFile{"tiny.bnm", "WRITE THIS MESSAGE DOWN!\\|16\\|File: MISC\\\\UTIL"}),
    [](const auto& caseInfo) {
        std::string name = caseInfo.param.file;
        // Test names may hold only letters, digits and underscores, so "tiny.ref" becomes
        // "tiny_ref".
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST_F(BibleOpenTest, MissingWordIndexMakesACommentaryNotAFailure) {
    std::remove(dataPath("tiny.wnx").c_str());
    Bible tiny("tiny");
    EXPECT_TRUE(tiny.isCommentary());
    RefList refs;
    // Without the index a search finds nothing and returns normally.
    tiny.searchWords(refs, {"LOVE"}, {}, false);
    EXPECT_TRUE(refs.empty());
}

TEST_F(BibleOpenTest, EmptyChapterIndexIsADamagedFile) {
    std::remove(dataPath("tiny.vnx").c_str());
    // Creates a proper keyed file without entries, so opening it works and the fault shows only
    // when a chapter is looked for.
    kfCreate(dataPath("tiny.vnx"), 3);
    Bible tiny("tiny");
    EXPECT_TRUE(tiny.openStatus().is(StatusCode::Damaged));
    // rfind with position 0 gives 0 only if the message begins with this text; what follows is
    // left open.
    EXPECT_EQ(reported(tiny.openStatus(), messages_)
                  .rfind("WRITE THIS MESSAGE DOWN!|16|File: BIBLE  Line: 101  Error: ", 0),
              0u);
}

}  // namespace

namespace {

// A name that leads out of the program's directory and back names the same
// files; it is still no version, so no name can reach elsewhere.
TEST_F(BibleOpenTest, ANameWithAPathIsNoVersion) {
    const std::string roundabout =
        "../" + std::filesystem::path(programDir_).filename().string() + "/tiny";
    // Shows that the path does lead to the version's file, so the refusal below is due to the name
    // and not to a missing file.
    ASSERT_TRUE(std::filesystem::exists(dataPath(roundabout + ".ref")));
    EXPECT_TRUE(Bible::versionExists("tiny"));
    for (const std::string& name : {roundabout, std::string("/etc/passwd"), std::string("")}) {
        EXPECT_FALSE(Bible::versionExists(name)) << name;
    }
    Bible outside{roundabout};
    // Reported as missing although the file is there, and the message repeats the name as it was
    // given.
    EXPECT_TRUE(outside.openStatus().is(StatusCode::Missing));
    EXPECT_TRUE(std::regex_search(outside.openStatus().message(),
                                  std::regex("^Unable to open \\.\\./.*/tiny bible\\.")));
}

}  // namespace
