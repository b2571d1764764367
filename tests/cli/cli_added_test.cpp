// velumi-cli on versions added from SWORD Bibles: one made inside the test
// from a GBF module, and the World English Bible and the Reina-Valera 1909
// that scripts/dataset adds from Debian's packages.

#include <filesystem>

#include "tests/cli/cli_fixture.h"
#include "tests/tools/sword_fixture.h"
#include "tools/data_writer.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Runs the built program on data directories that hold versions beyond the standard set and
// compares its output with exact lines. The first two tests write one-verse versions into
// temporary directories, so their expected lines follow from texts given here; the fixtures below
// work on the real versions in this directory and check for them in SetUp. A user's own directory
// reaches the program through XDG_DATA_HOME in the environment of the test process. It must
// therefore be set before a run and unset afterwards, or later tests in the same process would see
// it too.
const std::filesystem::path Added = VELUMI_ADDED_DATA_DIR;

TEST(CliAddedVersion, AModuleAddedWithMkdataIsListedAndOpened) {
    TempDir dir, topics;
    // The one verse is Genesis 1:1, so kjv covers books 1 to 1 and the listing below ends in
    // "1-1".
    datawriter::Version kjv{
        "kjv",
        "Authorized Version",
        datawriter::standardBookNames(),
        {{1, 1, {"In the beginning God created the heaven and the earth."}, {}}}};
    std::string error;
    ASSERT_TRUE(datawriter::writeVersion(dir.path(), kjv, nullptr, &error)) << error;
    ASSERT_TRUE(datawriter::writeTopics(dir.path(), {{"Creation", {{1, 1, 1}}}}, nullptr, &error))
        << error;
    // The helper returns an error text, and an empty one means the version was written.
    ASSERT_EQ(testdata::addGbfTestVersion(dir.path()), "");

    CliRun versions = runCli({"versions"}, topics.path(), "", dir.path());
    // ElementsAre fixes the number and the order of lines: kjv comes before gbftest although g
    // sorts before k. The range 1-43 ends at John, the 43rd book, where the module's verse 3:16
    // lies.
    EXPECT_THAT(versions.lines(), ElementsAre("kjv\tAuthorized Version\tbible\t1-1",
                                              "gbftest\tGBF Test Bible\tbible\t1-43"));
    CliRun read =
        runCli({"--bible", "gbftest", "read", "Genesis 1"}, topics.path(), "", dir.path());
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_THAT(read.lines(),
                ElementsAre("1 In the beginning God created the heaven and the earth.",
                            "2 And the earth was without form."));
    // The word is typed in lower case and the verses have "God", so this also checks that case is
    // ignored. Genesis 1:2 has no such word and stays out of the list.
    CliRun found = runCli({"--bible", "gbftest", "search", "god"}, topics.path(), "", dir.path());
    EXPECT_THAT(found.lines(), ElementsAre("Genesis 1:1", "John 3:16"));
    // Strong's numbers were never words of the text.
    CliRun strongs =
        runCli({"--bible", "gbftest", "search", "WH7225"}, topics.path(), "", dir.path());
    EXPECT_THAT(strongs.lines(), testing::IsEmpty());
}

// The versions a user adds lie in $XDG_DATA_HOME/versalume: listed after the
// program's, the user's winning for the same name, while the topic index and
// the dictionary are always the program's.
TEST(CliAddedVersion, TheUsersOwnVersionsJoinTheProgramsAndWinForTheirName) {
    // Three separate places: the program's data, the base that XDG_DATA_HOME will name, and the
    // user's topics.
    TempDir program, xdg, topics;
    const std::string user = xdg.file("versalume");
    std::filesystem::create_directories(user);
    std::string error;
    // Makes a version with a single verse, Genesis 1:1. The text differs from call to call, which
    // is how the reads below tell whose copy was opened.
    auto version = [](const char* base, const char* display, const char* text) {
        return datawriter::Version{
            base, display, datawriter::standardBookNames(), {{1, 1, {text}, ""}}};
    };
    ASSERT_TRUE(datawriter::writeVersion(
        program.path(), version("kjv", "Authorized Version", "In the beginning God created."),
        nullptr, &error))
        << error;
    ASSERT_TRUE(datawriter::writeVersion(
        program.path(), version("darby", "1890 Darby Translation", "In the beginning God."),
        nullptr, &error))
        << error;
    // The topics and the dictionary go into the program's directory alone, so a topic or a
    // definition found below can't have come from the user's.
    ASSERT_TRUE(
        datawriter::writeTopics(program.path(), {{"Creation", {{1, 1, 1}}}}, nullptr, &error))
        << error;
    ASSERT_TRUE(
        datawriter::writeDictionary(program.path(), {{"Beginning", "The start."}}, nullptr, &error))
        << error;
    // The base name kjv is used a second time, with another title and another text, to make the
    // two directories compete for it.
    ASSERT_TRUE(datawriter::writeVersion(
        user, version("kjv", "My Authorized Version", "In the beginning was the Word."), nullptr,
        &error))
        << error;
    ASSERT_EQ(testdata::addGbfTestVersion(user), "");

    // The child process inherits this variable, and the last argument replaces a value the
    // caller's environment may hold. From here to the unsetenv the checks are EXPECTs: an ASSERT
    // that failed would return early and leave the variable set for later tests.
    setenv("XDG_DATA_HOME", xdg.path().c_str(), 1);
    auto cli = [&](const std::vector<std::string>& args) {
        return runCli(args, topics.path(), "", program.path());
    };
    // The user's kjv takes the place of the program's at the head of the list and isn't added as a
    // second entry; gbftest, which only the user has, follows the program's versions.
    EXPECT_THAT(cli({"versions"}).lines(), ElementsAre("kjv\tMy Authorized Version\tbible\t1-1",
                                                       "darby\t1890 Darby Translation\tbible\t1-1",
                                                       "gbftest\tGBF Test Bible\tbible\t1-43"));
    // No version is named, so the default one is read, and "was the Word" stands only in the
    // user's kjv.
    EXPECT_THAT(cli({"read", "Genesis 1:1"}).out, HasSubstr("was the Word"));
    // The full stop matters: darby's verse ends in "God." while the others go on with "God
    // created" or have no "God" at all.
    EXPECT_THAT(cli({"--bible", "darby", "read", "Genesis 1:1"}).out, HasSubstr("God."));
    // The version comes from the user's directory and the topic from the program's, so both must
    // be in use in one run.
    const CliRun added = cli({"--bible", "gbftest", "topic", "Creation"});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_THAT(added.lines(), ElementsAre("Genesis 1:1"));
    const CliRun defined = cli({"--bible", "gbftest", "define", "beginning"});
    EXPECT_EQ(defined.status, 0) << defined.err;
    EXPECT_THAT(defined.out, HasSubstr("The start."));
    // Without the user's directory only the program's versions are there.
    unsetenv("XDG_DATA_HOME");
    // The first title is the program's again, which shows that the user's kjv hid the other one
    // without changing it.
    EXPECT_THAT(cli({"versions"}).lines(),
                ElementsAre("kjv\tAuthorized Version\tbible\t1-1",
                            "darby\t1890 Darby Translation\tbible\t1-1"));
}

// Runs on the Added directory in place of the standard data set. SetUp replaces the one of CliTest
// and doesn't call it, so these tests depend on the two added versions and not on the standard
// set. Use runAdded here: the inherited run passes no data directory.
class CliDebianBibles : public CliTest {
  protected:
    void SetUp() override {
        REQUIRE_REAL_DATA(std::filesystem::exists(Added / "sparv.ref") &&
                              std::filesystem::exists(Added / "web.ref"),
                          "the added versions in " + Added.string());
    }
    CliRun runAdded(const std::vector<std::string>& args) {
        return runCli(args, topics_.path(), "", Added);
    }
};

TEST_F(CliDebianBibles, VersionsListsTheAddedOnesInNameOrder) {
    EXPECT_THAT(runAdded({"versions"}).lines(),
                ElementsAre("sparv\tReina Valera 1909\tbible\t1-66",
                            "web\tWorld English Bible with Deuterocanon\tbible\t1-66"));
}

TEST_F(CliDebianBibles, ASpanishWordWithAnAccentIsFoundInEitherCase) {
    // The letter n with a tilde lies outside ASCII, so folding A to Z alone would give different
    // results for the spellings tried below.
    const CliRun lower = runAdded({"--bible", "sparv", "search", "se\u00f1or"});
    ASSERT_EQ(lower.status, 0) << lower.err;
    // A lower bound, not a count: it rules out a search that finds just a few verses, since the
    // loop below compares the runs only with each other.
    EXPECT_GT(lower.lines().size(), 1000u);
    for (const char* typed : {"SE\u00d1OR", "Se\u00f1or"}) {
        EXPECT_EQ(runAdded({"--bible", "sparv", "search", typed}).lines(), lower.lines()) << typed;
    }
    // The verses found hold the word in each of its forms.
    EXPECT_EQ(lower.lines().front(), "G\u00e9nesis 15:2");
    // The search was typed in lower case and this verse has the word with a capital, so the index
    // must have joined the two forms.
    EXPECT_THAT(runAdded({"--bible", "sparv", "read", "G\u00e9nesis 15:2"}).out,
                HasSubstr("Se\u00f1or"));
    EXPECT_THAT(runAdded({"--bible", "sparv", "read", "Salmos 23:1"}).out,
                HasSubstr("JEHOV\u00c1 es mi pastor"));
}

TEST_F(CliDebianBibles, TheSpanishBooksCarrySpanishNames) {
    const std::vector<std::string> books = runAdded({"--bible", "sparv", "books"}).lines();
    // An ASSERT, because front, back and the fixed indexes below need a full list.
    ASSERT_EQ(books.size(), 66u);
    EXPECT_THAT(books.front(), HasSubstr("G\u00e9nesis"));
    EXPECT_THAT(books[1], HasSubstr("\u00c9xodo"));
    // Indexes start at 0, so 42 is the 43rd book, John.
    EXPECT_THAT(books[42], HasSubstr("Juan"));
    EXPECT_THAT(books.back(), HasSubstr("Apocalipsis"));
    // A book is named as typed, in either case, and by its English name.
    EXPECT_EQ(runAdded({"--bible", "sparv", "read", "\u00e9xodo 1:1"}).status, 0);
    struct Case {
        const char* english;
        const char* own;
    } cases[] = {{"Genesis 1:1", "G\u00e9nesis 1:1"},
                 {"Exodus 1:1", "\u00c9xodo 1:1"},
                 {"Psalms 23:1", "Salmos 23:1"},
                 {"John 3:16", "Juan 3:16"}};
    for (const Case& c : cases) {
        const CliRun english = runAdded({"--bible", "sparv", "read", c.english});
        // Two failed reads would both print nothing and compare equal, so the status is checked
        // before the outputs.
        EXPECT_EQ(english.status, 0) << c.english << english.err;
        // The whole output is compared, reference included, so an English name typed in must still
        // come out as the version's own: "John 3:16" prints what "Juan 3:16" prints.
        EXPECT_EQ(english.out, runAdded({"--bible", "sparv", "read", c.own}).out) << c.english;
    }
}

// The five of the data set with web and sparv in the user's directory.
class CliSeveralVersions : public CliDebianBibles {
  protected:
    void SetUp() override {
        CliDebianBibles::SetUp();
        // A skip inside the base SetUp returns from that function only, so this one has to stop by
        // itself before it links files that may not exist.
        if (IsSkipped()) {
            return;
        }
        const std::filesystem::path user = std::filesystem::path(xdg_.path()) / "versalume";
        std::filesystem::create_directories(user);
        for (const auto& file : std::filesystem::directory_iterator(Added)) {
            const std::string name = file.path().filename().string();
            // The dot belongs to the prefix: "web.ref" is taken, while a name such as
            // "webster.ref" would not be.
            if (name.starts_with("web.") || name.starts_with("sparv.")) {
                // Links spare a copy of the data. A relative target would be resolved from the
                // link's own directory, so Added has to be an absolute path.
                std::filesystem::create_symlink(file.path(), user / name);
            }
        }
        setenv("XDG_DATA_HOME", xdg_.path().c_str(), 1);
    }
    // GoogleTest calls this after a skipped SetUp as well; unsetting a variable that was never set
    // does nothing.
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }
    // Splits a line at its tabs and keeps empty fields: "a\t\tb" gives "a", "" and "b". The rest
    // after the last tab is added after the loop, so even an empty line gives one field.
    std::vector<std::string> fields(const std::string& line) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos;
             start = tab + 1) {
            parts.push_back(line.substr(start, tab - start));
        }
        parts.push_back(line.substr(start));
        return parts;
    }
    TempDir xdg_;
};

TEST_F(CliSeveralVersions, ReadPrintsEachVerseInEachVersionNamed) {
    // The output goes verse by verse, and within a verse in the order the versions were named: 2
    // verses in 3 versions make 6 lines, and index 3 is verse 17 in the first version.
    const CliRun plain = run({"read", "--bible", "kjv,darby,sparv", "John 3:16-17"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    ASSERT_EQ(plain.lines().size(), 6u);
    EXPECT_EQ(plain.lines()[0],
              "John 3:16 (KJV) \u00b6 For God so loved the world, that he gave his only begotten "
              "Son, that whosoever believeth in him should not perish, but have everlasting life.");
    EXPECT_EQ(plain.lines()[1],
              "John 3:16 (DARBY) For God so loved the world, that he gave his only-begotten Son, "
              "that whosoever believes on him may not perish, but have life eternal.");
    EXPECT_THAT(plain.lines()[2], testing::StartsWith("Juan 3:16 (SPARV) Porque de tal manera"));
    EXPECT_THAT(plain.lines()[3], testing::StartsWith("John 3:17 (KJV) For God sent not"));

    // tsv: the six fields each version gives alone, then its base name.
    const CliRun tsv = run({"--bible", "kjv,web", "--format", "tsv", "read", "John 3:16"});
    ASSERT_EQ(tsv.lines().size(), 2u) << tsv.err;
    // The expected line is built from a run of the version alone, so this holds the two outputs
    // together without spelling out the verse: six fields, then the name as a seventh.
    for (std::size_t i = 0; i < 2; ++i) {
        const char* name = i == 0 ? "kjv" : "web";
        std::vector<std::string> alone =
            fields(run({"--bible", name, "--format", "tsv", "read", "John 3:16"}).lines().at(0));
        alone.push_back(name);
        EXPECT_EQ(fields(tsv.lines()[i]), alone) << name;
    }
    const CliRun json = run({"--bible", "kjv,web", "--format", "json", "read", "John 3:16"});
    EXPECT_THAT(json.lines().at(1), HasSubstr("\"verse\":16,\"text\":\"For God so loved"));
    EXPECT_THAT(json.lines().at(1), testing::EndsWith(",\"version\":\"web\"}"));

    // In a session, bible takes a list too; the first is every other command's.
    const CliRun session = run({}, "bible sparv,kjv\nread \"Ps 23:1\"\nbooks\n");
    EXPECT_EQ(session.status, 0) << session.err;
    ASSERT_GE(session.lines().size(), 3u);
    EXPECT_THAT(session.lines()[0], testing::StartsWith("Salmos 23:1 (SPARV) "));
    EXPECT_THAT(session.lines()[1], testing::StartsWith("Psalms 23:1 (KJV) "));
    // The first two lines are the one verse in two versions, so index 2 is where books begins. Its
    // Spanish name shows that sparv, named first, answered.
    EXPECT_EQ(session.lines()[2], "G\u00e9nesis");
}

TEST_F(CliSeveralVersions, AVersionWithoutTheVerseSaysSoAndTheOthersPrint) {
    // Status 0 takes just one version that prints: weymouth,kjv gives two lines and 0, while
    // weymouth,youngs on John 22:1 gives none and 1. A version that can't be opened stops the run
    // with 2, though kjv alone could have printed John 1:1. The message names the chapter when the
    // version lacks all of it, and the verse when only that is left out.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> out;  // the start of each line
        std::string err;
        int status;
    } cases[] = {
        // The New Testament alone lacks the chapter: said once for it.
        {{"--bible", "weymouth,kjv", "read", "Gen 1:1-2"},
         {"Genesis 1:1 (KJV) In the beginning", "Genesis 1:2 (KJV) And the earth"},
         "Weymouth New Testament in Modern Speech does not have Genesis 1\n",
         0},
        {{"--bible", "darby,kjv", "read", "Matt 23:14"},
         {"Matthew 23:14 (KJV) Woe unto you"},
         "1890 Darby Translation leaves out Matthew 23:14\n",
         0},
        {{"--bible", "darby,weymouth", "read", "Malachi 4:6"},
         {"Malachi 4:6 (DARBY) "},
         "Weymouth New Testament in Modern Speech does not have Malachi 4\n",
         0},
        {{"--bible", "kjv,nosuch", "read", "John 1:1"},
         {},
         "Unable to open nosuch bible. Please remedy this problem and try again\n",
         2},
        {{"--bible", "weymouth,youngs", "read", "John 22:1"},
         {},
         "Weymouth New Testament in Modern Speech does not have John 22\n"
         "1898 Young's Literal Translation does not have John 22\n",
         1},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << r.err;
        EXPECT_EQ(r.err, c.err) << c.args.back();
        // The sizes must agree before the loop indexes the lines by the expected ones.
        ASSERT_EQ(r.lines().size(), c.out.size()) << c.args.back() << r.out;
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_THAT(r.lines()[i], testing::StartsWith(c.out[i])) << c.args.back();
        }
    }
}

TEST_F(CliSeveralVersions, ACommentaryPrintsItsCommentOnceForTheVersesItCovers) {
    const CliRun r = run({"--bible", "mhenry,kjv", "--format", "tsv", "read", "John 3:7-9"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> shown;
    for (const std::string& line : r.lines()) {
        const std::vector<std::string> f = fields(line);
        ASSERT_EQ(f.size(), 7u) << line;
        // Keeps the reference, the version and the first 12 characters of the text. "Verses 1-8"
        // takes 10 of them and the other two are a backslash and an n, the way tsv writes a line
        // break.
        shown.push_back(f[0] + " " + f[6] + " " + f[5].substr(0, 12));
    }
    // The comment headed "Verses 1-8" covers verse 9 too: the next begins at 22.
    EXPECT_THAT(shown, ElementsAre("John 3:7 kjv Marvel not t", "John 3:7 mhenry Verses 1-8\\n",
                                   "John 3:8 kjv The wind blo", "John 3:9 kjv Nicodemus an"));
}

TEST_F(CliDebianBibles, TheWorldEnglishBibleReads) {
    EXPECT_THAT(runAdded({"--bible", "web", "read", "John 3:16"}).out,
                HasSubstr("For God so loved the world"));
    // Its deuterocanon is left out: the books are the 66.
    EXPECT_EQ(runAdded({"--bible", "web", "books"}).lines().size(), 66u);
}

}  // namespace
