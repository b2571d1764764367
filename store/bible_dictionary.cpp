/*
 * Finds dictionary definitions by head word and lists head words near a given one. A lookup turns
 * the word into a key, finds it in the keyed index, takes the value stored there as an offset into
 * the .dic file, and expands the compressed entry at that offset into a buffer the object keeps.
 * The head-word search uses the same index but reads its keys into memory on first need and
 * searches that sorted list. Both depend on the constructor having opened the two files; when it
 * has not, they give empty results.
 */
#include "store/bible_dictionary.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "common/lzw.h"
#include "common/messages.h"
#include "common/data_dirs.h"
#include "common/util.h"
#include "store/damaged_files.h"

BibleDictionary::BibleDictionary(const std::string& path) : path_(path) {
    theDefinition_.reserve(MaxDefinition);
    dicFile_.reset(std::fopen((path + ".dic").c_str(), "rb"));
    if (!dicFile_) {
        return;
    }
    struct stat st {};
    dicSize_ =
        ::fstat(fileno(dicFile_.get()), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // Read-only and immutable: no locks, so no probe for them.
    int mode = KfReadOnly;
    if (kfOpen(index_, path + ".dnx", mode) != 0) {
        // Missing files make the dictionary unavailable without a word; an
        // index that is there but cannot be read is damaged.
        if (fileExists(path + ".dnx")) {
            std::string text = kfErrorText();
            const std::string lead = path + ".dnx is ";
            // The path goes to the report as an argument of its own, so it is cut from the front
            // of the library's text.
            if (text.rfind(lead, 0) == 0) {
                text = text.substr(lead.size());
            }
            reportDamagedFile(path + ".dnx", text + ", so the dictionary is unavailable");
            damaged_ = true;
        }
        index_ = KfClosed;
        // Dropping the text file as well leaves neither half open, and the destructor then skips
        // kfClose.
        dicFile_.reset();
        return;
    }
}

BibleDictionary::~BibleDictionary() {
    if (dicFile_ && index_ >= 0) {
        kfClose(index_);
    }
}

bool BibleDictionary::dictionaryExists(const std::string& name) {
    return fileExists(programDataDir() + "/" + name + ".dic");
}

std::string BibleDictionary::normalizeEntry(std::string_view word) {
    return dictionaryKey(word);
}

// The result refers to the object's own buffer, which the next call clears and refills; a caller
// that needs it longer must copy it. A word not found and a damaged entry both give the empty
// text.
const std::string& BibleDictionary::lookup(std::string_view word) {
    theDefinition_.clear();
    if (!isOpen()) {
        return theDefinition_;
    }
    std::string key = normalizeEntry(word);
    // kfFind overwrites key with the key it lands on, so the word asked for is kept for the
    // comparison.
    const std::string wanted = key;
    std::uint32_t value = 0;
    int rc = kfFind(index_, key, value, KfFindAtLeast);
    if (rc < 0) {
        reportDamagedFile(path_ + ".dnx",
                          std::string("a word cannot be looked up in it: ") + kfErrorText());
        return theDefinition_;
    }
    // The search stops at the first key not below the one wanted, so a near miss must be told from
    // a hit: "AARO" may land on "AARON", which differs and yields nothing.
    if (rc != 0 || key.substr(0, static_cast<std::size_t>(trimmedLength(key))) != wanted) {
        return theDefinition_;
    }
    auto damaged = [&](const char* what) {
        theDefinition_.clear();
        reportDamagedFile(path_ + ".dic", "the entry " + quotedText(wanted) + " " + what);
    };
    // An offset equal to the size is refused too: in a file of 1000 bytes, 999 is the last that
    // passes.
    if (value >= dicSize_ || std::fseek(dicFile_.get(), static_cast<long>(value), SEEK_SET) != 0) {
        damaged("lies past its end");
        return theDefinition_;
    }
    FileSource source(dicFile_.get());
    StringSink sink(theDefinition_, MaxDefinition);
    const bool whole = lzwExpand(source, sink) == 257 && lzwError() == 0;
    lzwRelease();
    // The entry ends at its terminator, after its head word's line.
    std::size_t end = theDefinition_.find('\0');
    if (!whole || end == std::string::npos || end == 0) {
        damaged(whole && end == 0 ? "is empty" : "cannot be expanded");
        return theDefinition_;
    }
    theDefinition_.resize(end);
    return theDefinition_;
}

// The keys are read once and kept. A failed read leaves the flag unset, so the next call tries
// again.
bool BibleDictionary::loadHeadwords() {
    if (!headwordsRead_ && isOpen()) {
        NameList keys;
        if (kfKeys(index_, keys) < 0) {
            reportDamagedFile(path_ + ".dnx",
                              std::string("its words cannot be listed: ") + kfErrorText());
            return false;
        }
        headwords_ = std::move(keys);
        headwordsRead_ = true;
    }
    return headwordsRead_;
}

namespace {

// The first position in [from, to) of keys whose key is not less than key.
std::size_t firstNotBelow(const NameList& keys, std::size_t from, std::size_t to,
                          std::string_view key) {
    // Keys before from are below key and those at to or later are not; the range halves until the
    // two meet. This needs keys in ascending order.
    while (from < to) {
        const std::size_t mid = from + (to - from) / 2;
        if (keys[mid] < key) {
            from = mid + 1;
        } else {
            to = mid;
        }
    }
    return from;
}

// The positions [first, last) of the keys that begin with prefix.
std::pair<std::size_t, std::size_t> keysBeginningWith(const NameList& keys,
                                                      std::string_view prefix) {
    // Sorting puts keys with a common prefix side by side, so the scan can end at the first that
    // differs.
    const std::size_t first = firstNotBelow(keys, 0, keys.size(), prefix);
    std::size_t last = first;
    while (last < keys.size() && keys[last].substr(0, prefix.size()) == prefix) {
        ++last;
    }
    return {first, last};
}

}  // namespace

BibleDictionary::Headwords BibleDictionary::findHeadwords(std::string_view word,
                                                          std::size_t nearestCount) {
    Headwords found;
    if (!loadHeadwords()) {
        return found;
    }
    const NameList& keys = headwords_;
    const std::string key = normalizeEntry(word);
    auto take = [&](std::size_t first, std::size_t last) {
        found.words.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) {
            found.words.emplace_back(keys[i]);
        }
    };
    auto [first, last] = keysBeginningWith(keys, key);
    if (first < last || key.empty()) {
        take(first, last);
        return found;
    }
    // None begins with the word: its neighbours in order, as many before its
    // place as after it where the list allows.
    found.nearest = true;
    // Capping count at the list's size keeps the unsigned subtraction below from wrapping.
    const std::size_t count = std::min(nearestCount, keys.size());
    const std::size_t place = first;
    const std::size_t before = count / 2;
    // With 100 keys and a count of 5, place 50 gives 48 to 52, place 1 gives 0 to 4, and place 99
    // is pulled back to 95 to 99.
    first = std::min(place > before ? place - before : 0, keys.size() - count);
    last = first + count;
    take(first, last);
    return found;
}
