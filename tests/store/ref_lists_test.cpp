// The merges of reference lists that every search combines its results with.

#include <gtest/gtest.h>

#include "store/ref_lists.h"
#include "store/verse_set.h"
#include "tests/store/store_fixture.h"

namespace {

using storetest::ref;

// Makes references in Genesis 1 from verse numbers. They are not sorted here, so callers give them
// in ascending order, as the merges expect.
RefList list(std::initializer_list<int> verses) {
    RefList out;
    for (int v : verses) {
        out.push_back(ref(1, 1, v));
    }
    return out;
}

TEST(RefLists, MergesKeepTheirEntriesAscendingAndUnique) {
    struct Case {
        const char* what;
        // The operations share one shape: the first list is both input and result, the second is
        // only read.
        void (*op)(RefList&, const RefList&);
        RefList a, b, expected;
    };
    const Case cases[] = {
        {"and", refsAnd, list({1, 3, 5, 7}), list({3, 4, 7, 9}), list({3, 7})},
        {"and, one empty", refsAnd, list({1, 2}), list({}), list({})},
        {"and, disjoint", refsAnd, list({1, 2}), list({3, 4}), list({})},
        {"or", refsOr, list({1, 3, 5}), list({2, 3, 6}), list({1, 2, 3, 5, 6})},
        {"or, left empty", refsOr, list({}), list({4, 5}), list({4, 5})},
        {"or, right empty", refsOr, list({4, 5}), list({}), list({4, 5})},
        {"and not", refsAndNot, list({1, 2, 3, 4}), list({2, 4, 6}), list({1, 3})},
        {"and not, itself", refsAndNot, list({1, 2}), list({1, 2}), list({})},
        {"and not, nothing", refsAndNot, list({1, 2}), list({}), list({1, 2})},
    };
    for (const Case& c : cases) {
        // A copy, since the operation overwrites its first list and the cases are const.
        RefList a = c.a;
        c.op(a, c.b);
        EXPECT_EQ(a, c.expected) << c.what;
    }
}

TEST(RefLists, ComparesAllThreeBytesWithoutSign) {
    // Read as signed bytes, 200 would be -56 and 128 would be -128, and both would sort before 1.
    // Each of the three parts has a value above 127 in one of the lists.
    RefList a{ref(1, 200, 1), ref(2, 1, 1), ref(200, 1, 1)};
    RefList b{ref(1, 1, 255), ref(1, 200, 1), ref(128, 1, 1)};
    refsOr(a, b);
    EXPECT_EQ(
        a, (RefList{ref(1, 1, 255), ref(1, 200, 1), ref(2, 1, 1), ref(128, 1, 1), ref(200, 1, 1)}));
}

TEST(RefLists, OrStopsAtTheListLimit) {
    RefList a;
    RefList b;
    for (int i = 0; i < 5000; ++i) {
        // Fills books 1 to 20 with 250 chapters each. The lists differ only in the verse, so their
        // entries alternate in the merge and the limit cuts through both.
        a.push_back(ref(1 + i / 250, 1 + (i % 250), 1));
        b.push_back(ref(1 + i / 250, 1 + (i % 250), 2));
    }
    refsOr(a, b);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(MaxReference));
    EXPECT_EQ(a.front(), ref(1, 1, 1));
    // Two verses a chapter make 8000 entries after 4000 chapters; the last has i = 3999, which
    // gives book 1 + 15 and chapter 1 + 249.
    EXPECT_EQ(a.back(), ref(16, 250, 2));  // the 8000th of 10000 in order
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
}

TEST(VerseSet, UnionOfListsAtTheEdgesOfItsBitmaps) {
    // Verses 0, 63, 64, 127, 128, 255 sit at the ends of the 64-bit words;
    // books and chapters 0 and 255 at the ends of the slot table.
    const RefList a{ref(0, 0, 0), ref(1, 1, 63), ref(1, 1, 64), ref(2, 255, 255), ref(255, 1, 1)};
    const RefList b{ref(1, 1, 0), ref(1, 1, 64), ref(1, 1, 127), ref(1, 1, 128), ref(2, 3, 1)};
    const RefList c{ref(0, 0, 0), ref(1, 2, 1), ref(255, 255, 255)};
    // The expected union comes from refsOr, so the two ways of merging are checked against each
    // other.
    RefList expected = a;
    refsOr(expected, b);
    refsOr(expected, c);

    VerseSet set;
    for (int round = 0; round < 2; ++round) {  // a taken set starts empty
        // Added in another order than above, and with entries shared between lists: neither may
        // affect the result.
        set.add(c);
        set.add(a);
        set.add(b);
        RefList out;
        set.take(out, MaxReference);
        EXPECT_EQ(out, expected);
        EXPECT_TRUE(set.empty());
    }
    set.add(a);
    set.add(b);
    RefList firstThree;
    // With a limit, take gives the lowest references of the union, here drawn from both lists, and
    // not those added first.
    set.take(firstThree, 3);
    EXPECT_EQ(firstThree, (RefList{ref(0, 0, 0), ref(1, 1, 0), ref(1, 1, 63)}));
}

}  // namespace
