/*
 * Reads one typed text in two ways: as words with joiners between them, or as a passage. For the
 * first, the text is split at blanks and walked from left to right, each step taking a joiner and
 * the word after it. Words and ops grow in step, so a finished question has one joiner fewer than
 * words. The tokens are views into the caller's text, but the question holds copies and may
 * outlive it.
 */
#include "store/search_query.h"

#include <string>

#include "common/latin1_chars.h"
#include "store/bible.h"
#include "store/reference_parser.h"

namespace {

using latin1::isBlank;

// Runs of blanks count as one separator, and blanks at either end give no empty token. The views
// are valid only as long as the text behind them.
std::vector<std::string_view> blankSeparated(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        if (i > start) {
            tokens.push_back(text.substr(start, i - start));
        }
    }
    return tokens;
}

bool isWord(std::string_view token, std::string_view word) {
    return equalNoCase(token, word);
}

}  // namespace

std::optional<WordQuestion> parseWordQuestion(std::string_view text) {
    const std::vector<std::string_view> tokens = blankSeparated(text);
    // Also guards tokens[0] below, as blank text gives no tokens.
    if (tokens.size() < 2) {
        return std::nullopt;
    }
    WordQuestion question;
    // The first token is taken as a word whatever it says: "not works" gives the word "not", then
    // fails because "works" is no joiner.
    question.words.emplace_back(tokens[0]);
    std::size_t i = 1;
    while (i < tokens.size()) {
        const std::string_view joiner = tokens[i];
        int op = -1;
        std::size_t next = i + 1;  // where the joined word stands
        // A lone "-" is too short to carry a word; it falls through, matches no joiner and ends
        // the reading.
        if (joiner.size() > 1 && joiner.front() == '-') {
            // "-works": the word itself, after its sign.
            question.ops.push_back(OpAndNot);
            question.words.emplace_back(joiner.substr(1));
            i = next;
            continue;
        }
        if (isWord(joiner, "and")) {
            // "and not works"; "and not" at the end joins the word "not".
            const bool andNot = next + 1 < tokens.size() && isWord(tokens[next], "not");
            op = andNot ? OpAndNot : OpAnd;
            // Steps over "not" as well, so that next stands on the joined word: in "faith and not
            // works" it moves from 2 to 3.
            next += andNot ? 1 : 0;
        } else if (isWord(joiner, "or")) {
            op = OpOr;
        } else if (isWord(joiner, "andnot") || isWord(joiner, "not")) {
            op = OpAndNot;
        }
        if (op < 0 || next >= tokens.size()) {
            return std::nullopt;  // two words side by side, or a joiner at the end
        }
        question.ops.push_back(op);
        question.words.emplace_back(tokens[next]);
        i = next + 1;
    }
    return question;
}

bool namesPassage(Bible& bible, std::string_view text) {
    const TypedPassages passages = parsePassages(bible, text);
    // The empty list needs its own test, since the loop below would let it through as true.
    if (!passages || passages.passages.empty()) {
        return false;
    }
    for (const Passage& passage : passages.passages) {
        // One whole book among several passages is enough to make the answer false.
        if (passage.wholeBook) {
            return false;
        }
    }
    return true;
}
