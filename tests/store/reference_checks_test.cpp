// Whether typed numbers and references name a chapter or verse of the open
// version, as the reader's reference row and velumi-cli check them.

#include <gtest/gtest.h>

#include <string>

#include "store/bible.h"
#include "store/reference_checks.h"
#include "tests/store/store_fixture.h"

namespace {

using storetest::ref;

class ReferenceChecksTest : public storetest::StoreTest {};

TEST(TypedNumber, ReadsTheLeadingDigitsAfterBlanks) {
    struct Case {
        const char* text;
        int number;
    };
    const Case cases[] = {
        {"12", 12}, {"  3", 3}, {"\t7:2", 7}, {"4x", 4},
        {"x4", 0},  {"", 0},    {"  ", 0},    {"256", 256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typedNumber(c.text), c.number) << '"' << c.text << '"';
    }
    // A run of digits far too long for an int stays a number above any chapter.
    EXPECT_GT(typedNumber(std::string(40, '9')), MaxReferenceNumber);
}

TEST_F(ReferenceChecksTest, VersionHasOnlyItsOwnRunOfBooks) {
    Bible nt("nt");
    for (int book : {0, 1, 39, 67, 79}) {
        EXPECT_FALSE(versionHasBook(nt, book)) << book;
    }
    for (int book : {40, 43, 66}) {
        EXPECT_TRUE(versionHasBook(nt, book)) << book;
    }
}

TEST_F(ReferenceChecksTest, TypedReferenceIsCheckedAgainstTheVersion) {
    struct Case {
        const char* version;
        int book, chapter, verse;
        const char* refused;  // the message, or null when the reference is valid
    };
    const Case cases[] = {
        {"tiny", 1, 1, 4, nullptr},
        {"tiny", 1, 2, 2, nullptr},
        {"tiny", 1, 1, 5, "Genesis 1:5 is not a valid reference"},
        {"tiny", 1, 3, 1, "Genesis 3:1 is not a valid reference"},
        {"tiny", 1, 1, 0, "Genesis 1:0 is not a valid reference"},
        {"tiny", 1, 0, 0, "Genesis 0:0 is not a valid reference"},
        // 257 and 259 would wrap to 1 and 3 in 8 bits, both valid.
        {"tiny", 1, 257, 1, "Genesis 257:1 is not a valid reference"},
        {"tiny", 1, 1, 259, "Genesis 1:259 is not a valid reference"},
        // A commentary needs no verse, but a chapter it has.
        {"comm", 1, 1, 0, nullptr},
        {"comm", 1, 1, 7, nullptr},
        {"comm", 1, 2, 0, "Genesis 2:0 is not a valid reference"},
        {"comm", 1, 257, 0, "Genesis 257:0 is not a valid reference"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.book) + " " +
                     std::to_string(c.chapter) + ":" + std::to_string(c.verse));
        messages_.clear();
        Bible bible(c.version);
        Reference got{9, 9, 9};
        const bool valid = checkTypedReference(bible, nullptr, c.book, c.chapter, c.verse, got);
        EXPECT_EQ(valid, c.refused == nullptr);
        if (c.refused == nullptr) {
            EXPECT_EQ(got, ref(c.book, c.chapter, c.verse));
            EXPECT_TRUE(messages_.empty());
        } else {
            EXPECT_EQ(got, ref(9, 9, 9));
            ASSERT_EQ(messages_.messages().size(), 1u);
            EXPECT_EQ(messages_.messages()[0].text, c.refused);
            EXPECT_EQ(messages_.messages()[0].caption, "Versalume");
        }
    }
}

TEST_F(ReferenceChecksTest, ChapterIsValidWithoutAVerse) {
    Bible tiny("tiny");
    EXPECT_TRUE(isValidChapter(tiny, ref(1, 2, 0)));
    EXPECT_FALSE(isValidReference(tiny, ref(1, 2, 0)));
    EXPECT_FALSE(isValidChapter(tiny, ref(1, 3, 0)));
    Bible nt("nt");
    EXPECT_FALSE(isValidChapter(nt, ref(1, 1, 1)));
    showMissingChapter(nt, nullptr, ref(1, 1, 1));
    ASSERT_EQ(messages_.messages().size(), 1u);
    EXPECT_EQ(messages_.messages()[0].text,
              "Tiny New Testament does not have Genesis 1: it has the New Testament only");
}

// A passage of a book the version lacks says which books the version has; one
// of a book it has says nothing more.
TEST_F(ReferenceChecksTest, ARefusalOfABookTheVersionLacksNamesTheBooksItHas) {
    Bible nt("nt");
    showInvalidReference(nt, nullptr, ref(19, 23, 1), 23, 1);
    showInvalidReference(nt, nullptr, ref(40, 29, 1), 29, 1);
    ASSERT_EQ(messages_.messages().size(), 2u);
    EXPECT_EQ(messages_.messages()[0].text,
              "Psalms 23:1 is not a valid reference: it has the New Testament only");
    EXPECT_EQ(messages_.messages()[1].text, "Matthew 29:1 is not a valid reference");
}

}  // namespace
