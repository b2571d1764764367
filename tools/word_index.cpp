/*
 * Cuts verse texts into upper-cased index words and collects, for each word, the sorted list of
 * verses that hold it. addVerse feeds splitWords into the map, and split then copies the map out
 * in two groups by list length, leaving the index itself as it was.
 */
#include "tools/word_index.h"

#include <algorithm>

#include "common/util.h"

namespace datawriter {

bool isWordCharacter(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return true;
    }
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

namespace {

bool isLetter(unsigned char c) {
    return isWordCharacter(c) && !(c >= '0' && c <= '9');
}

// Words that agree in their first MaxWordLength characters get the same key and so share one list.
std::string indexForm(std::string_view text) {
    std::string word(text.substr(0, std::min(text.size(), MaxWordLength)));
    return upperCase(word);
}

}  // namespace

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    // The parts of the hyphenated name being read ("Beth-lehem"), joined.
    std::string joined;
    int parts = 0;
    bool lettersOnly = true;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t gap = i;
        while (i < text.size() && !isWordCharacter(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        // Only a gap of exactly one hyphen continues a name: "Beth-lehem" gives BETH, LEHEM,
        // BETHLEHEM, while "Beth--lehem" gives just the two parts.
        const bool hyphen = i - gap == 1 && text[gap] == '-';
        // Any other gap, or a hyphen at the very end, closes the name. Resetting parts here also
        // keeps the check after the loop from adding it twice.
        if (!hyphen || i == text.size()) {
            if (parts > 1 && lettersOnly) {
                words.push_back(indexForm(joined));
            }
            joined.clear();
            parts = 0;
            lettersOnly = true;
        }
        const std::size_t start = i;
        while (i < text.size() && isWordCharacter(static_cast<unsigned char>(text[i]))) {
            lettersOnly = lettersOnly && isLetter(static_cast<unsigned char>(text[i]));
            ++i;
        }
        if (i > start) {
            words.push_back(indexForm(text.substr(start, i - start)));
            joined += text.substr(start, i - start);
            ++parts;
        }
    }
    if (parts > 1 && lettersOnly) {
        words.push_back(indexForm(joined));
    }
    return words;
}

void WordIndex::addVerse(Reference ref, std::string_view text) {
    for (std::string& word : splitWords(text)) {
        RefList& refs = words_[std::move(word)];
        if (refs.empty() || refs.back() < ref) {
            // Otherwise the last reference is not below ref, so lower_bound finds an element and
            // can be dereferenced. A word repeated in one verse finds ref itself and adds nothing.
            refs.push_back(ref);
        } else if (auto at = std::lower_bound(refs.begin(), refs.end(), ref); *at != ref) {
            refs.insert(at, ref);
        }
    }
}

WordIndex::Split WordIndex::split() const {
    Split result;
    for (const auto& [word, refs] : words_) {
        if (static_cast<int>(refs.size()) > MaxWordReferences) {
            result.masked.push_back(word);
        } else {
            result.indexed.emplace(word, refs);
        }
    }
    return result;
}

}  // namespace datawriter
