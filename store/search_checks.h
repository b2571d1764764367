#pragma once
// The checks a search passes before it runs, the messages that refuse it and
// the messages that report what it found. The reader's search panel and
// velumi-cli both use them, so the two say the same words.

#include <cstddef>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/util.h"

class Bible;

// Whom a message that names the reader's controls speaks to: the reader's
// window, or a terminal, where the option or command that does the same is
// named instead.
enum class Wording { Reader, Terminal };

// False, after "The word "%s" has not been included in the master index ...",
// when the open version leaves the word out of its word index.
bool checkWordIndexed(Bible& bible, MessageOwner owner, const std::string& word);

// False, after "I'm sorry but search words cannot contain punctuation or spaces
// ...", when the word holds punctuation other than wildcards, or a space.
bool checkWordCharacters(MessageOwner owner, const std::string& word,
                         Wording wording = Wording::Reader);

// False, after "I'm sorry but %s isn't a very interesting word ...", when the
// word is only wildcards that match any word ("*", "?*").
bool checkWordInteresting(MessageOwner owner, const std::string& word);

// False, after "I'm sorry but wild cards in phrase searches are not
// supported", when the phrase holds '*' or '?'.
bool checkPhraseWildcards(MessageOwner owner, const std::string& phrase);

// False, after "I'm sorry but word searches are unavailable when the
// commentary is active ...", when the open version is a commentary.
bool checkWordSearchAvailable(Bible& bible, MessageOwner owner);

// The name of a combination code in texts: "and", "or", "andNot".
const char* combinationName(int op);

// The words joined by their combination names ("love and god"); ops[i] joins
// words[i + 1] to the words before it.
std::string searchDescription(const StringList& words, const std::vector<int>& ops);

// "I'm sorry but no verses were found containing "%s" ..." with the description.
void showNoVersesFound(MessageOwner owner, const std::string& description,
                       Wording wording = Wording::Reader);
// "I'm sorry but no phrases were found containing "%s" ..." with the phrase.
void showNoPhrasesFound(MessageOwner owner, const std::string& phrase,
                        Wording wording = Wording::Reader);
// "I'm sorry but no topics were found on "%s" ..." with the topic.
void showNoTopicsFound(MessageOwner owner, const std::string& topic,
                       Wording wording = Wording::Reader);
// True when a search that found this many verses fills its list (MaxReference),
// so that it is reported with showReferencesAtLimit.
bool fillsFoundList(std::size_t found);
// ">> %d reference%s found containing %s" with the number found in the range
// and, when that is more than a list holds, "; the list holds the first 8000":
// a search that filled the list.
void showReferencesAtLimit(MessageOwner owner, std::size_t found, const std::string& description);
