#pragma once
// Writes the reader's data files from texts held in memory: a version (N.nam,
// N.bnm, N.ref, N.vnx, N.wnx, N.wlc, N.msk), the shared topic files (velumi.tnm,
// velumi.tnx, velumi.tlc) and the dictionary (eastons.dic, eastons.dnx).
// Texts are Latin-1 already, as the reader shows them. Every file is written
// under a temporary name and renamed when complete, so a failed run never
// leaves a half-written file under its real name.
//
// A fixture data set in a test takes a few lines:
//   datawriter::Version v{"kjv", "Authorized Version", datawriter::standardBookNames(),
//                         {{1, 1, {"In the beginning ...", "And the earth ..."}}}};
//   std::string error;
//   datawriter::writeVersion(dir, v, nullptr, &error);

#include <string>
#include <vector>

#include "common/data_format.h"
#include "common/reference.h"
#include "common/util.h"

namespace datawriter {

struct Chapter {
    int book = 0;     // from 1, in the order of the version's book names
    int chapter = 0;  // from 1
    // verses[i] is the text of verse i + 1; "" marks a verse the work leaves out
    // (its line then holds the number alone).
    std::vector<std::string> verses;
    // A commentary chapter: its free text; verses stay empty.
    std::string freeText;
};

struct Version {
    std::string name;         // base name of the files: "kjv"
    std::string displayName;  // first line of N.nam
    StringList bookNames;     // N.bnm, normally standardBookNames()
    std::vector<Chapter> chapters;
    // A commentary has free-text chapters and no word index (.wnx/.wlc).
    bool commentary = false;
};

struct VersionSummary {
    int books = 0;
    int chapters = 0;
    int verses = 0;
    int indexedWords = 0;  // keys of N.wnx
    int maskedWords = 0;   // lines of N.msk: words in 8000 verses or more
    StringList notes;      // bad input met and what was done with it
    // The verses (or a commentary chapter's end) that did not fit the
    // chapter's 65000 bytes or 254 verses, by name: "Psalms 119:170".
    StringList lost;
};

// Writes the version's files into dir. Chapters may come in any order; two with
// the same book and chapter are an error. Returns false with the reason in error
// when a file cannot be written; bad items (a chapter over 65000 bytes) are cut
// and reported in summary->notes.
bool writeVersion(const std::string& dir, const Version& version, VersionSummary* summary = nullptr,
                  std::string* error = nullptr);

struct Topic {
    std::string name;  // as listed, readable letter case
    RefList refs;      // books numbered from 1; stored as book - 1
};

struct TopicSummary {
    int topics = 0;  // without " All Topics"
    int references = 0;
    StringList notes;
};

// The topic list holds " All Topics" and at most this many topics.
inline constexpr int MaxTopics = TopicListItems - 2;

// Writes velumi.tnm, velumi.tnx and velumi.tlc into dir. " All Topics" (an empty
// list) comes first; the names are sorted without regard to case. References
// are sorted and made unique. A topic over 8000 verses is left out; of more than
// MaxTopics topics the ones with the most verses are kept.
bool writeTopics(const std::string& dir, std::vector<Topic> topics, TopicSummary* summary = nullptr,
                 std::string* error = nullptr);

struct DictionaryEntry {
    std::string headWord;  // readable letter case: "Abraham", "Temple, Solomon's"
    std::string definition;
};

struct DictionarySummary {
    int entries = 0;  // keys of eastons.dnx
    StringList notes;
};

// Writes eastons.dic and eastons.dnx into dir. The key is the head word
// normalised as the reader's lookup normalises a word; head words with the same
// key become one entry, their definitions in turn.
bool writeDictionary(const std::string& dir, std::vector<DictionaryEntry> entries,
                     DictionarySummary* summary = nullptr, std::string* error = nullptr);

// The 66 book names, Genesis to Revelation.
StringList standardBookNames();

}  // namespace datawriter
