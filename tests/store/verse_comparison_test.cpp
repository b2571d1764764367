// One verse in several versions: each version's line, or the one line that
// says why it has none, in the order shown; the comment of a commentary on
// the verse; and the cited lines that a copy takes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/verse_comparison.h"
#include "tests/store/store_fixture.h"

namespace {

using namespace storetest;
using Kind = VersionVerse::Kind;

struct Shown {
    std::string version;
    Kind kind;
    std::string text;
};

std::vector<Shown> shown(const std::vector<VersionVerse>& verses) {
    std::vector<Shown> lines;
    for (const VersionVerse& v : verses) {
        lines.push_back({v.version, v.kind, v.text});
    }
    return lines;
}

MATCHER_P3(IsLine, version, kind, text, "") {
    return arg.version == version && arg.kind == kind && arg.text == text;
}

class VerseComparisonTest : public StoreTest {};

TEST_F(VerseComparisonTest, EachVersionGivesItsVerseOrOneLineSayingWhyNot) {
    // The commentary is named first and shown after the Bibles; "gone" is no
    // version at all.
    VerseComparison comparison({"comm", "tiny", "nt", "gone"});
    const std::string love =
        "For God so loved the world, that he gave his only begotten Son, that whosoever "
        "believeth in him should not perish, but have everlasting life.";
    const std::string gone = comparison.compare(ref(43, 3, 16))[2].text;
    EXPECT_THAT(gone, testing::StartsWith("Unable to open gone bible"));

    struct Case {
        Reference at;
        StringList words;
        std::vector<testing::Matcher<Shown>> lines;
    } cases[] = {
        {ref(43, 3, 16),
         {"LOVED"},
         {IsLine("tiny", Kind::Text, love),
          IsLine("nt", Kind::Text,
                 "For God so loved the world, that he gave his only begotten Son."),
          IsLine("gone", Kind::Unreadable, gone),
          IsLine("comm", Kind::NoChapter, "Tiny Commentary does not have John 3:16")}},
        // Verse 0 asks for the chapter's first verse.
        {ref(1, 1, 0),
         {},
         {IsLine("tiny", Kind::Text, "In the beginning God created the heaven and the earth."),
          IsLine("nt", Kind::NoChapter, "Tiny New Testament does not have Genesis 1:1"),
          IsLine("gone", Kind::Unreadable, gone),
          IsLine("comm", Kind::Comment,
                 "The first verse of the Bible gives a satisfying account of the origin of the "
                 "earth and the heavens.")}},
        // Both keep the place of verse 2 with its number alone; neither has verse 17.
        {ref(43, 3, 2),
         {},
         {IsLine("tiny", Kind::LeftOut, "Tiny Authorized Version leaves out John 3:2"),
          IsLine("nt", Kind::LeftOut, "Tiny New Testament leaves out John 3:2"),
          IsLine("gone", Kind::Unreadable, gone),
          IsLine("comm", Kind::NoChapter, "Tiny Commentary does not have John 3:2")}},
        {ref(43, 3, 17),
         {},
         {IsLine("tiny", Kind::NoVerse, "Tiny Authorized Version does not have John 3:17"),
          IsLine("nt", Kind::NoVerse, "Tiny New Testament does not have John 3:17"),
          IsLine("gone", Kind::Unreadable, gone),
          IsLine("comm", Kind::NoChapter, "Tiny Commentary does not have John 3:17")}},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(shown(comparison.compare(c.at, c.words)), testing::ElementsAreArray(c.lines))
            << int(c.at.book) << " " << int(c.at.chapter) << ":" << int(c.at.verse);
    }
    // The searched words are where the chapter pane marks them.
    const std::vector<VersionVerse> marked = comparison.compare(ref(43, 3, 16), {"LOVED", "GOD"});
    EXPECT_THAT(marked[0].marks, testing::ElementsAre(MarkSpan{4, 7}, MarkSpan{11, 16}));
    EXPECT_THAT(marked[1].marks, testing::ElementsAre(MarkSpan{4, 7}, MarkSpan{11, 16}));
    EXPECT_TRUE(comparison.compare(ref(43, 3, 16))[0].marks.empty());
    // Nothing of this is a message box: each line says it where it is shown.
    EXPECT_TRUE(messages_.messages().empty());
}

TEST_F(VerseComparisonTest, AVersionAddedLaterIsComparedAfterTheOthers) {
    VerseComparison comparison({"nt"});
    datawriter::Version later = newTestament();
    later.name = "later";
    later.displayName = "Later Testament";
    writeVersion(later);
    comparison.addVersion("later");
    comparison.addVersion("nt");  // listed once
    const std::vector<VersionVerse> verses = comparison.compare(ref(40, 1, 1));
    ASSERT_EQ(verses.size(), 2u);
    EXPECT_EQ(verses[1].displayName, "Later Testament");
    EXPECT_EQ(verses[1].reference, "Matthew 1:1");
    EXPECT_EQ(verses[1].kind, Kind::Text);
}

TEST_F(VerseComparisonTest, CitedLinesNameReferenceAndVersionWithoutTheMarks) {
    VerseComparison comparison({"tiny", "comm", "nt"});
    const std::vector<VersionVerse> verses = comparison.compare(ref(43, 3, 16), {"GOD"});
    EXPECT_EQ(citedLine(verses[0]),
              "John 3:16 (TINY) For God so loved the world, that he gave his only begotten "
              "Son, that whosoever believeth in him should not perish, but have everlasting "
              "life.");
    // The commentary lacks John 3: no line of its own.
    EXPECT_EQ(citedLines(verses), citedLine(verses[0]) + "\r\n" +
                                      "John 3:16 (NT) For God so loved the world, that he gave "
                                      "his only begotten Son.\r\n");
    EXPECT_EQ(citedLine(verses[2]), "");

    // A comment is no verse of a version: its line stands alone, out of the copy.
    const std::vector<VersionVerse> genesis = comparison.compare(ref(1, 1, 1));
    ASSERT_EQ(genesis[2].kind, Kind::Comment);
    EXPECT_EQ(citedLine(genesis[2]), "Genesis 1:1 (COMM) " + genesis[2].text);
    EXPECT_EQ(citedLines(genesis),
              "Genesis 1:1 (TINY) In the beginning God created the heaven and the earth.\r\n");
}

TEST(CitedText, LeavesOutTheParagraphMarkThatBeginsAVerse) {
    VersionVerse verse;
    verse.kind = Kind::Text;
    struct Case {
        const char* text;
        const char* cited;
    } cases[] = {
        {"\xB6 For God so loved", "For God so loved"},
        {"Jesus wept.", "Jesus wept."},
        {"a \xB6 b", "a \xB6 b"},
    };
    for (const Case& c : cases) {
        verse.text = c.text;
        EXPECT_EQ(citedText(verse), c.cited) << c.text;
    }
    verse.kind = Kind::LeftOut;
    EXPECT_EQ(citedText(verse), "");
}

TEST(CommentOnVerse, TheLastSectionBeginningAtOrBeforeTheVerseElseTheWholeChapter) {
    const std::string chapter =
        "Chapter 3\nChapter Outline\nChrist's discourse. (1-21)\nVerses 1-8\nNicodemus came.\n"
        "Verse 9\nHow can these things be?\nVerses 10-21\nThe love of God.\nA second line.";
    struct Case {
        int verse;
        std::string comment;
    } cases[] = {
        {1, "Verses 1-8\nNicodemus came."},
        {8, "Verses 1-8\nNicodemus came."},
        {9, "Verse 9\nHow can these things be?"},
        {16, "Verses 10-21\nThe love of God.\nA second line."},
        // A head may name fewer verses than its comment covers.
        {30, "Verses 10-21\nThe love of God.\nA second line."},
        {0, chapter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commentOnVerse(chapter, c.verse), c.comment) << c.verse;
    }
    // Lines that only look like a section's head start none.
    const std::string loose = "Verses 1-8 and more\nVerses 9\nVerse 3-2\nVersed 3\ntext";
    EXPECT_EQ(commentOnVerse(loose, 9), "Verses 9\nVerse 3-2\nVersed 3\ntext");
    // Before the first section: the whole chapter.
    EXPECT_EQ(commentOnVerse(loose, 3), loose);
    EXPECT_EQ(commentOnVerse(chapter.substr(chapter.find("Verses 1-8")), 1),
              "Verses 1-8\nNicodemus came.");
    EXPECT_EQ(commentOnVerse("Psalm text without sections.", 4), "Psalm text without sections.");
}

TEST(VersionLabel, IsTheBaseNameInCapitals) {
    EXPECT_EQ(versionLabel("kjv"), "KJV");
    EXPECT_EQ(versionLabel("sparv"), "SPARV");
    EXPECT_EQ(versionLabel("my_web-2"), "MY_WEB-2");
}

}  // namespace
