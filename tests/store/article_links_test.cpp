// The other articles a dictionary article's text sends the reader to: the
// head words of its "(See ...)" notes and the words before "(q.v.)", and the
// words that are no such link.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "store/article_links.h"

namespace {

// The head words of a small dictionary, looked up as the dictionary does:
// letters in capitals, the comma left out.
bool isHeadWord(std::string_view word) {
    static const std::set<std::string> heads = {
        "ABIMELECH", "HAGAR",     "ISHMAEL",    "MEALS",      "TEMPLE",     "TEMPLE HEROD'S",
        "SALOME",    "SYNAGOGUE", "REVELATION", "BETH-HORON", "HOLY GHOST", "MOSES"};
    std::string key;
    for (char c : word) {
        if (c != ',') {
            key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
    }
    return heads.count(key) > 0;
}

std::string shown(std::string_view text, const std::vector<ArticleLink>& links) {
    std::string out;
    for (const ArticleLink& link : links) {
        out += (out.empty() ? "[" : " [") + std::string(text.substr(link.start, link.length)) + "]";
        EXPECT_EQ(link.word, text.substr(link.start, link.length));
    }
    return out;
}

TEST(ArticleLinksTest, TheArticlesANoteOrAQvNamesAreLinksAndNothingElse) {
    struct Case {
        const char* text;
        const char* links;
    };
    const Case cases[] = {
        {"the rebuke of Abimelech (Gen. 20). (See ABIMELECH.) Soon", "[ABIMELECH]"},
        {"a hard trial (Gen. 21:12). (See HAGAR; ISHMAEL.)", "[HAGAR] [ISHMAEL]"},
        {"See HOLY GHOST.", "[HOLY GHOST]"},
        {"(See also TEMPLE, HEROD'S.)", "[TEMPLE, HEROD'S]"},
        {"(See TEMPLE, SOLOMON'S.)", "[TEMPLE]"},
        {"(See banquet; MEALS.)", "[MEALS]"},
        {"the husband of Salome (q.v.), and", "[Salome]"},
        {"rendered \"synagogue\" (q.v.) in ver. 42", "[synagogue]"},
        {"the name of the Book of Revelation (q.v.)", "[Revelation]"},
        {"at the foot of the Beth-horon pass (q.v.)", "[Beth-horon]"},
        // No links: references in a note, words in small letters, names that
        // are no article, and capitals outside a note.
        {"(See Dan. 3:5, 6.) (See Dr. Lindsay on Acts, in loco.)", ""},
        {"(See NOWHERE.) (See GOLGOTHA; CALVARY.)", ""},
        {"the law of MOSES was given; Moses seen", ""},
        {"the Seer saw (q.v. below) nothing", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.text, findArticleLinks(c.text, isHeadWord)), c.links) << c.text;
    }
}

}  // namespace
