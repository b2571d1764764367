#include "store/bible_dictionary.h"

#include "common/lzw.h"
#include "common/program_path.h"
#include "common/util.h"

BibleDictionary::BibleDictionary(const std::string& path) {
    theDefinition_.reserve(MaxDefinition);
    dicFile_.reset(std::fopen((path + ".dic").c_str(), "rb"));
    if (!dicFile_) {
        return;
    }
    // Read-only and immutable: no locks, so no probe for them.
    int mode = KfReadOnly;
    if (kfOpen(index_, path + ".dnx", mode) != 0) {
        index_ = KfClosed;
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
    return fileExists(programDir() + "/" + name + ".dic") == 1;
}

std::string BibleDictionary::normalizeEntry(std::string_view word) {
    return dictionaryKey(word);
}

const std::string& BibleDictionary::lookup(std::string_view word) {
    theDefinition_.clear();
    if (!isOpen()) {
        return theDefinition_;
    }
    std::string key = normalizeEntry(word);
    const std::string wanted = key;
    std::uint32_t value = 0;
    if (kfFind(index_, key, value, KfFindAtLeast) != 0 ||
        key.substr(0, static_cast<std::size_t>(trimmedLength(key))) != wanted) {
        return theDefinition_;
    }
    if (std::fseek(dicFile_.get(), static_cast<long>(value), SEEK_SET) == 0) {
        FileSource source(dicFile_.get());
        StringSink sink(theDefinition_, MaxDefinition);
        lzwExpand(source, sink);
        lzwRelease();
    }
    // The entry ends at its terminator; one that never writes it is cut so
    // that text and terminator fit the definition buffer.
    std::size_t end = theDefinition_.find('\0');
    theDefinition_.resize(
        end != std::string::npos ? end : std::min(theDefinition_.size(), MaxDefinition - 1));
    return theDefinition_;
}
