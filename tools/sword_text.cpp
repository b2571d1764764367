/*
 * Turns OSIS markup into plain text in one pass from left to right, and UTF-8 into Latin-1 in a
 * second step. osisToText copies characters, decodes entities and reads each tag as it meets it;
 * for an element to be dropped it jumps behind the end tag with skipElement. It may write more
 * blanks than needed in place of markup, because verseText squeezes them afterwards. The order
 * there matters: markup first, then Latin-1, then blanks. No call leaves state behind for the
 * next.
 */
#include "tools/sword_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "common/text_map.h"

namespace swordtext {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Gives a view into tag; a missing attribute and one with an empty value both come back empty.
std::string_view attribute(std::string_view tag, std::string_view name) {
    std::string pattern = std::string(name) + "=\"";
    std::size_t at = 0;
    while ((at = tag.find(pattern, at)) != std::string_view::npos) {
        // The blank before the name keeps a longer name from matching: a search for "ID" must pass
        // over "eID".
        if (at == 0 || isBlank(tag[at - 1])) {
            std::size_t start = at + pattern.size();
            std::size_t end = tag.find('"', start);
            // Without a closing quote the count is npos, so the value runs to the end of the tag.
            return tag.substr(start, end == std::string_view::npos ? end : end - start);
        }
        at += pattern.size();
    }
    return {};
}

// The views point into the text being parsed, so a Tag is valid only as long as that text.
struct Tag {
    std::string_view name;
    std::string_view whole;  // between '<' and '>'
    bool closing = false;
    bool empty = false;  // "<x/>"
};

// Takes what stands between the angle brackets: "/title" gives the name "title" with closing set,
// "lb/" gives "lb" with empty set. Attributes stay in whole, where attribute() searches them.
Tag parseTag(std::string_view inner) {
    Tag tag;
    tag.whole = inner;
    if (!inner.empty() && inner[0] == '/') {
        tag.closing = true;
        inner.remove_prefix(1);
    }
    if (!inner.empty() && inner.back() == '/') {
        tag.empty = true;
    }
    std::size_t end = 0;
    while (end < inner.size() && !isBlank(inner[end]) && inner[end] != '/') {
        ++end;
    }
    tag.name = inner.substr(0, end);
    return tag;
}

// Skips to behind the end tag that closes an element named name; to the end
// of s, with unclosed set, when none does.
std::size_t skipElement(std::string_view s, std::size_t from, std::string_view name,
                        bool& unclosed) {
    // The caller has already passed the start tag, hence 1. A note inside a note raises the depth
    // to 2, so the inner end tag does not end the skipping.
    int depth = 1;
    std::size_t i = from;
    while (depth > 0) {
        std::size_t open = s.find('<', i);
        if (open == std::string_view::npos) {
            unclosed = true;
            return s.size();
        }
        std::size_t close = s.find('>', open);
        if (close == std::string_view::npos) {
            unclosed = true;
            return s.size();
        }
        Tag tag = parseTag(s.substr(open + 1, close - open - 1));
        if (tag.name == name && !tag.empty) {
            depth += tag.closing ? -1 : 1;
        }
        i = close + 1;
    }
    return i;
}

// Takes the text between "&" and ";". Names other than these five, and numbers from 0x10000 up,
// add nothing. Numbers are written as UTF-8: "#233" (0xE9) becomes the bytes 0xC3 0xA9.
void appendEntity(std::string_view entity, std::string& out) {
    if (entity == "amp") {
        out += '&';
    } else if (entity == "lt") {
        out += '<';
    } else if (entity == "gt") {
        out += '>';
    } else if (entity == "quot") {
        out += '"';
    } else if (entity == "apos") {
        out += '\'';
    } else if (entity.size() > 1 && entity[0] == '#') {
        // strtol gives 0 when there are no digits; the tests below leave 0 out, so no NUL gets
        // into the text.
        long cp = entity[1] == 'x'
                      ? std::strtol(std::string(entity.substr(2)).c_str(), nullptr, 16)
                      : std::strtol(std::string(entity.substr(1)).c_str(), nullptr, 10);
        if (cp > 0 && cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp >= 0x80 && cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp >= 0x800 && cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
}

// Removes markers such as "\nd " that some modules leave in their text.
std::string removeStrayMarkers(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() &&
            std::islower(static_cast<unsigned char>(s[i + 1]))) {
            std::size_t j = i + 1;
            while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j]))) {
                ++j;
            }
            if (j < s.size() && s[j] == '*') {
                ++j;
            }
            if (j < s.size() && s[j] == ' ') {
                ++j;
            }
            // The loop's own ++i then lands on j, the first character behind the marker: "\nd
            // Lord" leaves "Lord".
            i = j - 1;
            continue;
        }
        out += s[i];
    }
    return out;
}

// Asked for start, end and empty tags alike. A div breaks the line only where it begins: neither
// its end tag nor a tag with an eID, which marks an end, counts.
bool isBreakTag(const Tag& tag) {
    return tag.name == "lb" || tag.name == "p" || tag.name == "row" || tag.name == "list" ||
           tag.name == "item" ||
           (tag.name == "div" && !tag.closing && attribute(tag.whole, "eID").empty());
}

}  // namespace

std::string toLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // decodeUtf8 moves i on, so start keeps the place of the byte to fall back on.
        const std::size_t start = i;
        long cp = decodeUtf8(utf8, i);
        if (cp < 0) {
            cp = static_cast<unsigned char>(utf8[start]);  // Latin-1 already
        }
        // The plain form is asked for first, so it wins over the byte itself where a character
        // below 0x100 has one.
        if (const char* plain = plainFormOf(cp)) {
            out += plain;
        } else if (cp < 0x100) {
            out += static_cast<char>(cp);
        }
    }
    return out;
}

std::string utf8FromLatin1(std::string_view latin1) {
    std::string out;
    for (char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Two bytes are enough for 0x80 to 0xFF: 0xFC becomes 0xC3 0xBC.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string squeezeBlanks(std::string_view text) {
    std::string out;
    bool pending = false;
    for (char c : text) {
        if (isBlank(c)) {
            // A blank is only noted here and written before the next other character, so blanks at
            // the end are never written and those at the start not even noted.
            pending = !out.empty();
            continue;
        }
        if (pending) {
            out += ' ';
            pending = false;
        }
        out += c;
    }
    return out;
}

std::string squeezeLines(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string line = squeezeBlanks(text.substr(start, end - start));
        if (!line.empty()) {
            if (!out.empty()) {
                out += '\n';
            }
            out += line;
        }
        // After the last line end is the text's size, so start goes one beyond it and the loop
        // ends.
        start = end + 1;
    }
    return out;
}

std::string osisToTextChecked(std::string_view osis, Layout layout, bool& unclosed);

std::string osisToText(std::string_view osis, Layout layout, bool* cutShort) {
    // osisToTextChecked sets this to true but never back to false, so it has to start as false.
    bool unclosed = false;
    std::string text = osisToTextChecked(osis, layout, unclosed);
    if (cutShort != nullptr) {
        *cutShort = unclosed;
    }
    return text;
}

// Each round takes one entity, one byte or one tag. A tag without a case of its own vanishes while
// its content stays, since reading goes on right behind the tag.
std::string osisToTextChecked(std::string_view osis, Layout layout, bool& unclosed) {
    const char lineBreak = layout == Layout::FreeText ? '\n' : ' ';
    std::string out;
    // The divine name is printed in capitals wherever the module marks it, also
    // inside supplied words or titles; a possessive ending and a stray
    // "\nd"-style marker (removed below) stay as they are.
    int divineName = 0;
    // Marker letters keep their case even in a divine name, because removeStrayMarkers knows a
    // marker by the lower-case letter behind its backslash.
    bool inMarker = false;
    bool possessive = false;
    std::size_t i = 0;
    while (i < osis.size()) {
        char c = osis[i];
        if (c == '&') {
            std::size_t end = osis.find(';', i);
            // An ampersand without a semicolon within ten bytes is copied as text below. A decoded
            // character goes straight to out, so a less-than sign written as an entity is not
            // taken for the start of a tag.
            if (end != std::string_view::npos && end - i <= 10) {
                appendEntity(osis.substr(i + 1, end - i - 1), out);
                i = end + 1;
                continue;
            }
        }
        if (c != '<') {
            // Bytes from 0x80 up keep possessive set because U+2019 takes three bytes in UTF-8,
            // and two of them still stand before the "s".
            const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
            inMarker = c == '\\' || (inMarker && std::isalnum(static_cast<unsigned char>(c)));
            // "LORD's": the possessive ending is not part of the name.
            possessive = c == '\'' || osis.substr(i).starts_with("\u2019") ||
                         (possessive && (letter || static_cast<unsigned char>(c) >= 0x80));
            if (divineName > 0 && !inMarker && !possessive && c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            out += c;
            ++i;
            continue;
        }
        std::size_t close = osis.find('>', i);
        if (close == std::string_view::npos) {
            break;
        }
        Tag tag = parseTag(osis.substr(i + 1, close - i - 1));
        i = close + 1;
        if (tag.name == "divineName" && !tag.empty) {
            // Held at 0 or above: after a stray end tag a count of -1 would rise only to 0 at the
            // next start tag, and that name would miss its capitals.
            divineName = std::max(0, divineName + (tag.closing ? -1 : 1));
        }
        if (tag.closing || tag.empty) {
            if (tag.name == "title" || tag.name == "cell" || tag.name == "l") {
                out += tag.name == "title" ? lineBreak : ' ';
            } else if (isBreakTag(tag)) {
                out += lineBreak;
            }
            continue;
        }
        if (tag.name == "note") {
            // i already stands behind the start tag, as skipElement expects. The blank keeps the
            // words on both sides of the note apart.
            i = skipElement(osis, i, "note", unclosed);
            out += ' ';
        } else if (tag.name == "speaker" && layout == Layout::Verse) {
            // Who speaks ("Lover", "Beloved") is a heading, not the verse's words.
            i = skipElement(osis, i, "speaker", unclosed);
            out += ' ';
        } else if (tag.name == "title") {
            // A title without the attribute counts as not canonical, so a verse loses it; free
            // text keeps every title.
            bool canonical = attribute(tag.whole, "canonical") == "true";
            if (layout == Layout::Verse && !canonical) {
                i = skipElement(osis, i, "title", unclosed);
                out += ' ';
            } else {
                out += lineBreak;
            }
        } else if (isBreakTag(tag)) {
            out += lineBreak;
        }
    }
    return removeStrayMarkers(out);
}

std::string verseText(std::string_view raw, bool osis) {
    std::string text = osis ? osisToText(raw, Layout::Verse) : std::string(raw);
    // Blanks are squeezed last because toLatin1 may drop a character that stood between two
    // blanks.
    return squeezeBlanks(toLatin1(text));
}

std::string readableCase(std::string_view upper) {
    // Compared with the words as they come in, so a small word is recognised only when it is
    // written in capitals.
    static const std::array<std::string_view, 17> small = {
        "A",    "AN", "AND", "AS", "AT",  "BY", "FOR",  "FROM", "IN",
        "INTO", "OF", "ON",  "OR", "THE", "TO", "UPON", "WITH"};
    std::string out;
    std::size_t i = 0;
    bool first = true;
    while (i < upper.size()) {
        if (!std::isalpha(static_cast<unsigned char>(upper[i]))) {
            out += upper[i++];
            continue;
        }
        std::size_t end = i;
        // The apostrophe belongs to the word, so the S in "SOLOMON'S" is not taken for a new word
        // and capitalised.
        while (end < upper.size() &&
               (std::isalpha(static_cast<unsigned char>(upper[end])) || upper[end] == '\'')) {
            ++end;
        }
        std::string_view word = upper.substr(i, end - i);
        bool afterHyphen = i > 0 && upper[i - 1] == '-';
        bool isSmall = false;
        for (std::string_view s : small) {
            isSmall = isSmall || s == word;
        }
        for (std::size_t k = 0; k < word.size(); ++k) {
            char ch = word[k];
            // The first word gets its capital even when it is a small one. A part behind a hyphen
            // gets none: "BETH-LEHEM" becomes "Beth-lehem".
            bool capital = k == 0 && (first || (!isSmall && !afterHyphen));
            out += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch)))
                           : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        first = false;
        i = end;
    }
    return out;
}

}  // namespace swordtext
