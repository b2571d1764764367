// Dictionary lookups: the normalised word finds exactly its entry.

#include <gtest/gtest.h>

#include <cstdio>

#include "common/keyed_file.h"
#include "common/lzw.h"
#include "common/program_path.h"
#include "store/bible_dictionary.h"
#include "store/damaged_files.h"
#include "tests/store/store_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// Tests rebuild or damage the files behind base(), a path without extension: ".dnx" is the index
// and ".dic" holds the entries.
class DictionaryTest : public storetest::StoreTest {
  protected:
    std::string base() const { return dataPath("eastons"); }
};

const char* const AbrahamEntry =
    "Abraham\nfather of a multitude, the son of Terah.\nHe was born in Ur of the Chaldees.";

TEST_F(DictionaryTest, WordsFindTheirEntryAfterNormalising) {
    BibleDictionary dic(base());
    ASSERT_TRUE(dic.isOpen());
    struct Case {
        const char* word;
        const char* entry;
    };
    // Matching is exact once normalised: case, outer blanks, braces, brackets and the comma make
    // no difference, but a beginning ("Abra") or a longer form ("Abrahams") finds nothing. A word
    // of punctuation alone acts like an empty one.
    const Case cases[] = {
        {"abraham", AbrahamEntry},
        {"Abraham", AbrahamEntry},
        {" Abraham. ", AbrahamEntry},
        {"{Abraham}", AbrahamEntry},
        {"[ABRAHAM]", AbrahamEntry},
        {"Abram", "Abram\nexalted father, the original name of Abraham."},
        {"temple solomon's", "Temple, Solomon's\nthe house of the Lord on Mount Moriah."},
        {"Abra", ""},
        {"Abrahams", ""},
        {"", ""},
        {" .,; ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dic.lookup(c.word), c.entry) << '"' << c.word << '"';
    }
}

TEST_F(DictionaryTest, NormalizeEntry) {
    EXPECT_EQ(BibleDictionary::normalizeEntry(" {Abraham}. "), "ABRAHAM");
    EXPECT_EQ(BibleDictionary::normalizeEntry("Temple, Solomon's"), "TEMPLE SOLOMON'S");
    EXPECT_EQ(BibleDictionary::normalizeEntry("Beth-el"), "BETH-EL");
    // The first 30 characters count.
    EXPECT_EQ(BibleDictionary::normalizeEntry(std::string(29, 'a') + "bcd"),
              std::string(29, 'A') + "B");
}

TEST_F(DictionaryTest, LongWordIsLookedUpByItsFirstThirtyCharacters) {
    // "Abraham" has 7 letters, so 23 blanks fill the 30 characters that count. "and Isaac" falls
    // behind them, and the blanks left at the end do not hinder the match.
    std::string word = "Abraham" + std::string(23, ' ') + "and Isaac";
    BibleDictionary dic(base());
    EXPECT_EQ(dic.lookup(word), AbrahamEntry);
}

TEST_F(DictionaryTest, MissingFilesMakeTheDictionaryUnavailable) {
    EXPECT_TRUE(BibleDictionary::dictionaryExists("eastons"));
    EXPECT_FALSE(BibleDictionary::dictionaryExists("smith"));
    // The index goes first, while the entries are still there, to show that either file's absence
    // alone keeps lookups empty.
    std::remove(dataPath("eastons.dnx").c_str());
    BibleDictionary noIndex(base());
    EXPECT_FALSE(noIndex.isOpen());
    EXPECT_EQ(noIndex.lookup("Abraham"), "");
    std::remove(dataPath("eastons.dic").c_str());
    EXPECT_FALSE(BibleDictionary::dictionaryExists("eastons"));
    BibleDictionary none(base());
    EXPECT_FALSE(none.isOpen());
    EXPECT_EQ(none.lookup("Abraham"), "");
}

}  // namespace

namespace {

TEST_F(DictionaryTest, OverlongEntryIsDamaged) {
    KfHandle h = KfClosed;
    ASSERT_EQ(kfOpen(h, base() + ".dnx", KfReadOnly), 0);
    std::string key = "ABRAHAM";
    std::uint32_t at = 0;
    // The search sets at to the place in the .dic file where Abraham's compressed entry begins.
    ASSERT_EQ(kfFind(h, key, at, KfFindAtLeast), 0);
    kfClose(h);
    // 70000 equal letters compress to a short stream, so the excess shows only while the entry is
    // being expanded.
    std::string huge(70000, 'a');
    std::string stream;
    MemorySource source(huge.data(), huge.size());
    StringSink sink(stream);
    lzwCompress(source, sink);
    std::string dic = storetest::readFile(base() + ".dic");
    // Everything before the entry is kept, so the offset in the unchanged index now leads to the
    // oversized stream. The entries that followed it are gone.
    storetest::writeFile(base() + ".dic", dic.substr(0, at) + stream);

    // Starts a new action first, so the damage reported below can only come from this lookup.
    beginDamageAction();
    MessageRecorder recorder;
    BibleDictionary dictionary(base());
    EXPECT_EQ(dictionary.lookup("Abraham"), "");
    EXPECT_TRUE(damageMetInThisAction());
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.last().text,
              base() + ".dic is damaged: the entry ABRAHAM cannot be expanded");
}

}  // namespace
