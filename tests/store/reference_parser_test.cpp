// References as people and programs write them, read into passages of the
// open version: abbreviations, OSIS ids, books of one chapter, ranges, lists,
// and the reasons given for texts that name no reference.

#include <gtest/gtest.h>

#include <string>

#include "store/bible.h"
#include "store/reference_parser.h"
#include "tests/store/store_fixture.h"

namespace {

// Genesis 1-3, Psalms 23, John 1-4, Jude 1 (a book of one chapter), 1 John 4.
datawriter::Version parserBible() {
    datawriter::Version v;
    v.name = "refs";
    v.displayName = "References";
    v.bookNames = datawriter::standardBookNames();
    for (auto [book, chapter] : {std::pair{1, 1},
                                 {1, 2},
                                 {1, 3},
                                 {19, 23},
                                 {43, 1},
                                 {43, 2},
                                 {43, 3},
                                 {43, 4},
                                 {62, 4},
                                 {65, 1}}) {
        datawriter::Chapter c;
        c.book = book;
        c.chapter = chapter;
        c.verses.assign(25, "Text.");
        v.chapters.push_back(c);
    }
    return v;
}

std::string shown(Reference ref) {
    return std::to_string(ref.book) + " " + std::to_string(ref.chapter) + ":" +
           std::to_string(ref.verse);
}

// "43 3:16" for one verse or chapter, "43 3:16-43 3:18" for a range, "; " between.
std::string shown(const TypedPassages& passages) {
    if (!passages) {
        return "refused: " + passages.reason;
    }
    std::string text;
    for (const Passage& p : passages.passages) {
        text += (text.empty() ? "" : "; ") + shown(p.first);
        if (p.last != p.first) {
            text += "-" + shown(p.last);
        }
    }
    return text;
}

class ReferenceParserTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        writeVersion(parserBible());
    }
};

TEST_F(ReferenceParserTest, EveryWrittenFormNamesItsPassages) {
    Bible bible("refs");
    struct Case {
        const char* text;
        const char* passages;
    };
    const Case cases[] = {
        // Names, abbreviations and OSIS ids, in any case, with or without a
        // blank after a leading number.
        {"John 3:16", "43 3:16"},
        {"john 3:16", "43 3:16"},
        {"JOHN 3:16", "43 3:16"},
        {"Jn 3:16", "43 3:16"},
        {"Jhn 3:16", "43 3:16"},
        {"Joh 3:16", "43 3:16"},
        {"1 John 4:8", "62 4:8"},
        {"1John 4:8", "62 4:8"},
        {"1jn 4:8", "62 4:8"},
        {"1 Jn 4:8", "62 4:8"},
        {"I John 4:8", "62 4:8"},
        {"1Sam 1:1", "9 1:1"},
        {"1 Sam 1:1", "9 1:1"},
        {"1Sa 1:1", "9 1:1"},
        {"2Sam 1:1", "10 1:1"},
        {"II Sam 1:1", "10 1:1"},
        {"Ps 23:1", "19 23:1"},
        {"Psa 23:1", "19 23:1"},
        {"psalm 23", "19 23:0"},
        {"Song 2:1", "22 2:1"},
        {"SoS 2:1", "22 2:1"},
        {"Cant 2:1", "22 2:1"},
        {"Song of Solomon 2:1", "22 2:1"},
        {"song of songs 2:1", "22 2:1"},
        {"Gen 1:1", "1 1:1"},
        {"Gen. 1:1", "1 1:1"},
        {"Ge 1:1", "1 1:1"},
        {"Gn 1:1", "1 1:1"},
        {"Ex 1:1", "2 1:1"},
        {"Lev 1:1", "3 1:1"},
        {"Mt 1:1", "40 1:1"},
        {"Matt 1:1", "40 1:1"},
        {"Mk 1:1", "41 1:1"},
        {"Lk 1:1", "42 1:1"},
        {"Phil 1:1", "50 1:1"},
        {"Phlm 1", "57 1:0"},
        {"Rev 1:1", "66 1:1"},
        {"Revelations 1:1", "66 1:1"},
        {"Gen.1.1", "1 1:1"},
        {"John.3.16", "43 3:16"},
        {"1John.4.8", "62 4:8"},
        {"Judg.1.1", "7 1:1"},
        {"John 3.16", "43 3:16"},
        {"  John   3 : 16  ", "43 3:16"},
        {"John 3:16.", "43 3:16"},
        // A chapter alone; a book of one chapter takes a lone number as a verse.
        {"John 3", "43 3:0"},
        {"Jude 3", "65 1:3"},
        {"jude 1", "65 1:0"},
        {"Jude 1:3", "65 1:3"},
        {"Jude 3-5", "65 1:3-65 1:5"},
        {"Jude 1-3", "65 1:1-65 1:3"},
        // Ranges.
        {"John 3:16-18", "43 3:16-43 3:18"},
        {"John 3:35-4:2", "43 3:35-43 4:2"},
        {"John 3:35 - 4:2", "43 3:35-43 4:2"},
        {"John 3-4", "43 3:0-43 4:0"},
        {"John 3-4:2", "43 3:0-43 4:2"},
        {"Gen.1.1-Gen.1.3", "1 1:1-1 1:3"},
        // Lists: after a verse a number is a verse of that chapter, after a
        // chapter a chapter; after ";" it starts afresh.
        {"Gen 1:1,3", "1 1:1; 1 1:3"},
        {"Gen 1:1-3,5; John 1:1", "1 1:1-1 1:3; 1 1:5; 43 1:1"},
        {"Gen 1,3", "1 1:0; 1 3:0"},
        {"Gen 1:1, 2:3", "1 1:1; 1 2:3"},
        {"John 3:16; 4", "43 3:16; 43 4:0"},
        {"John 3:16; 4:1", "43 3:16; 43 4:1"},
        {"Gen 1:1; 1 John 4:8, 9", "1 1:1; 62 4:8; 62 4:9"},
        {"Jude 3, 5", "65 1:3; 65 1:5"},
        // A book alone is all its chapters; a range of a one-chapter book's
        // chapter, as a loop over the books writes it, is that chapter.
        {"Genesis", "1 1:0-1 3:0"},
        {"gen", "1 1:0-1 3:0"},
        {"Jude", "65 1:0"},
        {"Jude.1-Jude.1", "65 1:0"},
        {"Jude 1-1", "65 1:0"},
        {"Jude.1", "65 1:0"},
        {"Gen.1-Gen.3", "1 1:0-1 3:0"},
        {"Genesis; John 3:16", "1 1:0-1 3:0; 43 3:16"},
        // Forms pasted from elsewhere: brackets, ordinals, a part of a verse,
        // "f" and "ff", a long dash in its plain form, a separator at the end,
        // the open version's name after the reference.
        {"(John 3:16)", "43 3:16"},
        {"[John 3:16-18]", "43 3:16-43 3:18"},
        {"First John 4:8", "62 4:8"},
        {"1st John 4:8", "62 4:8"},
        {"second Sam 1:1", "10 1:1"},
        {"2nd Sam 1:1", "10 1:1"},
        {"John 3:16a", "43 3:16"},
        {"John 3:16b-18a", "43 3:16-43 3:18"},
        {"John 3:16f", "43 3:16-43 3:17"},
        {"John 3:16ff", "43 3:16-43 3:0"},
        {"John 3:16 ff.", "43 3:16-43 3:0"},
        {"Gen 1:1--3", "1 1:1-1 1:3"},
        {"Ps 23;", "19 23:0"},
        {"John 3:16, ", "43 3:16"},
        {"John 3:16 refs", "43 3:16"},
        {"John 3:16 REFS.", "43 3:16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(parsePassages(bible, c.text)), c.passages) << c.text;
    }
}

TEST_F(ReferenceParserTest, TextsThatNameNoReferenceSayWhy) {
    Bible bible("refs");
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "no reference was given"},
        {"   ", "no reference was given"},
        {"Jhon 3:16", "no book is named \"Jhon\""},
        {"Nobook 1:1", "no book is named \"Nobook\""},
        {"3:16", "a reference begins with a book's name"},
        {"Genesis 0:1", "chapters and verses are counted from 1"},
        {"Genesis 1:0", "chapters and verses are counted from 1"},
        {"Genesis 256:1", "no chapter or verse is numbered above 255"},
        {"Genesis 1:99999999999999", "no chapter or verse is numbered above 255"},
        {"John 3:", "a verse must follow \":\""},
        {"John 3:16-", "a chapter or verse must follow \"-\""},
        {"John 3:16-Acts 1:1", "a range of verses stays within one book"},
        {"John 3:16-1 John 1:1", "a range of verses stays within one book"},
        {"John 3:16 and more", "\"and more\" is not part of a reference"},
        {"John 3:16-18x", "\"x\" is not part of a reference"},
        {"John 3:18-16", "the range ends before it begins; a range runs forward"},
        {"John 4:1-3:16", "the range ends before it begins; a range runs forward"},
        {"John 4-3", "the range ends before it begins; a range runs forward"},
        {"John 3:16x", "\"x\" is not part of a reference"},
        {"Firstly John 4:8", "no book is named \"Firstly John\""},
        {"John 3:16; Xyz 1", "no book is named \"Xyz\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(parsePassages(bible, c.text)), std::string("refused: ") + c.reason)
            << c.text;
    }
}

TEST_F(ReferenceParserTest, OneReferenceIsABookAChapterAndPerhapsAVerse) {
    Bible bible("refs");
    TypedReference verse = parseTypedReference(bible, "jn 3:16");
    ASSERT_TRUE(verse) << verse.reason;
    EXPECT_EQ(verse.ref, storetest::ref(43, 3, 16));

    TypedReference chapter = parseTypedReference(bible, "John 3");
    ASSERT_TRUE(chapter) << chapter.reason;
    EXPECT_EQ(chapter.ref, storetest::ref(43, 3, 0));

    // A range goes to its first verse; a list is more than one reference.
    EXPECT_EQ(parseTypedReference(bible, "John 3:16-18").ref, storetest::ref(43, 3, 16));
    TypedReference list = parseTypedReference(bible, "Gen 1:1; John 1:1");
    EXPECT_FALSE(list);
    EXPECT_EQ(list.reason, "it names 2 passages; one reference is read at a time");
    EXPECT_EQ(parseTypedReference(bible, "Jhon 3:16").reason, "no book is named \"Jhon\"");
}

TEST_F(ReferenceParserTest, TheVersionsOwnNamesComeBeforeAbbreviationsAndBeginnings) {
    // A version whose list names its books otherwise still takes the usual forms.
    datawriter::Version v = parserBible();
    v.name = "other";
    v.bookNames[42] = "Johannes";
    v.bookNames[6] = "Jude's Book";  // a made-up name that "Jude" begins
    writeVersion(v);
    Bible bible("other");
    EXPECT_EQ(bookOfTypedName(bible, "Johannes"), 43);
    EXPECT_EQ(bookOfTypedName(bible, "Jn"), 43);
    EXPECT_EQ(bookOfTypedName(bible, "John"), 43);  // its OSIS id
    EXPECT_EQ(bookOfTypedName(bible, "Jude"), 65);
    EXPECT_EQ(bookOfTypedName(bible, "jude's book"), 7);
    // A beginning of a name gives the first book so named, as in the reader.
    EXPECT_EQ(bookOfTypedName(bible, "J"), 6);  // Joshua
    EXPECT_EQ(bookOfTypedName(bible, "Lam"), 25);
    EXPECT_EQ(bookOfTypedName(bible, "Xyz"), 0);
}

TEST_F(ReferenceParserTest, TheEnglishNamesAreKnownBesideAVersionsOwn) {
    datawriter::Version v = parserBible();
    v.name = "spanish";
    v.bookNames[0] = "G\xE9nesis";
    v.bookNames[1] = "\xC9xodo";
    v.bookNames[18] = "Salmos";
    writeVersion(v);
    Bible bible("spanish");
    struct Case {
        const char* name;
        int book;
    } cases[] = {
        {"G\xE9nesis", 1}, {"Genesis", 1}, {"Gen", 1},     {"\xE9xodo", 2}, {"Exodus", 2},
        {"Ex", 2},         {"Salmos", 19}, {"Psalms", 19}, {"Psalm", 19},   {"Ps", 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bookOfTypedName(bible, c.name), c.book) << c.name;
    }
    EXPECT_EQ(shown(parsePassages(bible, "Psalms 23:1")), "19 23:1");
}

TEST_F(ReferenceParserTest, AnotherVersionsNameAfterAReferenceIsRefused) {
    datawriter::Version other = parserBible();
    other.name = "darby";
    other.displayName = "Darby";
    writeVersion(other);
    Bible bible("refs");
    EXPECT_EQ(shown(parsePassages(bible, "John 3:16 Darby")),
              "refused: \"Darby\" names another version; read it with --bible darby");
}

}  // namespace
