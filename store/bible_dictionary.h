#pragma once
// The Bible dictionary: one compressed entry per head word in path.dic, keyed
// by the normalised word in path.dnx. Without the files the dictionary is
// simply unavailable (isOpen() false) and every lookup gives the empty text.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_format.h"
#include "common/file_handles.h"
#include "common/keyed_file.h"
#include "common/name_list.h"

class BibleDictionary final {
  public:
    // path is the dictionary's files without extension (programDataDir() + "/eastons").
    explicit BibleDictionary(const std::string& path);
    ~BibleDictionary();
    BibleDictionary(const BibleDictionary&) = delete;
    BibleDictionary& operator=(const BibleDictionary&) = delete;

    // True when programDataDir()/name.dic exists.
    static bool dictionaryExists(const std::string& name);
    // The key of a word: its first 30 characters, upper-cased, punctuation other
    // than '-' and '\'' removed (braces and brackets too), blanks trimmed.
    static std::string normalizeEntry(std::string_view word);

    bool isOpen() const { return dicFile_ != nullptr; }
    // True when the files are there but the index cannot be read (said once).
    bool isDamaged() const { return damaged_; }
    // The entry of word: head word, line feed, definition lines joined by line
    // feeds; the empty text when there is none. Only the exact normalised word
    // is found ('Abra' does not find ABRAHAM). Valid until the next lookup.
    const std::string& lookup(std::string_view word);

    // The headwords (the index's keys, normalised words) that begin with the
    // normalised word, in order; every headword for an empty word. When none
    // begins with it, the nearest instead: the nearestCount headwords round
    // the place where it would stand, half before it where the list allows
    // ("ABRAHAMS" gives ..., ABRAHAM, ABRAHAM'S BOSOM, ABRAM, ...). The keys
    // are read once.
    struct Headwords {
        std::vector<std::string> words;
        bool nearest = false;  // no headword begins with the word
    };
    Headwords findHeadwords(std::string_view word, std::size_t nearestCount = 20);

  private:
    // Reads the index's keys on the first call; false when they cannot be read.
    bool loadHeadwords();

    std::string path_;
    UniqueFile dicFile_;
    std::uint64_t dicSize_ = 0;
    bool damaged_ = false;
    KfHandle index_ = KfClosed;
    std::string theDefinition_;
    NameList headwords_;
    bool headwordsRead_ = false;
};
