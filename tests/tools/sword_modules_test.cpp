// velumi-mkdata on a small SWORD library made inside the test with imp2vs and
// imp2ld: the files it writes, read back as the reader reads them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/data_files.h"
#include "tests/tools/sword_fixture.h"
#include "tools/mkdata.h"

namespace {

using testdata::ref;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace std::string_literals;

// Builds a .vnx key as its three raw bytes. The casts are needed because a braced list does not
// allow narrowing from int; 255 becomes the byte FF, whether char is signed or not.
std::string key(int book, int chapter, int verses) {
    return {static_cast<char>(book), static_cast<char>(chapter), static_cast<char>(verses)};
}

using Module = testdata::SwordModule;

// Texts in UTF-8 with markup as the real modules have it. MHCC is compressed
// as zCom but declared zCom4, as the packaged commentary is.
const Module Modules[] = {
    {"KJV", "imp2vs", "-z z", "texts/ztext/kjv/",
     "ModDrv=zText\nCompressType=ZIP\nBlockType=BOOK\nSourceType=OSIS\nEncoding=UTF-8\n",
     "$$$Gen.1.1\nIn the <w lemma=\"strong:H7225\">beginning</w> God created.<note "
     "placement=\"foot\">or, hidden</note>\n"
     "$$$Gen.1.2\nAnd the earth was \u2018void\u2019<lb/>and dark.\n"
     "$$$Gen.1.4\n\u00b6 And God saw the light.\n"
     "$$$Num.23.2\nwhile I meet <transChange type=\"added\">the <seg type=\"x-nested\">"
     "<divineName>Lord</divineName></seg></transChange> yonder, C\u00e6sar.\n"
     "$$$Ps.3.1\n<title canonical=\"true\" type=\"psalm\">A Psalm of David.</title> LORD, how "
     "are they increased!\n"},
    {"Darby", "imp2vs", "", "texts/rawtext/darby/", "ModDrv=RawText\nSourceType=Plain\n",
     "$$$Ps.3.0\nA Psalm of David, when he fled.\n$$$Ps.3.1\nJehovah, how many!\n"
     "$$$Ps.3.2\nMany say\u2014of my soul.\n"},
    {"Weymouth", "imp2vs", "", "texts/rawtext/weymouth/", "ModDrv=RawText\nSourceType=Plain\n",
     "$$$Matt.1.1\nThe genealogy of Jesus Christ.\n$$$Rev.22.21\nThe grace be with all.\n"},
    {"MHCC", "imp2vs", "-z z", "comments/zcom/mhcc/",
     "ModDrv=zCom4\nCompressType=ZIP\nBlockType=BOOK\nSourceType=OSIS\n",
     "$$$Gen.1.1-Gen.1.2\n<hi type=\"bold\">Verses 1-2</hi> <div sID=\"g1\" type=\"x-p\"/> The "
     "first verse.\n"
     "$$$Gen.1.3\n<hi type=\"bold\">Verses 3-5</hi> <div sID=\"g2\" type=\"x-p\"/> Light.\n"},
    {"Nave", "imp2ld", "", "lexdict/rawld/nave/nave", "ModDrv=RawLD\nSourceType=TEI\n",
     "$$$GRACE\n<entryFree n=\"GRACE\"><def><lb/>\u2192 <ref osisRef=\"Eph.2.8\">Eph 2:8</ref>; "
     "<ref osisRef=\"Gen.1.1-Gen.1.3\">Ge 1:1-3</ref>; <ref osisRef=\"Rom.3.24\">Ro 3:24</ref>; "
     "<ref osisRef=\"Eph.2.8\">Eph 2:8</ref> <lb/>See <ref target=\"Nave:ABBA\">ABBA</ref>"
     "</def></entryFree>\n"
     "$$$ABBA\n<entryFree n=\"ABBA\"><def><ref osisRef=\"Jude.1\">Jude</ref></def></entryFree>\n"
     "$$$WISDOM OF SOLOMON\n<entryFree><def><ref osisRef=\"Wis.1.1\">Wis 1</ref></def>"
     "</entryFree>\n"},
    {"Easton", "imp2ld", "", "lexdict/rawld/easton/easton", "ModDrv=RawLD\nSourceType=Plain\n",
     "$$$ABRAHAM\nFather of a multitude.\n"
     "$$$TEMPLE, SOLOMON'S\nBuilt \u201cwith all his might\u201d on Moriah.\n"
     "$$$HAIL\nFrozen rain.\n$$$HAIL!\nA greeting.\n"},
};

std::string buildModule(const std::string& root, const Module& m) {
    return testdata::buildSwordModule(root, m);
}

// The library tree, and one run of velumi-mkdata over it, shared by the tests.
class SwordModules : public testing::Test {
  protected:
    // Builds the library and then runs velumi-mkdata over it once. The run comes last because it
    // needs all modules in place, and its exit code and output are kept for the tests to examine.
    static void SetUpTestSuite() {
        tree_ = new TempDir;
        out_ = new TempDir;
        home_ = new TempDir;
        // Only the tree of the test is seen beside the system's.
        setenv("HOME", home_->path().c_str(), 1);
        setenv("SWORD_PATH", tree_->path().c_str(), 1);
        for (const Module& m : Modules) {
            // Stopping here keeps the first error, which the next module's result would overwrite.
            // The run below is then skipped as well, and exitCode_ stays -1.
            setupError_ = buildModule(tree_->path(), m);
            if (!setupError_.empty()) {
                return;
            }
        }
        std::ostringstream out, err;
        // There is no --only, so the run tries each version it knows, including those this library
        // lacks.
        exitCode_ = mkdata::run({"--out", out_->path(), "--sword-path", tree_->path()}, out, err);
        output_ = out.str();
        errors_ = err.str();
    }

    static void TearDownTestSuite() {
        delete tree_;
        delete out_;
        delete home_;
    }

    // Without a library there is nothing to read, so each test stops here with the name of the
    // tool and module that failed.
    void SetUp() override { ASSERT_TRUE(setupError_.empty()) << setupError_; }

    static std::string file(const std::string& name) { return out_->file(name); }

    // The third key byte is ignored, so a test need not know the chapter's last verse to fetch its
    // text. Book and chapter are compared as char and must stay below 128 where char is signed.
    static std::string chapter(const std::string& version, int book, int chapter) {
        for (const auto& k : testdata::readKeys(file(version + ".vnx"))) {
            if (k.key[0] == book && k.key[1] == chapter) {
                return testdata::expandAt(file(version + ".ref"), k.value);
            }
        }
        return "(no chapter)";
    }

    // Takes a full path, not a version name, so that it serves for .vnx and .wnx files alike.
    static std::vector<std::string> keysOf(const std::string& path) {
        std::vector<std::string> keys;
        for (const auto& k : testdata::readKeys(path)) {
            keys.push_back(k.key);
        }
        return keys;
    }

    // The suite shares these, so tests only read from out_; those that run velumi-mkdata again
    // write to directories of their own.
    static inline TempDir* tree_ = nullptr;
    static inline TempDir* out_ = nullptr;
    static inline TempDir* home_ = nullptr;
    static inline std::string setupError_;
    static inline int exitCode_ = -1;
    static inline std::string output_, errors_;
};

TEST_F(SwordModules, BuildsWhatItFindsAndNamesWhatIsMissing) {
    // Missing modules do not spoil a run over everything. The exit code changes only when a
    // missing version was asked for by name, as the ExitCodes test shows.
    EXPECT_EQ(exitCode_, mkdata::ExitBuilt) << errors_;
    // The five verses are the ones with text: Genesis 1:1, 1:2 and 1:4, Numbers 23:2 and Psalm
    // 3:1. Verses that appear as a bare number are not counted.
    EXPECT_THAT(output_, HasSubstr("kjv: built: 3 books, 3 chapters, 5 verses"));
    EXPECT_THAT(output_, HasSubstr("youngs: MISSING: module YLT not found"));
    EXPECT_THAT(errors_, HasSubstr("youngs: module YLT not found"));
    // The source has four entries; HAIL and HAIL! become one.
    EXPECT_THAT(output_, HasSubstr("eastons: built: 3 entries"));
}

TEST_F(SwordModules, BibleChaptersArePlainVerseLines) {
    // The third byte is the last verse's number, not a count of verses: Genesis 1 has text for
    // three verses but ends at 4.
    EXPECT_THAT(keysOf(file("kjv.vnx")), ElementsAre(key(1, 1, 4), key(4, 23, 2), key(19, 3, 1)));
    // Markup and notes gone, quotes ASCII, the line break a blank, the
    // left-out verse 3 its number alone, the paragraph mark kept.
    EXPECT_EQ(chapter("kjv", 1, 1),
              "1 In the beginning God created.\n2 And the earth was 'void' and dark.\n3\n"
              "4 \xB6 And God saw the light.\0"s);
    // The psalm's title is canonical text and stays in verse 1, unlike the note in Genesis 1:1.
    EXPECT_EQ(chapter("kjv", 19, 3), "1 A Psalm of David. LORD, how are they increased!\0"s);
    // The divine name in capitals also inside supplied words; the ligature two letters.
    EXPECT_EQ(chapter("kjv", 4, 23), "1\n2 while I meet the LORD yonder, Caesar.\0"s);
    // A title kept as verse 0 begins verse 1; the em dash becomes two hyphens.
    EXPECT_EQ(chapter("darby", 19, 3),
              "1 A Psalm of David, when he fled. Jehovah, how many!\n2 Many say--of my soul.\0"s);
    // The conf files of this library have no Description line, so these names cannot come from the
    // modules.
    EXPECT_THAT(testdata::readLines(file("kjv.nam")), ElementsAre("Authorized Version"));
    EXPECT_THAT(testdata::readLines(file("darby.nam")), ElementsAre("1890 Darby Translation"));
    // The list of book names is complete even for a version that holds the New Testament alone.
    EXPECT_EQ(testdata::readLines(file("weymouth.bnm")).size(), 66u);
}

TEST_F(SwordModules, WordIndexHoldsTheTextWordsOnly) {
    auto words = keysOf(file("kjv.wnx"));
    // HIDDEN, from the note, is missing. VOID and DARK are whole words because the quotes are
    // dropped and the line break separates words.
    EXPECT_THAT(words,
                ElementsAre("A", "AND", "ARE", "BEGINNING", "CAESAR", "CREATED", "DARK", "DAVID",
                            "EARTH", "GOD", "HOW", "I", "IN", "INCREASED", "LIGHT", "LORD", "MEET",
                            "OF", "PSALM", "SAW", "THE", "THEY", "VOID", "WAS", "WHILE", "YONDER"));
    auto keys = testdata::readKeys(file("kjv.wnx"));
    std::string wlc = testdata::readFile(file("kjv.wlc"));
    // The loop checks nothing when the word is absent; the full list above is what shows that GOD
    // is there.
    for (const auto& k : keys) {
        if (k.key == "GOD") {
            EXPECT_THAT(testdata::readWordList(wlc, k.value).refs,
                        ElementsAre(ref(1, 1, 1), ref(1, 1, 4)));
        }
    }
}

TEST_F(SwordModules, NewTestamentStartsAtMatthew) {
    // Books keep their number in the whole Bible, so Matthew is 40 though no book comes before it
    // here.
    EXPECT_THAT(keysOf(file("weymouth.vnx")), ElementsAre(key(40, 1, 1), key(66, 22, 21)));
    std::string revelation = chapter("weymouth", 66, 22);
    // Verse 1 has no text, so its number is followed directly by the line break, without a blank.
    EXPECT_EQ(revelation.substr(0, 3), "1\n2");
    // The 26 bytes are the 25 characters of the last line and the closing NUL.
    EXPECT_EQ(revelation.substr(revelation.size() - 26), "21 The grace be with all.\0"s);
}

TEST_F(SwordModules, CommentaryIsFreeTextWithoutWordIndex) {
    // The third byte is 255 although the entries reach only verse 3: a commentary chapter is not
    // made of numbered verse lines.
    EXPECT_THAT(keysOf(file("mhenry.vnx")), ElementsAre(key(1, 1, 255)));
    // The entry for verses 1-2 appears once although both verses lead to it.
    EXPECT_EQ(chapter("mhenry", 1, 1), "Verses 1-2\nThe first verse.\nVerses 3-5\nLight.\0"s);
    // The index files must be absent altogether, not just empty.
    EXPECT_FALSE(testdata::fileExists(file("mhenry.wnx")));
    EXPECT_FALSE(testdata::fileExists(file("mhenry.wlc")));
    EXPECT_THAT(testdata::readLines(file("mhenry.nam")),
                ElementsAre("Matthew Henry's Concise Commentary"));
}

TEST_F(SwordModules, TopicsListTheirVersesWithBooksFromZero) {
    // The names have one line more than the .tnx has keys, because " All Topics" comes first.
    // WISDOM OF SOLOMON is gone, as its only reference is to a book beyond the 66.
    EXPECT_THAT(testdata::readLines(file("velumi.tnm")),
                ElementsAre(" All Topics", "Abba", "Grace"));
    auto keys = testdata::readKeys(file("velumi.tnx"));
    ASSERT_EQ(keys.size(), 2u);
    std::string tlc = testdata::readFile(file("velumi.tlc"));
    auto abba = testdata::readTopicList(tlc, keys[0].value);
    EXPECT_EQ(abba.count, 25);  // the whole chapter Jude 1
    // Topic lists count books from 0, unlike the word index: Jude, book 65, is 64 here.
    EXPECT_EQ(abba.refs.front(), ref(64, 1, 1));
    EXPECT_EQ(keys[1].key, "GRACE");
    // The entry names Ephesians first and twice. The list is in Bible order without repeats, the
    // range Genesis 1:1-3 is spread into three verses, and the pointer to ABBA adds none.
    EXPECT_THAT(
        testdata::readTopicList(tlc, keys[1].value).refs,
        ElementsAre(ref(0, 1, 1), ref(0, 1, 2), ref(0, 1, 3), ref(44, 3, 24), ref(48, 2, 8)));
}

TEST_F(SwordModules, DictionaryEntriesInReadableCase) {
    auto keys = testdata::readKeys(file("eastons.dnx"));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "ABRAHAM");
    // The key loses the comma but keeps the apostrophe; the entry's heading below keeps both.
    EXPECT_EQ(keys[2].key, "TEMPLE SOLOMON'S");
    std::string dic = file("eastons.dic");
    EXPECT_EQ(testdata::expandAt(dic, keys[0].value), "Abraham\nFather of a multitude.\0"s);
    // HAIL! loses its mark in the key and so meets HAIL. The two texts are joined under one
    // heading, in source order.
    EXPECT_EQ(testdata::expandAt(dic, keys[1].value), "Hail\nFrozen rain.\nA greeting.\0"s);
    EXPECT_EQ(testdata::expandAt(dic, keys[2].value),
              "Temple, Solomon's\nBuilt \"with all his might\" on Moriah.\0"s);
}

TEST_F(SwordModules, ExitCodes) {
    TempDir out;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;  // on stderr
    };
    // The same missing module that a full run passes over gives ExitMissing when --only names it.
    // An unknown name in the list is a bad argument instead, even beside a known one.
    const Case cases[] = {
        {{"--out", out.path(), "--sword-path", tree_->path(), "--only", "kjv,youngs"},
         mkdata::ExitMissing,
         "youngs: module YLT not found"},
        {{"--out", out.path(), "--sword-path", tree_->path(), "--only", "eastons"},
         mkdata::ExitBuilt,
         ""},
        {{"--sword-path", tree_->path()}, mkdata::ExitBadArguments, "--out DIR is required"},
        {{"--out", out.path(), "--only", "kjv,nrsv"},
         mkdata::ExitBadArguments,
         "unknown name \"nrsv\""},
        {{"--out", out.path(), "--verbose"},
         mkdata::ExitBadArguments,
         "unknown argument \"--verbose\""},
        {{"--out"}, mkdata::ExitBadArguments, "--out needs a value"},
        {{"--help"}, mkdata::ExitBuilt, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream stdOut, stdErr;
        // The last argument tells the cases apart in a failure message, so a case needs at least
        // one argument.
        EXPECT_EQ(mkdata::run(c.args, stdOut, stdErr), c.exitCode) << c.args.back();
        EXPECT_THAT(stdErr.str(), HasSubstr(c.message));
    }
    // --only kjv,youngs still built kjv.
    EXPECT_TRUE(testdata::fileExists(out.file("kjv.ref")));
}

TEST_F(SwordModules, TreesOnTheCommandLineComeFirst) {
    // Three trees, each with a Darby of its own text.
    TempDir first, second, env;
    std::string texts[] = {"first", "second", "environment"};
    // Taking these addresses relies on path() returning a reference; the pointers hold as long as
    // the three directories above.
    const std::string* roots[] = {&first.path(), &second.path(), &env.path()};
    for (int i = 0; i < 3; ++i) {
        // The module struct keeps only a pointer to this text, so the string must live until
        // buildModule has returned.
        std::string imp = "$$$Gen.1.1\nThe " + texts[i] + " tree.\n";
        Module darby{
            "Darby",    "imp2vs", "", "texts/rawtext/darby/", "ModDrv=RawText\nSourceType=Plain\n",
            imp.c_str()};
        ASSERT_EQ(buildModule(*roots[i], darby), "");
    }
    setenv("SWORD_PATH", env.path().c_str(), 1);
    struct Case {
        std::vector<std::string> paths;
        std::string text;
    };
    // The first two cases give the same trees in opposite order, so it is the position that
    // decides. The last two show that SWORD_PATH is used when the command line supplies no Darby.
    const Case cases[] = {
        {{first.path(), second.path()}, "first"},
        {{second.path(), first.path()}, "second"},
        {{home_->path()}, "environment"},  // a tree without modules is passed over
        {{}, "environment"},
    };
    for (const Case& c : cases) {
        TempDir out;
        std::vector<std::string> args = {"--out", out.path(), "--only", "darby"};
        for (const std::string& path : c.paths) {
            // The option is repeated, once for each tree, and the order of paths is kept.
            args.insert(args.end(), {"--sword-path", path});
        }
        std::ostringstream stdOut, stdErr;
        ASSERT_EQ(mkdata::run(args, stdOut, stdErr), mkdata::ExitBuilt) << stdErr.str();
        auto keys = testdata::readKeys(out.file("darby.vnx"));
        // Must hold before keys[0] is read; the one key is Genesis 1.
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(testdata::expandAt(out.file("darby.ref"), keys[0].value),
                  "1 The " + c.text + " tree.\0"s);
    }
    // The variable belongs to the whole process, so it is pointed back at the shared tree for
    // tests that run after this one.
    setenv("SWORD_PATH", tree_->path().c_str(), 1);
}

}  // namespace
