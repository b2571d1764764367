// A chapter of one version beside the same chapter of another: the rows a
// second pane shows, verse by verse.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/program_path.h"
#include "store/bible.h"
#include "store/parallel_chapter.h"
#include "tests/store/store_fixture.h"
#include "tools/data_writer.h"

namespace {

using storetest::ref;

datawriter::Version version(const std::string& name, std::vector<datawriter::Chapter> chapters,
                            bool commentary = false) {
    datawriter::Version v;
    v.name = name;
    v.displayName = name;
    v.bookNames = datawriter::standardBookNames();
    v.chapters = std::move(chapters);
    v.commentary = commentary;
    return v;
}

datawriter::Chapter verses(int book, int chapter, std::vector<std::string> texts) {
    datawriter::Chapter c;
    c.book = book;
    c.chapter = chapter;
    c.verses = std::move(texts);
    return c;
}

// What a row holds on one side, as a pane shows it: the text, or "-" for none.
std::string side(const std::optional<std::string>& text) {
    return text ? *text : "-";
}

std::vector<std::string> rowsOf(const ParallelChapter& chapter) {
    std::vector<std::string> rows;
    for (const ParallelRow& row : chapter.rows) {
        rows.push_back(std::to_string(row.verse) + " " + side(row.left) + " | " + side(row.right));
    }
    return rows;
}

class ParallelChapterTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Matthew 1: "one" has four verses, its third left out; "two" has
        // five; Matthew 2 only in "one". Genesis 1 only in "two".
        writeVersion(
            version("one", {verses(40, 1, {"A1", "A2", "", "A4"}), verses(40, 2, {"B1"})}));
        writeVersion(
            version("two", {verses(1, 1, {"G1"}), verses(40, 1, {"a1", "a2", "a3", "a4", "a5"})}));
        datawriter::Chapter comment;
        comment.book = 40;
        comment.chapter = 1;
        comment.freeText = "Verses 1-17 The genealogy.\nVerses 18-25 The birth.";
        writeVersion(version("notes", {comment}, true));
    }
};

TEST_F(ParallelChapterTest, RowsFollowTheVersesEitherVersionHasAndLeaveTheOtherSideEmpty) {
    Bible one("one", BibleOpening::OnDemand);
    Bible two("two", BibleOpening::OnDemand);
    struct Case {
        Bible* left;
        Bible* right;
        Reference chapter;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // A verse left out by one and a verse beyond its last: empty on its side.
        {&one,
         &two,
         ref(40, 1, 3),
         {"1 A1 | a1", "2 A2 | a2", "3 - | a3", "4 A4 | a4", "5 - | a5"}},
        {&two,
         &one,
         ref(40, 1, 1),
         {"1 a1 | A1", "2 a2 | A2", "3 a3 | -", "4 a4 | A4", "5 a5 | -"}},
        // A chapter the other version lacks: its side empty in every row.
        {&one, &two, ref(40, 2, 1), {"1 B1 | -"}},
        {&one, &two, ref(1, 1, 1), {"1 - | G1"}},
    };
    for (const Case& c : cases) {
        const ParallelChapter rows = alignChapters(*c.left, *c.right, c.chapter);
        EXPECT_EQ(rowsOf(rows), c.rows) << int(c.chapter.book) << " " << int(c.chapter.chapter);
    }
    const ParallelChapter matthew = alignChapters(one, two, ref(40, 1, 0));
    EXPECT_TRUE(matthew.leftHasChapter && matthew.rightHasChapter);
    EXPECT_EQ(matthew.rowOf(4), 3);
    EXPECT_EQ(matthew.rowOf(6), -1);
    const ParallelChapter genesis = alignChapters(one, two, ref(1, 1, 0));
    EXPECT_FALSE(genesis.leftHasChapter);
    EXPECT_TRUE(genesis.rightHasChapter);
}

TEST_F(ParallelChapterTest, BesideACommentaryEachSideIsItsWholeChapterInOneRow) {
    Bible one("one", BibleOpening::OnDemand);
    Bible notes("notes", BibleOpening::OnDemand);
    EXPECT_EQ(rowsOf(alignChapters(one, notes, ref(40, 1, 2))),
              std::vector<std::string>{
                  "0 1 A1\n2 A2\n3\n4 A4 | Verses 1-17 The genealogy.\nVerses 18-25 The birth."});
    EXPECT_EQ(rowsOf(alignChapters(notes, one, ref(40, 2, 0))),
              std::vector<std::string>{"0 - | 1 B1"});
}

TEST_F(ParallelChapterTest, AChapterNeitherVersionHasGivesNoRows) {
    Bible one("one", BibleOpening::OnDemand);
    Bible notes("notes", BibleOpening::OnDemand);
    const ParallelChapter none = alignChapters(one, notes, ref(66, 22, 1));
    EXPECT_FALSE(none.leftHasChapter || none.rightHasChapter);
    EXPECT_TRUE(none.rows.empty());
}

}  // namespace
