// Chapters, verses, counts, stepping between chapters and reference parsing.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "common/keyed_file.h"
#include "common/lzw.h"
#include "common/messages.h"
#include "store/bible.h"
#include "store/damaged_files.h"
#include "tests/store/store_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

using storetest::ref;

// Keeps the tiny version open for reading. The tests that rewrite its text file release tiny_
// first and open a Bible of their own on the changed file.
class BibleTextTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        tiny_ = std::make_unique<Bible>("tiny");
    }
    void TearDown() override {
        tiny_.reset();
        StoreTest::TearDown();
    }
    std::unique_ptr<Bible> tiny_;
};

TEST_F(BibleTextTest, BookNamesAndNumbers) {
    EXPECT_EQ(tiny_->bookName(ref(1, 1, 1)), "Genesis");
    // Chapter and verse may be 0, as the name depends on the book field alone.
    EXPECT_EQ(tiny_->bookName(ref(66, 0, 0)), "Revelation");
    struct Case {
        const char* text;
        int book;
    };
    // A text matches a book when the name begins with it, and the first such book in order wins.
    // So the empty text gives book 1, and "John" gives 43 because the name "1 John" starts with
    // the digit. A text longer than the name gives 0.
    const Case cases[] = {
        {"Genesis", 1},  {"gen", 1},      {"GENESIS", 1},     {"J", 6},  // Joshua, in book order
        {"Job", 18},     {"John", 43},    {"1 John", 62},     {"", 1},
        {"Genesiss", 0}, {"Hezekiah", 0}, {"Revelation", 66},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiny_->bookNumber(c.text), c.book) << '"' << c.text << '"';
    }
}

TEST_F(BibleTextTest, ChapterAndVerseCounts) {
    EXPECT_EQ(tiny_->chapterCount(ref(1, 1, 1)), 2);
    // The count is the number of the last chapter held, not how many there are: Psalm 23 is the
    // one psalm in this version, as stepping between chapters shows.
    EXPECT_EQ(tiny_->chapterCount(ref(19, 1, 1)), 23);
    EXPECT_EQ(tiny_->chapterCount(ref(66, 1, 1)), 22);  // the last book of the list
    EXPECT_EQ(tiny_->verseCount(ref(1, 1, 0)), 4);
    // The same holds for verses: most of this chapter is left out, but the count is its last verse
    // number.
    EXPECT_EQ(tiny_->verseCount(ref(43, 3, 0)), 16);
    EXPECT_EQ(tiny_->verseCount(ref(66, 22, 0)), 21);
}

TEST_F(BibleTextTest, BooksTheVersionLacksHaveNoChapters) {
    Bible nt("nt");
    // The list of book names is complete even in a version without the Old Testament, so a known
    // number does not mean that the book has text.
    EXPECT_EQ(nt.bookNumber("Genesis"), 1);
    EXPECT_EQ(nt.chapterCount(ref(1, 1, 1)), 0);
    EXPECT_EQ(nt.chapterCount(ref(39, 1, 1)), 0);
    std::string text;
    EXPECT_FALSE(nt.getChapter(text, ref(1, 1, 1)));
    // A book between two that the version holds.
    EXPECT_EQ(tiny_->chapterCount(ref(2, 1, 1)), 0);
    // A chapter past the end of a book that is present also counts 0 verses and is not an error.
    EXPECT_EQ(tiny_->verseCount(ref(1, 3, 1)), 0);
}

TEST_F(BibleTextTest, GetChapterGivesTheVersesAsNumberedLines) {
    std::string text;
    // The chapter has two verses, so verse 9 does not exist; the verse field plays no part in
    // reading a chapter.
    ASSERT_TRUE(tiny_->getChapter(text, ref(1, 2, 9)));
    EXPECT_EQ(text,
              "1 Thus the heavens and the earth were finished, and all the host of them.\n"
              "2 And on the seventh day God ended his work which he had made.");
    ASSERT_TRUE(tiny_->getChapter(text, ref(43, 3, 1)));
    EXPECT_EQ(text.find("\n2\n3\n"), text.find('\n'));  // left-out verses hold their number
    EXPECT_FALSE(tiny_->getChapter(text, ref(1, 3, 1)));
    EXPECT_FALSE(tiny_->getChapter(text, ref(2, 1, 1)));
}

TEST_F(BibleTextTest, GetVerse) {
    struct Case {
        Reference r;
        bool found;
        const char* text;
    };
    // Verse 0 is read as verse 1. Verse 44 must not be satisfied by the line of verse 4, and a
    // verse whose line has nothing but its number counts as not found.
    const Case cases[] = {
        {ref(1, 1, 1), true, "Genesis 1:1 In the beginning God created the heaven and the earth."},
        {ref(1, 1, 0), true, "Genesis 1:1 In the beginning God created the heaven and the earth."},
        {ref(1, 1, 4), true,
         "Genesis 1:4 And God divided the waters which were above the firmament."},
        {ref(43, 3, 5), false, ""},  // left out by the work: its line holds no text
        {ref(1, 1, 5), false, ""},
        {ref(1, 1, 44), false, ""},
        {ref(1, 9, 1), false, ""},
        {ref(62, 4, 8), true, "1 John 4:8 He that loveth not knoweth not God; for God is love."},
    };
    for (const Case& c : cases) {
        std::string text = "stale";
        EXPECT_EQ(tiny_->getVerse(text, c.r), c.found) << c.text;
        // The text is compared on success alone; this test sets no rule for what a failed call
        // leaves in it.
        if (c.found) {
            EXPECT_EQ(text, c.text);
        }
    }
    // The working chapter was cut after the verse; the next call reads it anew.
    std::string text;
    ASSERT_TRUE(tiny_->getVerse(text, ref(1, 1, 1)));
    // Verse 3 lies behind the place where the chapter was cut for verse 1, so it can be found only
    // if the chapter is read again.
    ASSERT_TRUE(tiny_->getVerse(text, ref(1, 1, 3)));
    EXPECT_EQ(text, "Genesis 1:3 And God said, Let there be light: and there was light.");
}

TEST_F(BibleTextTest, CommentaryVersesAreEmpty) {
    Bible comm("comm");
    std::string text = "stale";
    // For a commentary the call succeeds and clears the old text, so callers cannot take true to
    // mean that there is something to show.
    EXPECT_TRUE(comm.getVerse(text, ref(1, 1, 1)));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(comm.getChapter(text, ref(1, 1, 1)));
    EXPECT_EQ(text.substr(0, 18), "The first verse of");
    // The chapter text can be read, yet it has no numbered verses to count.
    EXPECT_EQ(comm.verseCount(ref(1, 1, 0)), 0);
}

TEST_F(BibleTextTest, NextAndPreviousChapterCrossBooks) {
    Reference r;
    ASSERT_TRUE(tiny_->nextChapter(r, ref(1, 1, 3)));
    EXPECT_EQ(r, ref(1, 2, 2));  // the verse field holds the chapter's verse count
    // Genesis 2 is the last chapter of its book here. The step passes over the absent books 2 to
    // 18 and the absent psalms before 23, then reports that psalm's two verses.
    ASSERT_TRUE(tiny_->nextChapter(r, ref(1, 2, 1)));
    EXPECT_EQ(r, ref(19, 23, 2));
    ASSERT_TRUE(tiny_->previousChapter(r, ref(19, 23, 1)));
    EXPECT_EQ(r, ref(1, 2, 2));
    // At either end of the version the step returns false and does not wrap round.
    EXPECT_FALSE(tiny_->nextChapter(r, ref(66, 22, 1)));
    EXPECT_FALSE(tiny_->previousChapter(r, ref(1, 1, 1)));
}

TEST_F(BibleTextTest, ParseReference) {
    struct Case {
        const char* text;
        bool ok;
        Reference r;
    };
    // A chapter alone is accepted and gives verse 0, but a verse 0 that is written out is refused.
    // 255 is the largest number allowed for chapter and verse.
    const Case cases[] = {
        {"gen 1:1", true, ref(1, 1, 1)},
        {"Genesis 1", true, ref(1, 1, 0)},
        {"1 John 3:16", true, ref(62, 3, 16)},
        {"  John   3:16  ", true, ref(43, 3, 16)},
        {"Psalms 119:176", true, ref(19, 119, 176)},
        {"Psalms 255:255", true, ref(19, 255, 255)},
        {"Genesis", false, {}},
        {"Genesis 0:1", false, {}},
        {"Genesis 1:0", false, {}},
        {"Genesis 1:", false, {}},
        {"Hezekiah 1:1", false, {}},
        {"Psalms 256:1", false, {}},  // above 255: refused, not wrapped to 0
        {"Psalms 1:257", false, {}},
        {"Psalms 1:-1", false, {}},
        {":1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // Starts from a reference that none of the cases expects, so a successful parse that left
        // a field unset would show.
        Reference r = ref(9, 9, 9);
        EXPECT_EQ(tiny_->parseReference(r, c.text), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(r, c.r) << c.text;
        }
    }
}

TEST_F(BibleTextTest, BookOutsideTheListFailsTheCheckAndFindsNothing) {
    std::string text = "left over";
    const struct {
        const char* what;
        std::function<bool(Bible&)> call;  // true when it found nothing
    } cases[] = {
        {"bookName", [](Bible& b) { return b.bookName(ref(0, 1, 1)).empty(); }},
        {"chapterCount", [](Bible& b) { return b.chapterCount(ref(67, 1, 1)) == 0; }},
        {"getChapter",
         [&text](Bible& b) { return !b.getChapter(text, ref(200, 1, 1)) && text.empty(); }},
    };
    for (const auto& c : cases) {
        KeptFatalCondition fatal;
        tiny_->setFatalConditions(fatal);
        EXPECT_TRUE(c.call(*tiny_)) << c.what;
        ASSERT_TRUE(fatal.first.isFailedCheck()) << c.what;
        EXPECT_STREQ(fatal.first.condition(), "(theRef.book>0) && (theRef.book<=nBooks)");
        EXPECT_STREQ(fatal.first.module(), "BIBLE");
        EXPECT_EQ(fatal.first.line(), 283);
        // What the program then shows and ends with.
        EXPECT_EQ(reportFatal(fatal.first), 3) << c.what;
        EXPECT_EQ(
            messages_.messages().back().text,
            "Assertion failed: (theRef.book>0) && (theRef.book<=nBooks), file BIBLE, line 283");
    }
}

// The offset of a chapter's stream, from the chapter index.
std::uint32_t chapterOffset(const std::string& vnx, Reference r) {
    KfHandle h = KfClosed;
    EXPECT_EQ(kfOpen(h, vnx, KfReadOnly), 0);
    // The key is three raw bytes, not digits: the book, the chapter and a 1.
    std::string key{static_cast<char>(r.book), static_cast<char>(r.chapter), 1};
    std::uint32_t value = 0;
    // The search accepts the next higher key, so r must be a chapter that the index holds for the
    // offset to be its own.
    EXPECT_EQ(kfFind(h, key, value, KfFindAtLeast), 0);
    kfClose(h);
    return value;
}

TEST_F(BibleTextTest, OverlongChapterStreamIsDamaged) {
    // A stream that never writes the terminator and expands beyond the buffer.
    std::string huge(70000, 'a');
    std::string stream;
    MemorySource source(huge.data(), huge.size());
    StringSink sink(stream);
    // 70000 equal bytes compress to a short stream, so the damage shows on expanding and not in
    // the size of the file.
    lzwCompress(source, sink);
    tiny_.reset();
    std::string ref_ = storetest::readFile(dataPath("tiny.ref"));
    std::uint32_t at = chapterOffset(dataPath("tiny.vnx"), ref(66, 22, 1));
    // The bytes before the offset stay the same, so the chapters stored there keep their places
    // and the index still fits them.
    storetest::writeFile(dataPath("tiny.ref"), ref_.substr(0, at) + stream);

    MessageRecorder recorder;
    Bible tiny("tiny");
    std::string text;
    EXPECT_FALSE(tiny.getChapter(text, ref(66, 22, 1)));
    EXPECT_EQ(text, "");
    // This call meets the same damage again, so the single message below covers two failed reads.
    EXPECT_FALSE(tiny.getVerse(text, ref(66, 22, 2)));
    ASSERT_EQ(recorder.messages().size(), 1u);  // once for the whole action
    EXPECT_EQ(recorder.last().text,
              dataPath("tiny.ref") + " is damaged: the text of Revelation 22 cannot be expanded");
    // Chapters before it are untouched.
    ASSERT_TRUE(tiny.getVerse(text, ref(1, 1, 1)));
    EXPECT_EQ(text.substr(0, 14), "Genesis 1:1 In");
}

TEST_F(BibleTextTest, DamagedChapterTextsAreNamedNeverReadAsEmpty) {
    struct Case {
        const char* what;
        // Receives the sound file and the offset of the chapter and returns the bytes to write
        // instead.
        std::function<std::string(const std::string& ref, std::uint32_t at)> damage;
        const char* said;
    } cases[] = {
        {"cut before the chapter",
         [](const std::string& bytes, std::uint32_t at) { return bytes.substr(0, at); },
         "lies past its end"},
        {"cut inside the chapter",
         [](const std::string& bytes, std::uint32_t at) { return bytes.substr(0, at + 5); },
         "cannot be expanded"},
        {"a stream of nothing but its terminator",
         [](const std::string& bytes, std::uint32_t at) {
             std::string stream;
             // The length of 1 takes in the zero byte that closes the literal. The stream
             // therefore expands without error, but to no text at all.
             MemorySource source("", 1);
             StringSink sink(stream);
             lzwCompress(source, sink);
             return bytes.substr(0, at) + stream;
         },
         "does not hold its verses"},
    };
    const std::string sound = storetest::readFile(dataPath("tiny.ref"));
    tiny_.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t at = chapterOffset(dataPath("tiny.vnx"), ref(66, 22, 1));
        storetest::writeFile(dataPath("tiny.ref"), c.damage(sound, at));
        // Damage is reported once in an action. Without a new action the later cases would fail
        // silently and the recorder would hold no message.
        beginDamageAction();
        MessageRecorder recorder;
        Bible tiny("tiny");
        std::string text = "stale";
        EXPECT_FALSE(tiny.getChapter(text, ref(66, 22, 1)));
        // A failed read clears the caller's text, so damage cannot pass for the old contents.
        EXPECT_EQ(text, "");
        EXPECT_FALSE(tiny.getVerse(text, ref(66, 22, 21)));
        EXPECT_TRUE(damageMetInThisAction());
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.last().text,
                  dataPath("tiny.ref") + " is damaged: the text of Revelation 22 " + c.said);
        // What the file still holds reads as before.
        ASSERT_TRUE(tiny.getVerse(text, ref(1, 1, 1)));
        EXPECT_EQ(text.substr(0, 14), "Genesis 1:1 In");
    }
    storetest::writeFile(dataPath("tiny.ref"), sound);
}

TEST(VerseLines, OnePassFindsTheLinesThatVerseLineFinds) {
    // Ordinary lines, a verse left out (its number alone), a number with a
    // leading zero, a number without its blank, a repeated and an out-of-order
    // line, a number above 255 and a last line without a line feed.
    const std::string texts[] = {
        "1 In the beginning\n2 And the earth\n3 And God said",
        "7 first line\n2 b\n11\n05 five\n4x four\n3 c\n3 again\n9 out\n8 in\n256 big\n10 ten",
        "",
        "\n\n2 after empty lines\n",
    };
    for (const std::string& text : texts) {
        VerseLines lines;
        indexVerseLines(text, lines);
        // Covers the numbers that fit in one byte. The line "256 big" must not appear under any of
        // them, least of all wrapped to 0.
        for (int v = 0; v < 256; ++v) {
            std::optional<std::string_view> expected = verseLine(text, v);
            // An ASSERT, as the views below may be read only when both sides have one.
            ASSERT_EQ(lines[v].has_value(), expected.has_value()) << v << " in " << text;
            if (expected) {
                EXPECT_EQ(*lines[v], *expected) << v;
                // Equal text is not enough: both views must start at the same place in the string,
                // which shows that the two functions pick the same line when a number is repeated.
                EXPECT_EQ(lines[v]->data(), expected->data()) << v;
            }
        }
    }
}

}  // namespace
