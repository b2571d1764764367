/*
 * Builds the texts that a word, phrase or topic search shows when it is refused, finds nothing or
 * fills its list. Each refusal function returns nullopt when its own test passes, so a caller runs
 * several in turn and stops at the first message; the caller's order therefore decides which
 * message the user sees. Nothing here keeps state, and only the checks that take a Bible ask the
 * open version. User text that goes into a message passes through quotedText first.
 */
#include "store/search_checks.h"

#include "common/messages.h"
#include "common/wildcard.h"
#include "store/bible.h"

std::optional<std::string> wordIndexedRefusal(Bible& bible, const std::string& word) {
    if (!bible.isMasked(word)) {
        return std::nullopt;
    }
    return formatText(
        "The word \"%s\" has not been included in the master index and cannot be used in "
        "this search.  Please use another word.",
        quotedText(word).c_str());
}

// Spaces are tested apart from hasPunctuation, so "love god" is refused here although it holds no
// punctuation. The wording changes only the advice at the end; the test is the same for both.
std::optional<std::string> wordCharactersRefusal(const std::string& word, Wording wording) {
    if (!hasPunctuation(word) && word.find(' ') == std::string::npos) {
        return std::nullopt;
    }
    return formatText(wording == Wording::Reader
                          ? "I'm sorry but search words cannot contain punctuation or spaces. "
                            "You may want to try \"%s\" in the search by phrase field"
                          : "I'm sorry but search words cannot contain punctuation or spaces. "
                            "You may want to try \"%s\" with the phrase command",
                      quotedText(word).c_str());
}

// matchesAnyWord gives 0 for a word that narrows the search, and any other result refuses it.
std::optional<std::string> wordInterestingRefusal(const std::string& word) {
    if (matchesAnyWord(word) == 0) {
        return std::nullopt;
    }
    return formatText(
        "I'm sorry but %s isn't a very interesting word to search for. Please try "
        "something else",
        quotedText(word).c_str());
}

// One wildcard anywhere is enough, so "in the begin*" is refused; an empty phrase passes.
std::optional<std::string> phraseWildcardsRefusal(const std::string& phrase) {
    if (phrase.find_first_of("*?") == std::string::npos) {
        return std::nullopt;
    }
    return std::string("I'm sorry but wild cards in phrase searches are not supported");
}

std::optional<std::string> commentaryRefusal(Bible& bible) {
    if (!bible.isCommentary()) {
        return std::nullopt;
    }
    return std::string(
        "I'm sorry but word searches are unavailable when the commentary is active. "
        "Please switch to another version and try again");
}

// The count comes from the caller and is not checked against typed. It must stay a std::size_t,
// because %zu reads it.
std::string twoWordsAtMostText(const std::string& typed, std::size_t words) {
    return formatText(
        "I'm sorry but a word search joins two words at most, and \"%s\" has %zu. Search for "
        "two of them, then choose \"Verses Found\" and search for the next",
        quotedText(typed).c_str(), words);
}

// A code other than OpAnd and OpAndNot reads as "or", so an unknown code still gives a usable
// text. The result points to a string literal: callers must not free it.
const char* combinationName(int op) {
    switch (op) {
        case OpAnd:
            return "and";
        case OpAndNot:
            return "andNot";
        default:
            return "or";
    }
}

std::string searchDescription(const StringList& words, const std::vector<int>& ops) {
    std::string description;
    // Written as i + 1 < size() because size() - 1 would wrap to a huge number for an empty list.
    // The loop stops before the last word, which has no joiner after it.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        // A missing joiner reads as "or": the words love, god, hope with only OpAnd give "love and
        // god or hope". The words go in as they are; the functions that put the description into a
        // message quote it.
        description += words[i] + ' ' + combinationName(i < ops.size() ? ops[i] : OpOr) + ' ';
    }
    if (!words.empty()) {
        description += words.back();
    }
    return description;
}

// Both formats must keep exactly one %s, since they share the argument list. The same holds for
// the two functions below.
std::string noVersesFoundText(const std::string& description, Wording wording) {
    return formatText(wording == Wording::Reader
                          ? "I'm sorry but no verses were found containing \"%s\". Try different "
                            "words or try setting the search menu to \"All Books\". You might "
                            "also try setting the search radio button to \"All Books\""
                          : "I'm sorry but no verses were found containing \"%s\". Try different "
                            "words or try \"range all\" to search all books. You might also try "
                            "the search without --within",
                      quotedText(description).c_str());
}

std::string noPhrasesFoundText(const std::string& phrase, Wording wording) {
    return formatText(wording == Wording::Reader
                          ? "I'm sorry but no phrases were found containing \"%s\". Try "
                            "different phrases or try setting the search menu to \"All Books\". "
                            "You might also try setting the search radio button to \"All Books\""
                          : "I'm sorry but no phrases were found containing \"%s\". Try "
                            "different phrases or try \"range all\" to search all books. You "
                            "might also try the phrase without --within",
                      quotedText(phrase).c_str());
}

std::string noTopicsFoundText(const std::string& topic, Wording wording) {
    return formatText(wording == Wording::Reader
                          ? "I'm sorry but no topics were found on \"%s\". Try setting the "
                            "search menu to \"All Books\". You might also try setting the "
                            "search radio button to \"All Books\""
                          : "I'm sorry but no topics were found on \"%s\". Try \"range all\" to "
                            "search all books. You might also try the topic without --within",
                      quotedText(topic).c_str());
}

// Reaching the limit counts as full even when nothing was cut: with MaxReference at 8000, 7999
// gives false and 8000 gives true. The cast keeps the comparison unsigned on both sides.
bool fillsFoundList(std::size_t found) {
    return found >= static_cast<std::size_t>(MaxReference);
}

std::string referencesAtLimitText(std::size_t found, const std::string& description) {
    // Strictly greater, unlike fillsFoundList: exactly 8000 verses all fit, so no cut is
    // mentioned, while 8001 adds "; the list holds the first 8000".
    const std::string cut = found > static_cast<std::size_t>(MaxReference)
                                ? "; the list holds the first " + std::to_string(MaxReference)
                                : "";
    return formatText(">> %zu reference%s found containing %s%s", found, found == 1 ? "" : "s",
                      quotedText(description).c_str(), cut.c_str());
}
