// The phrase search: candidates from the word index (every indexed word of the
// phrase), then, for more than one plain word, the phrase itself in each
// candidate verse's text.

#include "common/messages.h"
#include "common/text_map.h"
#include "store/bible.h"

namespace {

// The words of a phrase are split at these 31 characters.
constexpr std::string_view WordSeparators = " ,.<>/?;:'[]{}|-_=+~#$%^&*()@\"`";
// At most this many indexed words narrow the candidates.
constexpr std::size_t MaxPhraseWords = 25;
// From this many candidates on the user is asked before the texts are checked.
constexpr std::size_t AskFromCandidates = 500;
// The verse text compared holds at most this many characters.
constexpr std::size_t MaxVerseText = 1024;

}  // namespace

std::size_t Bible::keepVersesHolding(RefList& refs, const std::string& phraseCopy) {
    // The candidates come in reference order: each chapter is expanded once,
    // as far as its last candidate verse, and its verses are tested from it.
    std::size_t count = 0;
    std::string chapter;
    std::vector<std::uint8_t> verses;
    std::string theVerse;
    for (std::size_t first = 0; first < refs.size();) {
        const Reference at = refs[first];
        std::size_t end = first;
        verses.clear();
        while (end < refs.size() && refs[end].book == at.book && refs[end].chapter == at.chapter) {
            verses.push_back(refs[end].verse);
            ++end;
        }
        if (isCommentary_) {
            first = end;  // a commentary's verses have no text to hold the phrase
            continue;
        }
        stepWait();
        int verseCount = 0;
        if (!getVerseLines(chapter, at, verses, verseCount)) {
            first = end;
            continue;
        }
        const std::string head = bookName(at) + " " + std::to_string(at.chapter) + ":";
        for (std::size_t k = first; k < end; ++k) {
            std::optional<std::string_view> line = verseLine(chapter, refs[k].verse);
            if (!line) {
                continue;
            }
            theVerse.assign(head).append(*line);
            if (theVerse.size() > MaxVerseText) {
                theVerse.resize(MaxVerseText);
            }
            stripPunctuation(theVerse);
            if (findNoCase(theVerse, phraseCopy) != std::string::npos) {
                refs[count++] = refs[k];
            }
        }
        first = end;
    }
    return count;
}

bool Bible::searchPhrase(RefList& refs, const std::string& typed, bool withinLast) {
    const std::string phrase = withoutLigatures(typed);
    StringList words;
    std::size_t pos = 0;
    while (words.size() < MaxPhraseWords) {
        pos = phrase.find_first_not_of(WordSeparators, pos);
        if (pos == std::string::npos) {
            break;
        }
        std::size_t end = phrase.find_first_of(WordSeparators, pos);
        std::string word = phrase.substr(pos, end == std::string::npos ? end : end - pos);
        if (!isMasked(word)) {
            words.push_back(word);
        }
        pos = end;
    }
    std::string phraseCopy = phrase;
    std::vector<int> ops(words.size() + 1, OpAnd);

    searchWords(refs, words, ops, withinLast);
    std::size_t count = refs.size();
    if (phraseCopy.find(' ') != std::string::npos || hasPunctuation(phraseCopy)) {
        count = 0;
        bool check = true;
        if (refs.size() >= AskFromCandidates) {
            check = showMessage(mainOwner(), MessageCaption, mb::SystemModal | mb::YesNo,
                                "Searching for \"%s\" could take a long time. If you use a more "
                                "specific phrase, the search will complete much more quickly. "
                                "Continue anyway?",
                                quotedText(phrase).c_str()) == mb::IdYes;
        }
        if (check) {
            stripPunctuation(phraseCopy);
            squeezeSpaces(phraseCopy);
            count = keepVersesHolding(refs, phraseCopy);
        }
    }
    refs.resize(count);
    if (count == 0) {
        return false;
    }
    storeLastQuery(refs);
    foundWords_.assign(1, phrase);
    return true;
}
