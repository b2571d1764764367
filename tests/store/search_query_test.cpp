// What is typed into one search field, read as its question: words and their
// joiners, or a reference where a search was expected.

#include <gtest/gtest.h>

#include <string>

#include "store/bible.h"
#include "store/search_query.h"
#include "tests/store/store_fixture.h"

namespace {

// "faith AND works" for the words and joiners read, "(searched as typed)" for none.
std::string shown(const std::optional<WordQuestion>& question) {
    if (!question) {
        return "(searched as typed)";
    }
    std::string text = question->words.empty() ? "" : question->words[0];
    for (std::size_t i = 1; i < question->words.size(); ++i) {
        const int op = i - 1 < question->ops.size() ? question->ops[i - 1] : -1;
        text += op == OpAnd ? " AND " : op == OpOr ? " OR " : op == OpAndNot ? " ANDNOT " : " ? ";
        text += question->words[i];
    }
    if (question->ops.size() + 1 != question->words.size()) {
        text += " (ops do not match the words)";
    }
    return text;
}

TEST(WordQuestion, ReadsTheWordsAndTheirJoiners) {
    struct Case {
        const char* typed;
        const char* read;
    };
    const Case cases[] = {
        {"faith and works", "faith AND works"},
        {"faith or hope", "faith OR hope"},
        {"faith and not works", "faith ANDNOT works"},
        {"faith andnot works", "faith ANDNOT works"},
        {"faith not works", "faith ANDNOT works"},
        {"faith -works", "faith ANDNOT works"},
        {"Faith AND Works", "Faith AND Works"},
        {"  faith \t or   hope  ", "faith OR hope"},
        {"lov* and god", "lov* AND god"},
        // Three words, combined from left to right by the search.
        {"faith and hope or charity", "faith AND hope OR charity"},
        {"faith -works -law", "faith ANDNOT works ANDNOT law"},
        // "and not" at the end: the word "not" (which the index leaves out).
        {"faith and not", "faith AND not"},
        // A joiner where a word stands is that word.
        {"and or not", "and OR not"},
        // Not questions: one word, words side by side, a joiner at either end.
        {"faith", "(searched as typed)"},
        {"  faith  ", "(searched as typed)"},
        {"", "(searched as typed)"},
        {"love god", "(searched as typed)"},
        {"faith and", "(searched as typed)"},
        {"faith or", "(searched as typed)"},
        {"faith - works", "(searched as typed)"},
        {"-works faith", "(searched as typed)"},
        {"fifty-two", "(searched as typed)"},
        {"faith and works grace", "(searched as typed)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(parseWordQuestion(c.typed)), c.read) << c.typed;
    }
}

// Genesis 1, Job 1, Psalms 23, Mark 1, John 3, Acts 1, 1 Corinthians 13, Jude 1.
datawriter::Version queryBible() {
    datawriter::Version v;
    v.name = "query";
    v.displayName = "Queries";
    v.bookNames = datawriter::standardBookNames();
    for (auto [book, chapter] : {std::pair{1, 1},
                                 {4, 1},
                                 {18, 1},
                                 {19, 23},
                                 {41, 1},
                                 {43, 3},
                                 {44, 1},
                                 {46, 13},
                                 {65, 1}}) {
        datawriter::Chapter c;
        c.book = book;
        c.chapter = chapter;
        c.verses.assign(25, "Text.");
        v.chapters.push_back(c);
    }
    return v;
}

class NamesPassage : public storetest::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        writeVersion(queryBible());
    }
};

TEST_F(NamesPassage, AReferenceWithAChapterIsAPassageAndABookNameAloneAWord) {
    Bible bible("query");
    struct Case {
        const char* typed;
        bool passage;
    };
    const Case cases[] = {
        {"John 3:16", true},
        {"1 Cor 13", true},
        {"1cor 13:4", true},
        {"Ps 23", true},
        {"Jude 3", true},
        {"John 3:16-18", true},
        {"job 1", true},
        {"Mark 1:5", true},
        // Beyond the chapters the version has: still a reference, which the
        // go-to field refuses with its reason.
        {"John 30", true},
        // Words that are also books' names, alone.
        {"Job", false},
        {"Acts", false},
        {"Mark", false},
        {"Numbers", false},
        {"Genesis", false},
        {"1 John", false},
        // Not references at all.
        {"love", false},
        {"faith and works", false},
        {"love 3", false},
        {"in the beginning", false},
        {"seventy times 7", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesPassage(bible, c.typed), c.passage) << c.typed;
    }
}

}  // namespace
