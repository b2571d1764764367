#pragma once
// The checks a search word passes before it is searched for, with the messages
// that refuse it. The reader's search panel and velumi-cli both use them.

#include <string>

#include "common/messages.h"

class Bible;

// False, after "The word "%s" has not been included in the master index ...",
// when the open version leaves the word out of its word index.
bool checkWordIndexed(Bible& bible, MessageOwner owner, const std::string& word);

// False, after "I'm sorry but search words cannot contain punctuation or spaces
// ...", when the word holds punctuation other than wildcards, or a space.
bool checkWordCharacters(MessageOwner owner, const std::string& word);
