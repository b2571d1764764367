/*
 * Matches a pattern against a whole text by walking both in step, one character or set at a time.
 * At a star the walk hands over to a search that restarts it at each possible later position, so
 * the two functions call each other. Positions are passed by value, which makes going back free;
 * only the set matcher moves its caller's pattern position. The result codes tell that search
 * whether another start can still help.
 */
#include "common/wildcard.h"

// Characters compare as signed 8-bit values, also in set ranges.

namespace {

using Pos = std::string_view::size_type;

// Declared ahead because matchStar and matchFrom call each other.
int matchFrom(std::string_view pattern, Pos p, std::string_view text, Pos t);

signed char at(std::string_view s, Pos i) {
    return static_cast<signed char>(s[i]);
}

// Pattern at '[', text at a character: the set's verdict, with p left on its ']'.
int matchSet(std::string_view pattern, Pos& p, signed char c) {
    ++p;
    bool inverted = false;
    if (p < pattern.size() && (pattern[p] == '!' || pattern[p] == '^')) {
        inverted = true;
        ++p;
    }
    if (p < pattern.size() && pattern[p] == ']') {
        return WildMalformed;  // the empty set
    }
    bool member = false;
    for (;;) {
        if (p >= pattern.size()) {
            return WildMalformed;  // the set has no ']'
        }
        if (pattern[p] == ']') {
            break;
        }
        // After a backslash the next character is an ordinary member, so "\]" does not close the
        // set and "\-" starts no range.
        if (pattern[p] == '\\' && ++p >= pattern.size()) {
            return WildMalformed;
        }
        signed char low = at(pattern, p++);
        signed char high = low;
        if (p < pattern.size() && pattern[p] == '-') {
            ++p;
            if (p >= pattern.size() || pattern[p] == ']') {
                return WildMalformed;  // a range without its end
            }
            if (pattern[p] == '\\' && ++p >= pattern.size()) {
                return WildMalformed;
            }
            high = at(pattern, p++);
        }
        // A range may be written either way round: [z-a] accepts the same as [a-z].
        if (low > high) {
            signed char swap = low;
            low = high;
            high = swap;
        }
        if (c >= low && c <= high) {
            member = true;
            break;
        }
    }
    // Equal flags mean refusal: a member of an inverted set, or a non-member of a plain one.
    if (member == inverted) {
        return WildNotInSet;
    }
    // Skip the members after the one that matched.
    while (p < pattern.size() && pattern[p] != ']') {
        if (pattern[p] == '\\') {
            ++p;
        }
        ++p;
    }
    return p < pattern.size() ? WildMatch : WildMalformed;
}

int matchStar(std::string_view pattern, Pos p, std::string_view text, Pos t) {
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) {
        if (pattern[p] == '?') {
            if (t >= text.size()) {
                return WildTextEnded;
            }
            ++t;
        }
        ++p;
    }
    if (p >= pattern.size()) {
        return WildMatch;
    }
    // The rest can only start where its first literal stands, so other positions are passed over
    // without a call. A '[' has no single first character and is tried everywhere.
    char next = pattern[p];
    if (next == '\\') {
        if (p + 1 >= pattern.size()) {
            return WildMalformed;
        }
        next = pattern[p + 1];
    }
    for (; t < text.size(); ++t) {
        if (text[t] == next || next == '[') {
            int result = matchFrom(pattern, p, text, t);
            // A later start has even less text, and a malformed pattern stays malformed, so these
            // results are final. Other failures move on: "*ab" on "aab" fails at 0, where 'b'
            // meets 'a', and matches at 1.
            if (result == WildMatch || result == WildTextEnded || result == WildMalformed) {
                return result;
            }
        }
    }
    return WildTextEnded;
}

int matchFrom(std::string_view pattern, Pos p, std::string_view text, Pos t) {
    // Each pass uses up one text character and one pattern element; matchSet leaves p on the ']',
    // so the same step passes it.
    for (;; ++p, ++t) {
        if (p >= pattern.size()) {
            return t >= text.size() ? WildMatch : WildPatternEnded;
        }
        if (t >= text.size()) {
            // A star may stand for no characters: "ab*" matches "ab".
            return pattern.substr(p) == "*" ? WildMatch : WildTextEnded;
        }
        switch (pattern[p]) {
            case '*':
                return matchStar(pattern, p, text, t);
            case '?':
                break;
            case '[': {
                int result = matchSet(pattern, p, at(text, t));
                if (result != WildMatch) {
                    return result;
                }
                break;
            }
            case '\\':
                if (++p >= pattern.size()) {
                    return WildMalformed;
                }
                if (pattern[p] != text[t]) {
                    return WildLiteralDiffers;
                }
                break;
            default:
                if (pattern[p] != text[t]) {
                    return WildLiteralDiffers;
                }
                break;
        }
    }
}

}  // namespace

int wildMatchCode(std::string_view pattern, std::string_view text) {
    return matchFrom(pattern, 0, text, 0);
}

int wildMatch(std::string_view pattern, std::string_view text) {
    return wildMatchCode(pattern, text) == WildMatch ? 1 : 0;
}

// A lone ']' is not listed because outside a set it matches only itself.
int hasWildcard(std::string_view text) {
    return text.find_first_of("*?[\\") != std::string_view::npos ? 1 : 0;
}

int matchesAnyWord(std::string_view pattern) {
    if (pattern.find_first_not_of("*?[\\") != std::string_view::npos) {
        return 0;
    }
    // An empty pattern gets past the test above but matches neither word, so it gives 0.
    return wildMatch(pattern, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") &&
                   wildMatch(pattern, "ZYXWVUTSRQPONMLKJIHGFEDCBA")
               ? 1
               : 0;
}
