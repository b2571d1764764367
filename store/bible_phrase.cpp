// The phrase search: candidates from the word index (every indexed word of the
// phrase), then, for more than one plain word, the phrase itself in each
// candidate verse's text.

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/data_format.h"
#include "common/keyed_file.h"
#include "common/messages.h"
#include "common/text_map.h"
#include "store/bible.h"
#include "store/ref_lists.h"

namespace {

// The words of a phrase are split at these 31 characters.
constexpr std::string_view WordSeparators = " ,.<>/?;:'[]{}|-_=+~#$%^&*()@\"`";
// At most this many indexed words narrow the candidates.
constexpr std::size_t MaxPhraseWords = 25;
// From this many candidates on the user is asked before the texts are checked.
constexpr std::size_t AskFromCandidates = 500;
// The verse text compared holds at most this many characters.
constexpr std::size_t MaxVerseText = 1024;

bool isWordCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

// How each byte of a verse's text is compared: punctuation but '-' and '\'' is
// left out (as stripPunctuation leaves it), every other byte upper-cased (as
// upperCase does); -1 marks a byte left out.
using Folding = std::array<std::int16_t, 256>;

const Folding& folding() {
    static const Folding table = [] {
        Folding t{};
        for (int b = 0; b < 256; ++b) {
            std::string one(1, static_cast<char>(b));
            stripPunctuation(one);
            upperCase(one);
            t[static_cast<std::size_t>(b)] =
                one.empty() ? std::int16_t{-1} : static_cast<std::uint8_t>(one[0]);
        }
        return t;
    }();
    return table;
}

// Into folded, text as the phrase is looked for in it: its first limit bytes,
// punctuation left out, upper-cased.
void foldText(std::string& folded, std::string_view head, std::string_view line,
              std::size_t limit) {
    const Folding& fold = folding();
    folded.resize(std::min(limit, head.size() + line.size()));
    char* out = folded.data();
    auto add = [&](std::string_view part, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::int16_t f = fold[static_cast<unsigned char>(part[i])];
            *out = static_cast<char>(f);
            out += f >= 0;
        }
    };
    const std::size_t fromHead = std::min(head.size(), folded.size());
    add(head, fromHead);
    add(line, folded.size() - fromHead);
    folded.resize(static_cast<std::size_t>(out - folded.data()));
}

// True when folded text holds the folded phrase; with wholeWords only where no
// letter or digit touches it on either side.
bool holdsPhrase(std::string_view text, std::string_view phrase, bool wholeWords) {
    for (std::size_t at = text.find(phrase); at != std::string_view::npos;
         at = text.find(phrase, at + 1)) {
        const std::size_t end = at + phrase.size();
        if (!wholeWords || ((at == 0 || !isWordCharacter(text[at - 1])) &&
                            (end == text.size() || !isWordCharacter(text[end])))) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Bible::versesInRange(RefList& refs) {
    refs.clear();
    std::string key;
    std::uint32_t value = 0;
    // One chapter key per chapter: book, chapter and its number of verses.
    for (int rc = kfFirst(chapterIndex_, key, value); rc == 0;
         rc = kfNext(chapterIndex_, key, value)) {
        if (key.size() < 3 || !isBookIncluded(static_cast<std::uint8_t>(key[0]))) {
            continue;
        }
        const auto book = static_cast<std::uint8_t>(key[0]);
        const auto chapter = static_cast<std::uint8_t>(key[1]);
        const int verses = static_cast<std::uint8_t>(key[2]);
        for (int v = 1; v <= verses && verses != NoVerses; ++v) {
            refs.push_back(Reference{book, chapter, static_cast<std::uint8_t>(v)});
        }
    }
}

std::size_t Bible::keepVersesHolding(RefList& refs, const std::string& phraseCopy,
                                     bool wholeWords) {
    // The candidates come in reference order: each chapter is expanded once,
    // as far as its last candidate verse, its lines found in one pass, and its
    // verses tested from it. Case is ignored by upper-casing both sides.
    std::string phrase = phraseCopy;
    upperCase(phrase);
    std::size_t count = 0;
    std::string chapter;
    VerseLines lines;
    std::vector<std::uint8_t> verses;
    std::string theVerse;
    theVerse.reserve(MaxVerseText);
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
        indexVerseLines(chapter, lines);
        const std::string head = bookName(at) + " " + std::to_string(at.chapter) + ":";
        for (std::size_t k = first; k < end; ++k) {
            const std::optional<std::string_view>& line = lines[refs[k].verse];
            if (!line) {
                continue;
            }
            foldText(theVerse, head, *line, MaxVerseText);
            if (holdsPhrase(theVerse, phrase, wholeWords)) {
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

    foundWords_.clear();
    // A phrase of left-out words only ("and the") has nothing to narrow it by:
    // every verse of the range is a candidate, and the phrase must stand there
    // as whole words, as the index would have made sure of its words.
    const bool textOnly =
        words.empty() && phrase.find_first_not_of(WordSeparators) != std::string::npos;
    if (textOnly) {
        versesInRange(refs);
        if (withinLast) {
            refsAnd(refs, lastQuery());
        }
    } else {
        combineWords(refs, words, ops, withinLast);
        RefList candidates(refs.begin(),
                           refs.begin() + std::min<std::size_t>(refs.size(), MaxReference));
        storeLastQuery(candidates);
    }
    std::size_t count = refs.size();
    if (textOnly || phraseCopy.find(' ') != std::string::npos || hasPunctuation(phraseCopy)) {
        count = 0;
        bool check = true;
        if (refs.size() >= AskFromCandidates) {
            check = questions_->askYesNo(
                formatText("Searching for \"%s\" could take a long time. If you use a more "
                           "specific phrase, the search will complete much more quickly. "
                           "Continue anyway?",
                           quotedText(phrase).c_str()));
        }
        if (check) {
            stripPunctuation(phraseCopy);
            squeezeSpaces(phraseCopy);
            count = keepVersesHolding(refs, phraseCopy, textOnly);
        }
    }
    refs.resize(count);
    keepFirstFound(refs);
    if (count == 0) {
        return false;
    }
    storeLastQuery(refs);
    foundWords_.assign(1, phrase);
    return true;
}
