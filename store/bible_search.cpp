// The word search: one word (wildcards allowed) through the word index, and
// words combined left to right with and, or and and-not.

#include <cstring>

#include "common/data_format.h"
#include "common/messages.h"
#include "common/text_map.h"
#include "common/wildcard.h"
#include "store/bible.h"
#include "store/ref_lists.h"
#include "store/store_errors.h"

namespace {

namespace err = store_errors;

}  // namespace

void Bible::searchWord(RefList& refs, std::string_view word) {
    findWord(refs, word, MaxReference);
}

void Bible::findWord(RefList& refs, std::string_view word, std::size_t limit) {
    refs.clear();
    if (!hasWordIndex()) {
        return;
    }
    std::string upper = withoutLigatures(word);
    upperCase(upper);
    std::string key;
    std::uint32_t value = 0;

    if (!hasWildcard(upper)) {
        key = upper.substr(0, MaxWordLength);
        int rc = kfFind(wordIndex_, key, value, KfFindAtLeast);
        if (rc < 0) {
            meetKeyedFileFailure(err::PlainLookup);
            return;
        }
        if (rc == 0 && static_cast<std::size_t>(trimmedLength(key)) == upper.size() &&
            startsWithNoCase(key, upper)) {
            RefListReader(wordRefsFile_.get(), versionPath_ + ".wlc", *fatal_).read(value, refs);
            foundWords_.push_back(key);
        }
        stepWait();
        return;
    }

    std::string prefix = upper.substr(0, upper.find_first_of("*?[\\"));
    // The first matching word's list is the result as it stands; from the
    // second on, every list goes into one set, read back once at the end, so a
    // pattern matching thousands of words costs no more than reading them.
    // The lists of neighbouring words lie side by side in the file: one
    // reader's block holds many of them.
    RefListReader lists(wordRefsFile_.get(), versionPath_ + ".wlc", *fatal_);
    std::size_t matched = 0;
    const int rc = kfEach(wordIndex_, std::string_view(prefix).substr(0, MaxWordLength),
                          [&](std::string_view entry, std::uint32_t list) {
                              if (!prefix.empty() && !startsWithNoCase(entry, prefix)) {
                                  return false;
                              }
                              if (wildMatch(upper, entry)) {
                                  if (matched == 0) {
                                      lists.read(list, refs);
                                  } else {
                                      if (matched == 1) {
                                          wordUnion_.add(refs);
                                      }
                                      wordUnion_.addRecords(lists.records(list));
                                  }
                                  ++matched;
                                  foundWords_.emplace_back(entry);
                              }
                              stepWait();
                              return true;
                          });
    if (rc < 0) {
        meetKeyedFileFailure(err::WildcardWalk);
        refs.clear();
        return;
    }
    if (matched > 1) {
        wordUnion_.take(refs, limit);
    }
    stepWait();
}

void Bible::combineWords(RefList& refs, const StringList& words, const std::vector<int>& ops,
                         bool withinLast) {
    refs.clear();
    if (words.empty()) {
        return;
    }
    // Nothing is cut on the way: the limit of a list counts the verses of the
    // range only, so an Or is never smaller than either of its words.
    constexpr std::size_t NoLimit = static_cast<std::size_t>(-1);
    findWord(refs, words[0], NoLimit);
    RefList scratch;
    scratch.reserve(MaxReference + 1);
    for (std::size_t i = 1; i < words.size(); ++i) {
        findWord(scratch, words[i], NoLimit);
        int op = i - 1 < ops.size() ? ops[i - 1] : -1;
        if (op == OpAnd) {
            refsAnd(refs, scratch);
        } else if (op == OpOr) {
            refsOr(refs, scratch, NoLimit);
        } else if (op == OpAndNot) {
            refsAndNot(refs, scratch);
        }
        stepWait();
    }
    keepIncluded(refs);
    if (withinLast) {
        refsAnd(refs, lastQuery());
    }
}

void Bible::keepFirstFound(RefList& refs) {
    lastFound_ = refs.size();
    if (refs.size() > static_cast<std::size_t>(MaxReference)) {
        refs.resize(MaxReference);
    }
}

std::size_t Bible::searchWords(RefList& refs, const StringList& words, const std::vector<int>& ops,
                               bool withinLast) {
    foundWords_.clear();
    combineWords(refs, words, ops, withinLast);
    keepFirstFound(refs);
    storeLastQuery(refs);
    return lastFound_;
}
