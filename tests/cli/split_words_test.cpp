/*
 * Checks that splitWords cuts a command line into words by shell-like rules for blanks, quotes and
 * backslashes, and that it refuses a line that ends in the middle of a quote or an escape.
 */
#include "cli/split_words.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(SplitWords, SplitsLikeAShell) {
    // Quotes join what touches them: a, "b c", 'd e' and f give the one word ab cd ef. An empty
    // pair of quotes still makes a word, while blanks alone make none. Inside double quotes a
    // backslash before an ordinary letter stays.
    const SplitCase cases[] = {
        {"search love", {"search", "love"}},
        {"  search   --within\tgod  ", {"search", "--within", "god"}},
        {"phrase \"in the beginning\"", {"phrase", "in the beginning"}},
        {"mytopic add 'The Lord\"s day'", {"mytopic", "add", "The Lord\"s day"}},
        {"mytopic add \"Lord's \\\"day\\\"\"", {"mytopic", "add", "Lord's \"day\""}},
        {"read 1\\ John\\ 3:16", {"read", "1 John 3:16"}},
        {"mytopic add ''", {"mytopic", "add", ""}},
        {"a\"b c\"'d e'f", {"ab cd ef"}},
        {"define \"back\\slash\"", {"define", "back\\slash"}},
        {"", {}},
        {"   ", {}},
    };
    for (const SplitCase& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(splitWords(c.line, words, error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(SplitWords, RefusesOpenQuotesAndALoneBackslash) {
    for (const char* line : {"phrase \"in the", "add 'lord", "read genesis\\"}) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_FALSE(splitWords(line, words, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

}  // namespace
