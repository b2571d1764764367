// velumi-mkdata --module and --list on SWORD Bibles made inside the test with
// imp2vs and osis2mod: markup of every kind gone from text and index, texts
// beyond Latin-1 kept and reported or refused whole, the base name rules,
// books beyond the 66 and book names in the module's language.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/tools/data_files.h"
#include "common/text_map.h"
#include "tests/tools/sword_fixture.h"
#include "tools/mkdata.h"

namespace {

using testdata::ref;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using namespace std::string_literals;

// The shared GBF fixture, known to SWORD as GbfTest and built from here into the data files named
// gbftest.
const testdata::SwordModule& Gbf = testdata::GbfTestModule;

// ThML with Strong's numbers as sync marks, a note and a scripture reference.
const testdata::SwordModule Thml{
    "ThmlTest",
    "imp2vs",
    "",
    "texts/rawtext/thmltest/",
    "ModDrv=RawText\nSourceType=ThML\nDescription=ThML Test Bible\nLang=en\n",
    "$$$Gen.1.1\nIn the beginning<sync type=\"Strongs\" value=\"H07225\" /> God<note "
    "place=\"foot\">Elohim</note> created<sync type=\"morph\" value=\"8804\" /> the "
    "heaven.<scripRef passage=\"John 1:1\">John 1:1</scripRef>\n"};

// Latin letters that Latin-1 lacks in three of four verses, and one Hebrew
// letter among them.
const testdata::SwordModule Polish{
    "Polski",
    "osis2mod",
    "-z z",
    "texts/ztext/polski/",
    "ModDrv=zText\nCompressType=ZIP\nBlockType=BOOK\nSourceType=OSIS\nLang=en\n"
    "Description=Polish Test Bible\n",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\"><osisText "
    "osisIDWork=\"Polski\" osisRefWork=\"bible\" xml:lang=\"pl\"><header><work "
    "osisWork=\"Polski\"/></header>\n"
    "<div type=\"book\" osisID=\"Gen\"><chapter osisID=\"Gen.1\">\n"
    "<verse osisID=\"Gen.1.1\">Na pocz\u0105tku stworzy\u0142 B\u00f3g niebo.</verse>\n"
    "<verse osisID=\"Gen.1.2\">A ziemia by\u0142a pusta.</verse>\n"
    "<verse osisID=\"Gen.1.3\">I rzekl B\u00f3g.</verse>\n"
    "</chapter></div><div type=\"book\" osisID=\"Ps\"><chapter osisID=\"Ps.119\">\n"
    "<verse osisID=\"Ps.119.1\">\u05d0 Blogoslawieni.</verse>\n"
    "</chapter></div></osisText></osis>\n"};

// Its one verse is Greek but for the last word, so dropping letters would leave almost nothing of
// it. It stands against the Polish module, where a single Hebrew letter is dropped and the build
// goes on.
const testdata::SwordModule Greek{
    "GrkTest",
    "osis2mod",
    "-z z",
    "texts/ztext/grktest/",
    "ModDrv=zText\nCompressType=ZIP\nBlockType=BOOK\nSourceType=OSIS\nLang=grc\n"
    "Description=Greek Test New Testament\n",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\"><osisText "
    "osisIDWork=\"GrkTest\" osisRefWork=\"bible\" xml:lang=\"grc\"><header><work "
    "osisWork=\"GrkTest\"/></header>\n"
    "<div type=\"book\" osisID=\"Matt\"><chapter osisID=\"Matt.1\">\n"
    "<verse osisID=\"Matt.1.1\">\u0392\u03af\u03b2\u03bb\u03bf\u03c2 <w "
    "lemma=\"strong:G1078\">\u03b3\u03b5\u03bd\u03ad\u03c3\u03b5\u03c9\u03c2</w> Jesus.</verse>\n"
    "</chapter></div></osisText></osis>\n"};

// Spanish, whose book names SWORD's locale gives, with the divine name in
// capitals and in small letters.
const testdata::SwordModule Spanish{
    "Espanol",
    "imp2vs",
    "",
    "texts/rawtext/espanol/",
    "ModDrv=RawText\nSourceType=Plain\nLang=es\nDescription=Biblia de Prueba\n",
    "$$$Gen.1.1\nEn el principio cri\u00f3 Dios los cielos y la tierra.\n"
    "$$$Gen.2.4\nel d\u00eda que JEHOV\u00c1 Dios hizo la tierra, dijo el SE\u00d1OR.\n"
    "$$$John.3.16\nPorque de tal manera am\u00f3 Dios al mundo, dijo el Se\u00f1or.\n"};

// A deuterocanon in a versification that holds one.
const testdata::SwordModule Deutero{
    "Deutero",
    "imp2vs",
    "-v NRSVA",
    "texts/rawtext/deutero/",
    "ModDrv=RawText\nSourceType=Plain\nVersification=NRSVA\nDescription=With Apocrypha\n",
    "$$$Gen.1.1\nIn the beginning.\n$$$Tob.1.1\nThe book of Tobit.\n"
    "$$$Sir.1.1\nAll wisdom.\n$$$Matt.1.1\nThe book.\n"};

// Latin-1 texts, as many older modules are: RawText with OSIS markup and with
// GBF markup (both Encoding=Latin-1), and one whose conf has no Encoding line,
// which SWORD reads as Latin-1 too. The bytes below are Latin-1.
#define LATIN1_VERSES(markupA, markupB)                                                    \
    "$$$Gen.1.1\nCaf\xE9 na\xEFve " markupA " vu, \xE0 la fa\xE7on \xABNo\xEBl\xBB." markupB \
    "\n$$$Gen.1.2\nSe\xF1or Dieu \xB6 \xC9" "den.\n"
// The macro puts markup around one word of a text shared by three modules, so all three must give
// the same plain verses. Its literal is split after \xC9 because a hex escape takes in all hex
// digits that follow, and the d and e of "den" are such digits.
const testdata::SwordModule Latin1Osis{
    "Latin1Osis", "imp2vs", "", "texts/rawtext/latin1osis/",
    "ModDrv=RawText\nSourceType=OSIS\nEncoding=Latin-1\nLang=fr\nDescription=Latin-1 OSIS\n",
    LATIN1_VERSES("<transChange type=\"added\">d\xE9j\xE0</transChange>", "")};
const testdata::SwordModule Latin1Gbf{
    "Latin1Gbf", "imp2vs", "", "texts/rawtext/latin1gbf/",
    "ModDrv=RawText\nSourceType=GBF\nEncoding=Latin-1\nLang=fr\nDescription=Latin-1 GBF\n",
    LATIN1_VERSES("<FI>d\xE9j\xE0<Fi>", "<CM>")};
// "Encoding" appears in the description only, so the fixture adds no line.
const testdata::SwordModule Latin1Plain{
    "Latin1Plain", "imp2vs", "", "texts/rawtext/latin1plain/",
    "ModDrv=RawText\nLang=fr\nDescription=Latin-1, no Encoding line\n",
    LATIN1_VERSES("d\xE9j\xE0", "")};
#undef LATIN1_VERSES

// Control characters raw and as entities in the text, and in the description:
// an ESC that would clear the screen or set the terminal's title, a BEL, a
// tab, and U+202E, which turns the direction of what follows.
const testdata::SwordModule Controls{
    "Controls", "imp2vs", "", "texts/rawtext/controls/",
    "ModDrv=RawText\nSourceType=OSIS\nLang=en\n"
    "Description=Control\x1B[2J Bible \xE2\x80\xAE" "desrever\n",
    "$$$Gen.1.1\nIn the \x1B[2Jbeginning&#27;]0;owned&#7; God.\n"
    "$$$Gen.1.2\nAnd\tthe earth.\n"};

// A speaker's name inside the verse, as the World English Bible marks its Song
// of Songs, and a canonical Psalm title, which stays.
const testdata::SwordModule Speakers{
    "Speakers", "imp2vs", "", "texts/rawtext/speakers/",
    "ModDrv=RawText\nSourceType=OSIS\nLang=en\nDescription=Speakers\n",
    "$$$Song.1.8\n<speaker>Lover</speaker> <l level=\"1\"/>If you don't know, follow the sheep.\n"
    "$$$Ps.3.1\n<title canonical=\"true\" type=\"psalm\">A Psalm of David.</title> LORD, how "
    "are they increased.\n"};

// A verse that is only a note never closed, one cut short by such a note, and a
// chapter longer than a chapter's 65000 bytes.
std::string longChapter() {
    // The third verse is whole, to show that the open notes before it end with their own verses
    // and swallow nothing further on.
    std::string imp = "$$$Gen.1.1\n<note>never closed\n$$$Gen.1.2\nAnd the earth <note>was "
                      "without form\n$$$Gen.1.3\nAnd God said.\n";
    // Each verse is 409 bytes long: 8 for "Blessed ", 400 letters and a full stop. 176 of them
    // make 71984 bytes, past the 65000 even before verse numbers are added, so the last verses
    // cannot fit.
    for (int v = 1; v <= 176; ++v) {
        imp += "$$$Ps.119." + std::to_string(v) + "\nBlessed " + std::string(400, 'a') + ".\n";
    }
    return imp;
}
// Must stay above Losses, which takes its text from this string's c_str(). Globals of one file are
// initialized in the order they are written, so the other way round Losses would read a string not
// yet built.
const std::string LossesSource = longChapter();
const testdata::SwordModule Losses{
    "Losses", "imp2vs", "", "texts/rawtext/losses/",
    "ModDrv=RawText\nSourceType=OSIS\nLang=en\nDescription=Losses\n", LossesSource.c_str()};

// The name has 14 characters where a base name may have 8, so it cannot be used without --as. The
// Abbreviation line is what the error message's suggestion is made from.
const testdata::SwordModule LongName{
    "LongModuleName",
    "imp2vs",
    "",
    "texts/rawtext/longname/",
    "ModDrv=RawText\nSourceType=Plain\nAbbreviation=LMN\nDescription=Long\n",
    "$$$Gen.1.1\nIn the beginning.\n"};

// Builds all the SWORD modules once for the whole suite, in a tree the tests share and only read.
// Each test then runs velumi-mkdata into an output directory of its own, and the helpers read the
// finished data files back by chapter or by word.
class AddedVersions : public testing::Test {
  protected:
    // The environment is set before any module is built and stays set for the suite. HOME points
    // to an empty directory, so modules in the user's own home are not found, and SWORD_PATH lets
    // diatheke, started later as a child process, find the test's tree.
    static void SetUpTestSuite() {
        tree_ = new TempDir;
        home_ = new TempDir;
        setenv("HOME", home_->path().c_str(), 1);
        setenv("SWORD_PATH", tree_->path().c_str(), 1);
        // A module has to be in this list to exist for the tests. Building stops at the first
        // failure, whose message is kept for SetUp.
        for (const auto* m : {&Gbf, &Thml, &Polish, &Greek, &Spanish, &Deutero, &LongName,
                              &Latin1Osis, &Latin1Gbf, &Latin1Plain, &Controls, &Speakers,
                              &Losses}) {
            setupError_ = testdata::buildSwordModule(tree_->path(), *m);
            if (!setupError_.empty()) {
                return;
            }
        }
    }

    // The pointers start as null, so deleting them is fine even if the setup never got to create
    // them.
    static void TearDownTestSuite() {
        delete tree_;
        delete home_;
    }

    // A failed build of the modules fails each test here, with the reason, before its body runs.
    void SetUp() override { ASSERT_TRUE(setupError_.empty()) << setupError_; }

    // velumi-mkdata with args, then --sword-path of the test's tree.
    int mkdata(std::vector<std::string> args) {
        // Returns the exit code and replaces out_ and err_, so both hold the output of the latest
        // run only.
        args.insert(args.end(), {"--sword-path", tree_->path()});
        std::ostringstream o, e;
        int code = mkdata::run(args, o, e);
        out_ = o.str();
        err_ = e.str();
        return code;
    }

    // Builds one module into this test's directory. Further options such as --as go in after the
    // module's name.
    int add(const std::string& module, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--out", dir_.path(), "--module", module};
        args.insert(args.end(), more.begin(), more.end());
        return mkdata(args);
    }

    // Finds a chapter through the index and expands it from the text file. The first two bytes of
    // a .vnx key are the book and the chapter, and the key's value says where in the .ref file the
    // chapter starts. John 3, for instance, is book 43, chapter 3.
    std::string chapter(const std::string& version, int book, int chapter) {
        for (const auto& k : testdata::readKeys(dir_.file(version + ".vnx"))) {
            if (k.key[0] == book && k.key[1] == chapter) {
                return testdata::expandAt(dir_.file(version + ".ref"), k.value);
            }
        }
        // A text no chapter can have, so a missing chapter fails the comparison and is easy to
        // tell from an empty one.
        return "(no chapter)";
    }

    // The keys come in the order the index file holds them, so a test using ElementsAre checks
    // their sorting as well.
    std::vector<std::string> words(const std::string& version) {
        std::vector<std::string> keys;
        for (const auto& k : testdata::readKeys(dir_.file(version + ".wnx"))) {
            keys.push_back(k.key);
        }
        return keys;
    }

    // Looks a word up as the index spells it, in capitals, and follows its value into the .wlc
    // file for the verses. A word that is not indexed gives an empty list.
    RefList versesOf(const std::string& version, const std::string& word) {
        const std::string wlc = testdata::readFile(dir_.file(version + ".wlc"));
        for (const auto& k : testdata::readKeys(dir_.file(version + ".wnx"))) {
            if (k.key == word) {
                return testdata::readWordList(wlc, k.value).refs;
            }
        }
        return {};
    }

    TempDir dir_;
    std::string out_, err_;
    // Static, because the tree is shared, while the members above are made anew for each test.
    static inline TempDir* tree_ = nullptr;
    static inline TempDir* home_ = nullptr;
    static inline std::string setupError_;
};

TEST_F(AddedVersions, GbfStrongsNumbersAndNotesReachNeitherTextNorIndex) {
    ASSERT_EQ(add("GbfTest"), mkdata::ExitBuilt) << err_;
    // A chapter ends in a zero byte. The s suffix keeps that byte in the expected string, where a
    // plain literal would be cut off at it.
    EXPECT_EQ(chapter("gbftest", 1, 1),
              "1 In the beginning God created the heaven and the earth.\n"
              "2 And the earth was without form.\0"s);
    // What follows the last newline is the chapter's last verse, so the lines before verse 16 need
    // not be spelled out.
    EXPECT_EQ(chapter("gbftest", 43, 3).substr(chapter("gbftest", 43, 3).rfind('\n') + 1),
              "16 For God so loved the world.\0"s);
    // The full list of words, so any Strong's number or word of a note that got into the index
    // would show up as an extra key.
    EXPECT_THAT(words("gbftest"),
                ElementsAre("AND", "BEGINNING", "CREATED", "EARTH", "FOR", "FORM", "GOD", "HEAVEN",
                            "IN", "LOVED", "SO", "THE", "WAS", "WITHOUT", "WORLD"));
    EXPECT_THAT(versesOf("gbftest", "GOD"), ElementsAre(ref(1, 1, 1), ref(43, 3, 16)));
    EXPECT_THAT(testdata::readLines(dir_.file("gbftest.nam")), ElementsAre("GBF Test Bible"));
    EXPECT_THAT(
        out_,
        HasSubstr(
            "gbftest: built: \"GBF Test Bible\" from GbfTest: 2 books, 2 chapters, 3 verses"));
}

TEST_F(AddedVersions, ThmlSyncMarksNotesAndReferencesGo) {
    ASSERT_EQ(add("ThmlTest"), mkdata::ExitBuilt) << err_;
    EXPECT_EQ(chapter("thmltest", 1, 1), "1 In the beginning God created the heaven.\0"s);
    // One word for each kind of markup: the note, the two sync marks and the scripture reference.
    // Finding any one of them fails the test.
    EXPECT_THAT(words("thmltest"),
                Not(testing::Contains(testing::AnyOf("ELOHIM", "H07225", "8804", "JOHN"))));
}

TEST_F(AddedVersions, CharactersBeyondLatin1KeepEveryVerseAndAreReported) {
    ASSERT_EQ(add("Polski"), mkdata::ExitBuilt) << err_;
    // Letters with marks Latin-1 lacks become their letters; the Hebrew
    // letter is left out; no verse is lost.
    EXPECT_EQ(chapter("polski", 1, 1),
              "1 Na poczatku stworzyl B\xF3g niebo.\n2 A ziemia byla pusta.\n"
              "3 I rzekl B\xF3g.\0"s);
    // The space after the dropped letter goes too, so the verse does not begin with two spaces
    // after its number.
    EXPECT_EQ(chapter("polski", 19, 119), "1 Blogoslawieni.\0"s);
    // Genesis 1:3 is not counted: its only accented letter is an o with an acute, which Latin-1
    // has. That leaves 1:1, 1:2 and the Psalm.
    EXPECT_THAT(out_, HasSubstr("polski: 3 verses hold characters beyond Latin-1"));
    EXPECT_THAT(out_, HasSubstr("first at Genesis 1:1, Genesis 1:2, Psalms 119:1"));
    EXPECT_THAT(out_, HasSubstr("U+0142 LATIN SMALL LETTER L WITH STROKE (2 times)"));
    EXPECT_THAT(out_, HasSubstr("U+05D0 HEBREW LETTER ALEF (1 time)"));
    EXPECT_THAT(out_, HasSubstr("2 books, 2 chapters, 4 verses"));
    EXPECT_THAT(out_, HasSubstr("3 verses with characters beyond Latin-1"));
}

// The verses of Genesis 1 as diatheke, run as a program of its own, prints them
// ("Genesis 1:1: text"), in Latin-1.
std::vector<std::string> diathekeVerses(const std::string& module) {
    // Gives an outside reading of a module to compare the built files with. If diatheke cannot be
    // run the list stays empty, and the comparison fails.
    std::vector<std::string> verses;
    const std::string command = "diatheke -b " + module + " -f plain -k Gen 1:1-2 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return verses;
    }
    // A line longer than this buffer would arrive in pieces, and only the first would carry the
    // verse's prefix. The test verses are far shorter.
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text = line;
        // The number expected next comes from the verses found so far: 1:1 at first, then 1:2. A
        // line that does not start that way, such as one naming the module, is passed over.
        const std::string prefix = "Genesis 1:" + std::to_string(verses.size() + 1) + ": ";
        if (text.rfind(prefix, 0) != 0) {
            continue;
        }
        text = text.substr(prefix.size());
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        std::string latin1;
        Latin1Refusal refusal;
        // The output is UTF-8 and is turned into Latin-1 to match the built files. Text that does
        // not fit is kept with a mark in front, so it cannot equal an expected verse and the
        // failure shows what was printed.
        verses.push_back(latin1FromUtf8(text, latin1, refusal) ? latin1 : "(not Latin-1) " + text);
    }
    ::pclose(pipe);
    return verses;
}

TEST_F(AddedVersions, Latin1ModulesReadAsDiathekePrintsThem) {
    const std::vector<std::string> expected = {
        "Caf\xE9 na\xEFve d\xE9j\xE0 vu, \xE0 la fa\xE7on \xABNo\xEBl\xBB.",
        "Se\xF1or Dieu \xB6 \xC9" "den."};
    for (const char* module : {"Latin1Osis", "Latin1Gbf", "Latin1Plain"}) {
        SCOPED_TRACE(module);
        std::string base = module;
        for (char& c : base) {
            // tolower is defined only for values an unsigned char can hold, hence the casts.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // The names are cut to the 8 characters a base name may have. They stay different from
        // each other: latin1os, latin1gb and latin1pl.
        ASSERT_EQ(add(module, {"--as", base.substr(0, 8)}), mkdata::ExitBuilt) << err_;
        EXPECT_EQ(diathekeVerses(module), expected);
        // The closing zero byte is added as a string of length one, since adding the literal "\0"
        // would add nothing.
        EXPECT_EQ(chapter(base.substr(0, 8), 1, 1),
                  "1 " + expected[0] + "\n2 " + expected[1] + std::string(1, '\0'));
        // Read once, not twice: nothing beyond Latin-1 to report, and the
        // accented word is found.
        EXPECT_THAT(out_, Not(HasSubstr("beyond Latin-1")));
        // The index writes words in capitals, accented letters included, so the small \xE9 of the
        // text is looked up as \xC9.
        EXPECT_THAT(versesOf(base.substr(0, 8), "CAF\xC9"), ElementsAre(ref(1, 1, 1)));
    }
}

TEST_F(AddedVersions, ControlCharactersReachNoFileAndNoListAndAreReported) {
    ASSERT_EQ(add("Controls"), mkdata::ExitBuilt) << err_;
    // Only the control characters go. The printable rest of each sequence, [2J and ]0;owned, stays
    // as harmless text, and the tab between two words becomes a space.
    EXPECT_EQ(chapter("controls", 1, 1),
              "1 In the [2Jbeginning]0;owned God.\n2 And the earth.\0"s);
    EXPECT_THAT(testdata::readLines(dir_.file("controls.nam")),
                ElementsAre("Control[2J Bible desrever"));
    // The escape is counted twice because it stands once as a raw byte and once as the entity
    // &#27;. The tab of verse 2 is not counted as left out, so only one verse is reported.
    EXPECT_THAT(out_, HasSubstr("controls: control characters left out of 1 verse, first at "
                                "Genesis 1:1: U+001B (2 times), U+0007 (1 time)"));
    EXPECT_THAT(out_, HasSubstr("controls: control characters left out of 1 text: the name"));
    // --list shows the description with the characters escaped.
    ASSERT_EQ(mkdata({"--list"}), mkdata::ExitBuilt) << err_;
    // The list keeps the description whole but writes such characters as escapes, unlike the .nam
    // file, where they are removed. The two checks that follow make sure the raw bytes are not
    // printed as well.
    EXPECT_THAT(out_, HasSubstr("Control\\x1B[2J Bible \\u{202E}desrever"));
    EXPECT_EQ(out_.find('\x1B'), std::string::npos);
    EXPECT_EQ(out_.find("\xE2\x80\xAE"), std::string::npos);
}

TEST_F(AddedVersions, SpeakersAreNoVerseTextButCanonicalTitlesAre) {
    ASSERT_EQ(add("Speakers"), mkdata::ExitBuilt) << err_;
    // Song of Songs is book 22. Verse 8 is the last one the module has there, so it is the text
    // after the last newline.
    const std::string song = chapter("speakers", 22, 1);
    EXPECT_EQ(song.substr(song.rfind('\n') + 1), "8 If you don't know, follow the sheep.\0"s);
    // The speaker must be missing from the index too, or a search would lead to a word the verse
    // does not show.
    EXPECT_THAT(words("speakers"), Not(testing::Contains("LOVER")));
    EXPECT_EQ(chapter("speakers", 19, 3), "1 A Psalm of David. LORD, how are they increased.\0"s);
}

TEST_F(AddedVersions, EveryVerseLeftOutOrCutIsNamedAndTheBuildSaysSo) {
    // The status of a build that could not build everything (1), after every
    // such verse is named.
    EXPECT_EQ(add("Losses"), mkdata::ExitMissing) << err_;
    EXPECT_THAT(err_, HasSubstr("losses: "));
    // The first verse is lost whole and named bare. The second keeps the words before its note, so
    // it is named with the reason it was cut.
    EXPECT_THAT(err_, HasSubstr(" Genesis 1:1, Genesis 1:2 (cut at a note never closed), "));
    const std::string psalm = chapter("losses", 19, 119);
    // Verses are parted by newlines and the last has none after it, so the number that fitted is
    // one more than the newlines.
    const int kept = static_cast<int>(std::count(psalm.begin(), psalm.end(), '\n')) + 1;
    // If the whole Psalm had fitted, the loop below would check nothing and the test would prove
    // nothing.
    ASSERT_LT(kept, 176);
    for (int v = kept + 1; v <= 176; ++v) {
        EXPECT_THAT(err_, HasSubstr("Psalms 119:" + std::to_string(v)));
    }
    // The last verse that fitted must not be named. The comma keeps its number from matching the
    // start of a longer one, as 119:15 would match in 119:150.
    EXPECT_THAT(err_, Not(HasSubstr("Psalms 119:" + std::to_string(kept) + ",")));
    // The two verses of Genesis and those of the Psalm that did not fit. Had 150 fitted, the
    // message would say 2 + 176 - 150 = 28.
    EXPECT_THAT(err_, HasSubstr(std::to_string(2 + 176 - kept) + " verses of the module left out "
                                "or cut"));
    // What could be built is there.
    EXPECT_EQ(chapter("losses", 1, 1), "1\n2 And the earth\n3 And God said.\0"s);
}

TEST_F(AddedVersions, AGreekTextIsRefusedWithNothingWritten) {
    EXPECT_EQ(add("GrkTest"), mkdata::ExitRefused);
    EXPECT_THAT(err_, AllOf(HasSubstr("grktest: the text of GrkTest is written in Greek letters"),
                            HasSubstr("first at Matthew 1:1"), HasSubstr("nothing written")));
    // The refusal must come before any file is made, so not even part of a version may be left in
    // the directory.
    EXPECT_THAT(testdata::listDir(dir_.path()), IsEmpty());
}

TEST_F(AddedVersions, BookNamesInTheModulesLanguage) {
    ASSERT_EQ(add("Espanol", {"--as", "prueba"}), mkdata::ExitBuilt) << err_;
    const auto names = testdata::readLines(dir_.file("prueba.bnm"));
    // All 66 books are named, though the module has text in only two of them.
    ASSERT_EQ(names.size(), 66u);
    EXPECT_EQ(names[0], "G\xE9nesis");
    // The lines count from 0 and the books from 1, so index 18 is book 19, the Psalms, and index
    // 42 is John.
    EXPECT_EQ(names[18], "Salmos");
    EXPECT_EQ(names[42], "Juan");
    EXPECT_EQ(names[65], "Apocalipsis");
    EXPECT_THAT(out_, HasSubstr("book names in the module's language from SWORD's locale es"));
    // The letters beyond ASCII are upper-cased in the index as ASCII ones are:
    // "SEÑOR" and "Señor" are one word.
    EXPECT_THAT(versesOf("prueba", "SE\xD1OR"), ElementsAre(ref(1, 2, 4), ref(43, 3, 16)));
    EXPECT_THAT(versesOf("prueba", "JEHOV\xC1"), ElementsAre(ref(1, 2, 4)));
    // The text has this word with a small accented letter only, so finding it in capitals shows
    // that the letter was changed along with the rest.
    EXPECT_THAT(versesOf("prueba", "CRI\xD3"), ElementsAre(ref(1, 1, 1)));
}

TEST_F(AddedVersions, BooksBeyondTheSixtySixAreLeftOutAndNamed) {
    ASSERT_EQ(add("Deutero"), mkdata::ExitBuilt) << err_;
    // The names follow the order of the module's books, and leaving them out does not make the
    // build fail.
    EXPECT_THAT(out_, HasSubstr("books beyond the 66 of the data format left out: Tobit, Sirach"));
    // The source has four books with one verse each. Tobit and Sirach are not in the count, and
    // Matthew after them still is.
    EXPECT_THAT(out_, HasSubstr("2 books, 2 chapters, 2 verses"));
}

TEST_F(AddedVersions, BaseNames) {
    struct Case {
        std::string module;
        std::vector<std::string> more;
        int exitCode;
        std::string message;  // on stderr, or the built files' base name
    };
    // Without --as the long name is refused with a hint made from its abbreviation, and "Lmn" is
    // accepted but written in small letters. A name that is malformed or belongs to the data set
    // is a bad argument, while kjv is refused only until --replace is given.
    const Case cases[] = {
        {"LongModuleName", {}, mkdata::ExitBadArguments, "for example --as lmn"},
        {"LongModuleName", {"--as", "Lmn"}, mkdata::ExitBuilt, "lmn"},
        {"GbfTest", {"--as", "a/b"}, mkdata::ExitBadArguments, "1 to 8 letters and digits"},
        {"GbfTest", {"--as", "velumi"}, mkdata::ExitBadArguments, "files of the data set"},
        {"GbfTest", {"--as", "kjv"}, mkdata::ExitRefused, "add --replace"},
        {"GbfTest", {"--as", "kjv", "--replace"}, mkdata::ExitBuilt, "kjv"},
        {"NoSuch", {}, mkdata::ExitMissing, "module NoSuch not found"},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so an empty listing proves that this run wrote nothing.
        // It also shows that kjv is protected by its name, since no kjv files are there to be
        // overwritten.
        TempDir out;
        // The arguments are put together here because add() would write into the directory shared
        // by the whole test.
        std::vector<std::string> args = {"--out", out.path(), "--module", c.module};
        args.insert(args.end(), c.more.begin(), c.more.end());
        ASSERT_EQ(mkdata(args), c.exitCode) << c.module << " " << out_ << err_;
        if (c.exitCode == mkdata::ExitBuilt) {
            EXPECT_TRUE(testdata::fileExists(out.file(c.message + ".ref"))) << c.message;
        } else {
            EXPECT_THAT(err_, HasSubstr(c.message));
            EXPECT_THAT(testdata::listDir(out.path()), IsEmpty());
        }
    }
}

TEST_F(AddedVersions, ListNamesTheBiblesTheirLanguagesAndWhetherTheyFit) {
    // Listing ends with the status of a successful build even though one of the modules does not
    // fit.
    ASSERT_EQ(mkdata({"--list"}), mkdata::ExitBuilt) << err_;
    EXPECT_THAT(out_, HasSubstr("MODULE"));
    // The columns are matched with any number of spaces between them, so a change of their width
    // does not break the test.
    EXPECT_THAT(out_, testing::ContainsRegex("GbfTest +en +fits: GBF Test Bible"));
    EXPECT_THAT(out_, testing::ContainsRegex("GrkTest +grc +does not fit: Greek letters"));
    // The language shown is that of the module's conf, which says Lang=en, and not the pl given in
    // the text's own xml:lang. The module fits in spite of its three verses, as the build above
    // shows.
    EXPECT_THAT(
        out_, testing::ContainsRegex("Polski +en +fits; 3 verses hold characters beyond Latin-1"));
    EXPECT_THAT(out_, testing::ContainsRegex("Espanol +es +fits: Biblia de Prueba"));
}

}  // namespace
