/*
 * Puts braces around whole-word matches and converts between offsets of the plain and the marked
 * text. markWord first marks the word as written, then hands names with hyphens to
 * markHyphenatedNames. markVerseWords does this within one line that findVerseLine locates, while
 * findMarks and markedOffset work from the finished marks. Text is changed in place, so each
 * insertion shifts the offsets behind it.
 */
#include "store/marking.h"

#include <algorithm>

namespace {

// The ranges are ASCII, and braces, hyphen and apostrophe fall in them. Digits and bytes from 0x80
// up do not, so they count as parts of a word.
bool isPunctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

bool isWhiteSpace(unsigned char c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

bool isBoundary(unsigned char c) {
    return isPunctuation(c) || isWhiteSpace(c);
}

// Marks the names written with hyphens whose letters, the hyphens left out,
// are word ("Beth-lehem" for BETHLEHEM), with the same boundary rules.
void markHyphenatedNames(std::string& text, std::string_view word, std::size_t maxLength) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Moves on to the first letter of a word, so that no match starts in the middle of one.
        if (isBoundary(text[at]) || (at > 0 && !isBoundary(text[at - 1]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        bool hyphenated = false;
        while (true) {
            while (end < text.size() && !isBoundary(text[end])) {
                ++end;
            }
            // A hyphen joins two parts when a letter follows it directly: "Beth-lehem" is one
            // name, while "Beth--lehem" ends at "Beth".
            if (end + 1 < text.size() && text[end] == '-' && !isBoundary(text[end + 1])) {
                hyphenated = true;
                ++end;
                continue;
            }
            break;
        }
        std::string joined;
        if (hyphenated) {
            for (std::size_t k = at; k < end; ++k) {
                if (text[k] != '-') {
                    joined += text[k];
                }
            }
        }
        const bool boundaryBefore = at == 0 || text[at - 1] != '{';
        const bool boundaryAfter = end < text.size();
        if (hyphenated && joined.size() == word.size() && findNoCase(joined, word) == 0 &&
            boundaryBefore && boundaryAfter) {
            if (maxLength != std::string::npos && text.size() + 2 > maxLength) {
                return;
            }
            text.insert(end, 1, '}');
            text.insert(at, 1, '{');
            // Both braces now stand before the rest of the text, so the scan goes on behind the
            // "}".
            end += 2;
        }
        at = end;
    }
}

}  // namespace

std::string& markWord(std::string& text, std::string_view word, std::size_t maxLength) {
    if (word.empty()) {
        return text;
    }
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t found = findNoCase(std::string_view(text).substr(from), word);
        if (found == std::string_view::npos) {
            break;
        }
        std::size_t at = from + found;
        std::size_t after = at + word.size();
        // The "{" test keeps a word that occurs twice in the search from getting a second pair of
        // braces.
        bool boundaryBefore = at == 0 || (isBoundary(text[at - 1]) && text[at - 1] != '{');
        bool boundaryAfter = after < text.size() && isBoundary(text[after]);
        if (!boundaryBefore || !boundaryAfter) {
            // Going on by one character, not by the word's length, still finds a match that
            // overlaps the rejected one.
            from = at + 1;
            continue;
        }
        if (maxLength != std::string::npos && text.size() + 2 > maxLength) {
            break;
        }
        // The closing brace goes in first, since inserting at the earlier offset would shift
        // after. For "God is" at is 0 and after is 3; the text becomes "{God} is" and the search
        // resumes at 5, the blank.
        text.insert(after, 1, '}');
        text.insert(at, 1, '{');
        from = after + 2;
    }
    // A word that has a hyphen itself could never equal letters joined without hyphens, so the
    // second pass is skipped for it.
    if (text.find('-') != std::string::npos && word.find('-') == std::string_view::npos) {
        markHyphenatedNames(text, word, maxLength);
    }
    return text;
}

std::string& markTextWords(std::string& text, const StringList& words, bool isCommentary) {
    if (isCommentary) {
        return text;
    }
    for (const std::string& word : words) {
        markWord(text, word);
    }
    return text;
}

bool findVerseLine(std::string_view chapterText, int verse, std::size_t& start, std::size_t& end) {
    if (verse <= 0) {
        return false;
    }
    if (verse == 1) {
        start = 0;
    } else {
        std::string needle = "\n" + std::to_string(verse);
        std::size_t at = chapterText.find(needle);
        if (at == std::string_view::npos) {
            return false;
        }
        start = at + 1;
    }
    end = chapterText.find('\n', start);
    if (end == std::string_view::npos) {
        end = chapterText.size();
    }
    if (end > start && chapterText[end - 1] == '\r') {
        --end;
    }
    return true;
}

std::string& markVerseWords(std::string& chapterText, int verse, const StringList& words,
                            bool isCommentary) {
    std::size_t start = 0;
    std::size_t end = 0;
    if (isCommentary || !findVerseLine(chapterText, verse, start, end)) {
        return chapterText;
    }
    // The verse area holds MaxVerseLine characters; the rest of a longer line stays as it is.
    std::size_t length = std::min(end - start, MaxVerseLine);
    std::string line = chapterText.substr(start, length);
    for (const std::string& word : words) {
        // The limit is counted from the unmarked length, so all words together share the room for
        // braces.
        markWord(line, word, length + MarkRoom);
    }
    // The chapter still holds the unmarked line here, so the old length is what gets replaced.
    chapterText.replace(start, length, line);
    return chapterText;
}

MarkSpans findMarks(std::string_view plain, std::string_view marked) {
    MarkSpans marks;
    std::size_t i = 0;
    std::size_t open = std::string_view::npos;
    for (std::size_t j = 0; j < marked.size(); ++j) {
        // Comparing with plain comes first, so a brace that belongs to the text itself is passed
        // as text. For "God is" and "{God} is" the "{" opens at 0, three letters move i to 3, and
        // the "}" closes [0, 3).
        if (i < plain.size() && marked[j] == plain[i]) {
            ++i;
        } else if (marked[j] == '{') {
            open = i;
        } else if (marked[j] == '}' && open != std::string_view::npos) {
            marks.push_back({open, i});
            open = std::string_view::npos;
        } else {
            break;
        }
    }
    return marks;
}

std::size_t markedOffset(const MarkSpans& marks, std::size_t at) {
    std::size_t offset = at;
    for (const MarkSpan& mark : marks) {
        if (mark.start >= at) {
            break;
        }
        // A span that ends by at adds both braces, one that at falls inside adds the "{" alone.
        // With the span [3, 6) of "So God is", offset 3 stays 3, 4 becomes 5 and 6 becomes 8. The
        // early break relies on the spans being in order.
        offset += mark.end <= at ? 2 : 1;
    }
    return offset;
}
