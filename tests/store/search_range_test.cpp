// The search range's fixed groups of books and the two ways of setting a range
// that the Search menu and velumi-cli share.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "store/bible.h"
#include "store/search_range.h"
#include "tests/store/store_fixture.h"

namespace {

class SearchRangeTest : public storetest::StoreTest {};

TEST(BookGroups, AreTheSearchMenusGroupsInItsOrder) {
    struct Group {
        const char* menuText;
        const char* name;
        int first, last;
    };
    const Group expected[] = {
        {"&Old Testament", "ot", 1, 39},      {"&New Testament", "nt", 40, 66},
        {"&Pentateuch", "pentateuch", 1, 5},  {"Old Testament &History", "history", 6, 17},
        {"Po&etry", "poetry", 18, 22},        {"Ma&jor Prophets", "major", 23, 27},
        {"&Minor Prophets", "minor", 28, 39}, {"New Testament H&istory", "gospels", 40, 44},
        {"Paul's &Letters", "paul", 45, 57},  {"&General Epistles", "general", 58, 65},
    };
    // The loop below indexes bookGroups() by the length of expected, so a shorter table has to
    // stop the test here before it is read past its end.
    ASSERT_EQ(bookGroups().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const BookGroup& group = bookGroups()[i];
        EXPECT_EQ(group.menuText, expected[i].menuText) << i;
        EXPECT_EQ(group.name, expected[i].name) << i;
        EXPECT_EQ(group.first, expected[i].first) << group.name;
        EXPECT_EQ(group.last, expected[i].last) << group.name;
    }
}

TEST(BookGroups, AreFoundByNameInAnyCase) {
    ASSERT_TRUE(findBookGroup("Paul").has_value());
    EXPECT_EQ(findBookGroup("Paul")->menuText, "Paul's &Letters");
    EXPECT_EQ(findBookGroup("GENERAL")->first, 58);
    EXPECT_FALSE(findBookGroup("all").has_value());
    // A name has to match whole: "pau" is the start of "paul" and finds nothing.
    EXPECT_FALSE(findBookGroup("pau").has_value());
    EXPECT_FALSE(findBookGroup("").has_value());
}

TEST_F(SearchRangeTest, GroupIncludesOnlyItsBooksThatTheVersionHolds) {
    Bible nt("nt");
    // The version nt spans books 40 to 66 and the group ot books 1 to 39, so there is nothing to
    // include: the count is 0 and no book is left in the range.
    EXPECT_EQ(applyBookGroup(nt, *findBookGroup("ot")), 0);
    for (int book = 1; book <= 66; ++book) {
        EXPECT_FALSE(nt.isBookIncluded(book)) << book;
    }
    // Books 58 to 65 give 65 - 58 + 1 = 8. The fixture writes nt chapters for books 40, 43 and 66
    // alone, so a book counts by lying in the version's span, not by having text.
    EXPECT_EQ(applyBookGroup(nt, *findBookGroup("general")), 8);
    EXPECT_TRUE(nt.isBookIncluded(58));  // Hebrews
    EXPECT_FALSE(nt.isBookIncluded(57));
    EXPECT_FALSE(nt.isBookIncluded(66));  // Revelation
}

TEST_F(SearchRangeTest, ChosenBooksLeaveTheFlagsOutsideTheVersion) {
    SearchMemory memory;
    FixedAnswer no(false);
    {
        // The inner scope ends tiny before nt opens on the same SearchMemory; the flags set here,
        // Genesis among them, are what nt starts from.
        Bible tiny("tiny", memory, no);
        tiny.includeAllBooks();
    }
    Bible nt("nt", memory, no);
    // Indexed by book number, hence one slot more than MaxBooks; the braces start the whole array
    // at false.
    std::array<bool, MaxBooks + 1> chosen{};
    chosen[1] = false;  // outside the version: its flag stays set
    chosen[43] = true;
    chosen[66] = true;
    applyChosenBooks(nt, chosen);
    for (int book = 40; book <= 66; ++book) {
        EXPECT_EQ(nt.isBookIncluded(book), book == 43 || book == 66) << book;
    }
    EXPECT_TRUE(nt.bookIncluded()[1]);
}

}  // namespace
