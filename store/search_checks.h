#pragma once
// The checks a search passes before it runs, the words that refuse it and the
// words that report what it found. The study session runs them for both front
// ends, so that the reader and velumi-cli say the same words.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/util.h"

class Bible;

// Whom a message that names the reader's controls speaks to: the reader's
// window, or a terminal, where the option or command that does the same is
// named instead.
enum class Wording { Reader, Terminal };

// Each check gives nothing when the search may go on, else the message that
// refuses it.

// "The word "%s" has not been included in the master index ...": the open
// version leaves the word out of its word index.
std::optional<std::string> wordIndexedRefusal(Bible& bible, const std::string& word);
// "I'm sorry but search words cannot contain punctuation or spaces ...": the
// word holds punctuation other than wildcards, or a space.
std::optional<std::string> wordCharactersRefusal(const std::string& word, Wording wording);
// "I'm sorry but %s isn't a very interesting word ...": the word is only
// wildcards that match any word ("*", "?*").
std::optional<std::string> wordInterestingRefusal(const std::string& word);
// "I'm sorry but wild cards in phrase searches are not supported": the phrase
// holds '*' or '?'.
std::optional<std::string> phraseWildcardsRefusal(const std::string& phrase);
// "I'm sorry but word searches are unavailable when the commentary is active
// ...": the open version is a commentary.
std::optional<std::string> commentaryRefusal(Bible& bible);

// "I'm sorry but a word search joins two words at most ...": a question typed
// into one word field ("faith and hope or love") holds more words than the
// two word fields take.
std::string twoWordsAtMostText(const std::string& typed, std::size_t words);

// The name of a combination code in texts: "and", "or", "andNot".
const char* combinationName(int op);

// The words joined by their combination names ("love and god"); ops[i] joins
// words[i + 1] to the words before it.
std::string searchDescription(const StringList& words, const std::vector<int>& ops);

// "I'm sorry but no verses were found containing "%s" ..." with the description.
std::string noVersesFoundText(const std::string& description, Wording wording);
// "I'm sorry but no phrases were found containing "%s" ..." with the phrase.
std::string noPhrasesFoundText(const std::string& phrase, Wording wording);
// "I'm sorry but no topics were found on "%s" ..." with the topic.
std::string noTopicsFoundText(const std::string& topic, Wording wording);
// True when a search that found this many verses fills its list (MaxReference).
bool fillsFoundList(std::size_t found);
// ">> %d reference%s found containing %s" with the number found in the range
// and, when that is more than a list holds, "; the list holds the first 8000":
// a search that filled the list.
std::string referencesAtLimitText(std::size_t found, const std::string& description);
