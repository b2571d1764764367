/*
 * Edits and compares single-byte Latin-1 text without consulting the locale. The case-blind
 * functions all fold through one helper, upper, so searching, equality and ordering agree on which
 * letters are the same. Functions that take a std::string& change it in place, and most return the
 * same string so that calls can be chained. Those that take a std::string_view only read.
 */
#include <cctype>
#include <cstring>

#include "common/util.h"

namespace {

// ASCII letters and the Latin-1 small letters that have a Latin-1 capital
// (0xE0 to 0xFE but the sign 0xF7; ß and ÿ have none).
char upper(char c) {
    // Where char is signed, 0xE9 would be negative and fail the range tests below, so they use the
    // unsigned value.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
        return static_cast<char>(byte - 0x20);
    }
    return c;
}

}  // namespace

// Leading blanks still count: " ab  " gives 3, and a text of blanks gives 0.
int trimmedLength(std::string_view s) {
    std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? 0 : static_cast<int>(end + 1);
}

std::string& stripLeading(char c, std::string& s) {
    std::size_t start = s.find_first_not_of(c);
    s.erase(0, start == std::string::npos ? s.size() : start);
    return s;
}

std::string& stripTrailing(char c, std::string& s) {
    std::size_t end = s.find_last_not_of(c);
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

std::string& squeezeSpaces(std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Dropping a blank while out is empty removes the leading ones, so "  a  b " becomes "a b
        // " here and loses its last blank below.
        if (c == ' ' && (out.empty() || out.back() == ' ')) {
            continue;
        }
        out += c;
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    s = std::move(out);
    return s;
}

bool hasPunctuation(std::string_view s) {
    for (char c : s) {
        if (isAsciiPunctuation(c) && c != '?' && c != '*' && c != '[' && c != ']') {
            return true;
        }
    }
    return false;
}

std::string& stripPunctuation(std::string& s) {
    std::erase_if(s, [](char c) { return isAsciiPunctuation(c) && c != '-' && c != '\''; });
    return s;
}

// Only the first n characters of set are removed, or all of set when n is larger. set must not
// view s, whose bytes move during the erasure.
std::string& removeChars(std::string& s, std::string_view set, std::size_t n) {
    std::string_view chosen = set.substr(0, n < set.size() ? n : set.size());
    std::erase_if(s, [chosen](char c) { return chosen.find(c) != std::string_view::npos; });
    return s;
}

// An empty pattern is found at 0.
std::size_t findNoCase(std::string_view s, std::string_view pattern) {
    if (pattern.size() > s.size()) {
        return std::string_view::npos;
    }
    for (std::size_t i = 0; i + pattern.size() <= s.size(); ++i) {
        std::size_t k = 0;
        while (k < pattern.size() && upper(s[i + k]) == upper(pattern[k])) {
            ++k;
        }
        if (k == pattern.size()) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // From the end: names next to each other in a sorted list differ there.
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i] && upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

int compareNoCase(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) {
            continue;  // the common start of sorted names costs no case mapping
        }
        // The unsigned difference sorts accented letters after the ASCII ones.
        int d = static_cast<unsigned char>(upper(a[i])) - static_cast<unsigned char>(upper(b[i]));
        if (d != 0) {
            return d;
        }
    }
    // When one text begins the other, the shorter sorts first.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool isAsciiPunctuation(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

std::string& replaceAll(std::string& s, std::string_view pattern, std::string_view replacement) {
    // An empty pattern would match at 0 without shortening rest, and the loop would never end.
    if (pattern.empty()) {
        return s;
    }
    // The result may be of any length: chapters of an added version and long
    // dictionary entries are shown whole, never cut where they are shown.
    std::string work;
    work.reserve(s.size());
    // rest views s, so s stays unchanged until the loop is done.
    std::string_view rest = s;
    for (;;) {
        std::size_t at = findNoCase(rest, pattern);
        work.append(rest.substr(0, at));
        if (at == std::string_view::npos) {
            break;
        }
        work.append(replacement);
        // The search resumes after the match, so inserted text is not searched again: "a" to "aa"
        // turns "aba" into "aabaa".
        rest.remove_prefix(at + pattern.size());
    }
    s = std::move(work);
    return s;
}

std::string& upperCase(std::string& s) {
    for (char& c : s) {
        c = upper(c);
    }
    return s;
}
