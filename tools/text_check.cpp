/*
 * Converts texts to Latin-1 one at a time while keeping tallies over all texts given to the same
 * TextCheck. For each code point latin1 tries its cases in a fixed order: tab, control character,
 * plain form, Latin-1 byte, mark to be joined, and last the base letter or nothing. Letters are
 * counted by script before they are converted, so those left out count too. The query methods only
 * read the tallies, so their answers cover the texts converted so far.
 */
#include "tools/text_check.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdio>

#include "common/text_map.h"

namespace swordtext {

namespace {

// 0xD7 and 0xF7 are the multiplication and division signs, which stand among the letters.
bool isLatin1Letter(long cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
           (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7);
}

// Latin letters whose stroke or form NFD does not take apart.
long strokeLetterBase(long cp) {
    switch (cp) {
        case 0x0141:  // Ł
            return 'L';
        case 0x0142:  // ł
            return 'l';
        case 0x0110:  // Đ
            return 'D';
        case 0x0111:  // đ
            return 'd';
        case 0x0126:  // Ħ
            return 'H';
        case 0x0127:  // ħ
            return 'h';
        case 0x0131:  // dotless ı
            return 'i';
        case 0x013F:  // Ŀ
            return 'L';
        case 0x0140:  // ŀ
            return 'l';
        case 0x0166:  // Ŧ
            return 'T';
        case 0x0167:  // ŧ
            return 't';
        default:
            // No code point is negative, so this tells baseLetterOf to try the decomposition
            // instead.
            return -1;
    }
}

// ICU owns the instance, so callers must not delete it. It is null when ICU cannot load its data,
// and both callers check for that.
const icu::Normalizer2* normalizer(bool compose) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = compose ? icu::Normalizer2::getNFCInstance(status)
                                        : icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

// The Latin-1 letter (or plain form) a Latin letter beyond Latin-1 is written
// as; empty when it has none.
std::string baseLetterOf(long cp) {
    if (long stroke = strokeLetterBase(cp); stroke >= 0) {
        return std::string(1, static_cast<char>(stroke));
    }
    const icu::Normalizer2* nfd = normalizer(false);
    icu::UnicodeString parts;
    if (nfd == nullptr || !nfd->getDecomposition(static_cast<UChar32>(cp), parts) ||
        parts.length() == 0) {
        return {};
    }
    // A full decomposition begins with the base letter: U+010D gives "c" and U+030C, of which only
    // the "c" is used.
    const long first = parts.char32At(0);
    // Asked before the Latin-1 test because a base can pass both: U+01FD comes apart into the
    // ligature 0xE6 and an accent, and is to be written "ae".
    if (const char* plain = plainFormOf(first)) {
        return plain;
    }
    if (isLatin1Letter(first)) {
        return std::string(1, static_cast<char>(first));
    }
    return {};
}

std::string codePointName(long cp) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04lX", cp);
    char name[128] = "";
    UErrorCode status = U_ZERO_ERROR;
    u_charName(static_cast<UChar32>(cp), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    return U_SUCCESS(status) && name[0] != '\0' ? std::string(code) + " " + name : code;
}

// A tab counts as a control here, so latin1 has to deal with tabs before it asks.
bool isControl(long cp) {
    return (cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F);
}

std::vector<std::string> mostFrequent(const std::map<long, int>& counts, std::size_t most) {
    std::vector<std::pair<long, int>> byCount(counts.begin(), counts.end());
    // The map hands the pairs over by ascending code point and the sort is stable, so characters
    // with equal counts stay in that order.
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> out;
    for (std::size_t k = 0; k < byCount.size() && k < most; ++k) {
        const int times = byCount[k].second;
        out.push_back(codePointName(byCount[k].first) + " (" + std::to_string(times) +
                      (times == 1 ? " time)" : " times)"));
    }
    return out;
}

}  // namespace

// Digits, punctuation and marks belong to no single script or are no letters, so they do not weigh
// on the comparison in foreignScript.
void TextCheck::countLetter(long cp, const std::string& where) {
    if (cp < 0x100) {
        latinLetters_ += isLatin1Letter(cp) ? 1 : 0;
        return;
    }
    if (!u_isalpha(static_cast<UChar32>(cp))) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(cp), &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) {
        return;
    }
    if (script == USCRIPT_LATIN) {
        ++latinLetters_;
        return;
    }
    // The count is 0 only before the script's first letter, so the place noted is that of the
    // first one.
    if (otherLetters_[script]++ == 0) {
        firstOfScript_[script] = where;
    }
}

std::string TextCheck::latin1(std::string_view utf8, const std::string& where) {
    std::string out;
    out.reserve(utf8.size());
    bool changed = false;
    bool controlled = false;
    long last = -1;  // the code point written last as one Latin-1 byte
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        long cp = decodeUtf8(utf8, i);
        if (cp < 0) {
            cp = static_cast<unsigned char>(utf8[start]);  // Latin-1 already
        }
        if (cp == '\t') {
            out += ' ';
            last = -1;
            continue;
        }
        if (isControl(cp)) {
            controlled = true;
            ++controls_[cp];
            continue;
        }
        countLetter(cp, where);
        if (const char* plain = plainFormOf(cp)) {
            out += plain;
            // A plain form may be several bytes long, so a mark that follows must not be joined to
            // its last byte.
            last = -1;
            continue;
        }
        if (cp < 0x100) {
            out += static_cast<char>(cp);
            last = cp;
            continue;
        }
        // last is 0 or more only when the byte written last is that character, so out.back() below
        // exists and is the letter to replace.
        if (u_getCombiningClass(static_cast<UChar32>(cp)) != 0 && last >= 0) {
            const icu::Normalizer2* nfc = normalizer(true);
            const long joined =
                nfc == nullptr ? -1 : nfc->composePair(static_cast<UChar32>(last), cp);
            // "e" and U+0301 give 0xE9, which replaces the "e" and does not count as a change. "c"
            // and U+030C give U+010D, too large for a byte: the "c" stays, and the mark is left
            // out and counted.
            if (joined >= 0 && joined < 0x100) {
                out.back() = static_cast<char>(joined);
                last = joined;
                continue;
            }
        }
        changed = true;
        ++characters_[cp];
        UErrorCode status = U_ZERO_ERROR;
        if (uscript_getScript(static_cast<UChar32>(cp), &status) == USCRIPT_LATIN) {
            out += baseLetterOf(cp);
        }
        last = -1;
    }
    // Counted once per text, however many of its characters changed.
    if (changed) {
        if (places_.size() < PlacesKept) {
            places_.push_back(where);
        }
        ++changed_;
    }
    if (controlled) {
        if (controlPlaces_.size() < PlacesKept) {
            controlPlaces_.push_back(where);
        }
        ++controlTexts_;
    }
    return out;
}

std::vector<std::string> TextCheck::controls(std::size_t most) const {
    return mostFrequent(controls_, most);
}

std::vector<std::string> TextCheck::characters(std::size_t most) const {
    return mostFrequent(characters_, most);
}

std::string TextCheck::foreignScript() const {
    auto most = std::max_element(otherLetters_.begin(), otherLetters_.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    // The largest other script has to outnumber the Latin letters by itself: 300 Greek against 200
    // Latin letters give "Greek", 200 against 200 give nothing.
    if (most == otherLetters_.end() || most->second <= latinLetters_) {
        return {};
    }
    return uscript_getName(static_cast<UScriptCode>(most->first));
}

// Does not compare with the Latin count, so it can name a place even when foreignScript is empty.
// countLetter fills both maps together, so at() finds its key.
std::string TextCheck::foreignScriptPlace() const {
    auto most = std::max_element(otherLetters_.begin(), otherLetters_.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == otherLetters_.end() ? std::string() : firstOfScript_.at(most->first);
}

}  // namespace swordtext
