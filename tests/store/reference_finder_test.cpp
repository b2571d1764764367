// The references a dictionary article or a commentary gives in running text,
// found against the Authorized Version of the real data set (skipped until
// scripts/dataset has made it): what each points at, the text that is its
// link, and the numbers and words that are no references.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program_path.h"
#include "store/bible.h"
#include "store/reference_finder.h"
#include "tests/store/store_fixture.h"
#include "tests/support/data_set.h"

namespace {

std::string shown(Reference ref) {
    return std::to_string(ref.book) + " " + std::to_string(ref.chapter) + ":" +
           std::to_string(ref.verse);
}

// "[Gen. 11:27]=1 11:27" per reference, "; " between; a range shows its last.
std::string shown(std::string_view text, const std::vector<FoundReference>& found) {
    std::string out;
    for (const FoundReference& f : found) {
        out += (out.empty() ? "[" : "; [") + std::string(text.substr(f.start, f.length)) +
               "]=" + shown(f.first);
        if (f.last != f.first) {
            out += "-" + shown(f.last);
        }
    }
    return out;
}

class ReferenceFinderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string dir = VELUMI_DATA_DIR;
        REQUIRE_REAL_DATA(storetest::fileSize(dir + "/kjv.ref") >= 0, dir + "/kjv.ref");
        setProgramPath(dir + "/velumi");
    }
};

TEST_F(ReferenceFinderTest, EachReferenceOfRunningTextPointsAtItsPassage) {
    Bible kjv("kjv", BibleOpening::OnDemand);
    struct Case {
        const char* text;
        Reference about;
        const char* found;
    };
    const Reference none{};
    const Case cases[] = {
        // As Easton writes them: a dot after the name, lists and ranges.
        {"son of Terah, named (Gen. 11:27) before", none, "[Gen. 11:27]=1 11:27"},
        {"I AM THAT I AM (Ex 3:14).", none, "[Ex 3:14]=2 3:14"},
        {"the beatitudes (Matt. 5:3-12)", none, "[Matt. 5:3-12]=40 5:3-40 5:12"},
        {"Goliath (1 Sam. 17:4, 23)", none, "[1 Sam. 17:4]=9 17:4; [23]=9 17:23"},
        {"(Gen. 12:8; 13:2. Comp. Ps. 105:13, 14)", none,
         "[Gen. 12:8]=1 12:8; [13:2]=1 13:2; [Ps. 105:13]=19 105:13; "
         "[14]=19 105:14"},
        {"implied, however, in Gen. 12. While", none, "[Gen. 12]=1 12:0"},
        {"the shepherd's psalm (Ps. 23)", none, "[Ps. 23]=19 23:0"},
        {"the destruction (Gen. 19:1-28).", none, "[Gen. 19:1-28]=1 19:1-1 19:28"},
        {"the first book of Moses (Gen. 1:27-ch. 5).", none, "[Gen. 1:27-ch. 5]=1 1:27-1 5:0"},
        {"Song of Solomon 2:1 and Rev. 22:21", none,
         "[Song of Solomon 2:1]=22 2:1; [Rev. 22:21]=66 22:21"},
        // As Matthew Henry writes them: no dot, the number joined to the name,
        // beginnings of names and Roman book numbers.
        {"given us understanding, 1Jo 5:20. The", none, "[1Jo 5:20]=62 5:20"},
        {"See Ro 7:11; He 3:13. But", none, "[Ro 7:11]=45 7:11; [He 3:13]=58 3:13"},
        {"strange women, I Kin. 11:1. A", none, "[I Kin. 11:1]=11 11:1"},
        {"thick clay, Ha 2:6. There", none, "[Ha 2:6]=35 2:6"},
        {"righteous: see Jud 1:7. Even", none, "[Jud 1:7]=7 1:7"},
        {"the fourth verse, Jude 3, and Obad. 4", none, "[Jude 3]=65 1:3; [Obad. 4]=31 1:4"},
        // Read from what came before: the last book and chapter named, or the
        // passage the text is about.
        {"(Gen. 13:14). \"The word of the Lord\" came (15:1).", none,
         "[Gen. 13:14]=1 13:14; [15:1]=1 15:1"},
        {"Ahiah (1 Chr. 8:4). He is also called Ahiah (ver. 7) and", none,
         "[1 Chr. 8:4]=13 8:4; [ver. 7]=13 8:7"},
        {"the Ninevites (ch. 3); the rebuke (ch. 4).", Reference{32, 0, 0},
         "[ch. 3]=32 3:0; [ch. 4]=32 4:0"},
        {"perfect in his generations, ch. 6:9; but see Ro 7:11 and ver. 5", Reference{1, 18, 0},
         "[ch. 6:9]=1 6:9; [Ro 7:11]=45 7:11; [ver. 5]=1 18:5"},
        {"We have, in verses 24-27, one", Reference{19, 22, 0}, "[verses 24-27]=19 22:24-19 22:27"},
        {"the words, ver. 8, 9, our Lord", Reference{19, 22, 0}, "[ver. 8]=19 22:8; [9]=19 22:9"},
        {"chap. 27:2. We", Reference{1, 20, 0}, "[chap. 27:2]=1 27:2"},
        // Not references: what the Authorized Version lacks, numbers that
        // count, words before numbers, and context no text gave.
        {"(Gen. 50:30) and (Ps. 151) and (Jude 2:1) and (Gen. 1:0)", none, ""},
        {"went some 300 miles north to Haran, in 1897, aged 205 years", none, ""},
        {"Is 5 the number? So 3 men and Am 2 went; He said 12", none, ""},
        {"(1) ch. 1; 2; (2) ver. 5 and (15:1)", none, ""},
        {"(B.C. 515) and A.D. 70 at 10:30", none, ""},
        {"the verse (ver. 300) and Gen. 12:1, 300 years", none, "[Gen. 12:1]=1 12:1"},
        {"in gen. 12:1 and GEN12:1 and the 2nd 3:4", none, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.text, findReferences(kjv, c.text, c.about)), c.found) << c.text;
    }
}

TEST_F(ReferenceFinderTest, ABookArticleIsAboutItsBook) {
    Bible kjv("kjv", BibleOpening::OnDemand);
    struct Case {
        const char* headWord;
        int book;
    };
    const Case cases[] = {
        {"Genesis", 1},
        {"Romans, Epistle to the", 45},
        {"Corinthians, First Epistle to", 46},
        {"John, Third Epistle of", 64},
        {"Mark, Gospel according to", 41},
        {"Jonah, Book of", 32},
        {"Abraham", 0},
        {"Temple, Solomon's", 0},
        {"Wars of the Lord, The Book of", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bookOfArticle(kjv, c.headWord), c.book) << c.headWord;
    }
}

}  // namespace
