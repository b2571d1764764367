#include "tools/sword_text.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace swordtext {

namespace {

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i,
// or returns -1 (and advances one byte) when the bytes are not valid UTF-8.
long decodeUtf8(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (c < 0x80 || length == 0 || c >= 0xF8 || i + length > s.size()) {
        ++i;
        return c < 0x80 ? c : -1;
    }
    long cp = c & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += length;
    return cp;
}

const char* asciiFor(long cp) {
    switch (cp) {
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201B:
        case 0x2032:
            return "'";
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x201F:
        case 0x2033:
            return "\"";
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2212:
            return "-";
        case 0x2014:
        case 0x2015:
            return "--";
        case 0x2026:
            return "...";
        case 0x00A0:
        case 0x2002:
        case 0x2003:
        case 0x2009:
        case 0x200A:
            return " ";
        default:
            return "";
    }
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view attribute(std::string_view tag, std::string_view name) {
    std::string pattern = std::string(name) + "=\"";
    std::size_t at = 0;
    while ((at = tag.find(pattern, at)) != std::string_view::npos) {
        if (at == 0 || isBlank(tag[at - 1])) {
            std::size_t start = at + pattern.size();
            std::size_t end = tag.find('"', start);
            return tag.substr(start, end == std::string_view::npos ? end : end - start);
        }
        at += pattern.size();
    }
    return {};
}

struct Tag {
    std::string_view name;
    std::string_view whole;  // between '<' and '>'
    bool closing = false;
    bool empty = false;  // "<x/>"
};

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

// Skips to behind the end tag that closes an element named name.
std::size_t skipElement(std::string_view s, std::size_t from, std::string_view name) {
    int depth = 1;
    std::size_t i = from;
    while (depth > 0) {
        std::size_t open = s.find('<', i);
        if (open == std::string_view::npos) {
            return s.size();
        }
        std::size_t close = s.find('>', open);
        if (close == std::string_view::npos) {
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
            i = j - 1;
            continue;
        }
        out += s[i];
    }
    return out;
}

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
        std::size_t start = i;
        long cp = decodeUtf8(utf8, i);
        if (cp < 0) {
            out += utf8[start];
        } else if (cp < 0x100 && cp != 0xA0) {
            out += static_cast<char>(cp);
        } else {
            out += asciiFor(cp);
        }
    }
    return out;
}

std::string squeezeBlanks(std::string_view text) {
    std::string out;
    bool pending = false;
    for (char c : text) {
        if (isBlank(c)) {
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
        start = end + 1;
    }
    return out;
}

std::string osisToText(std::string_view osis, Layout layout) {
    const char lineBreak = layout == Layout::FreeText ? '\n' : ' ';
    std::string out;
    std::size_t i = 0;
    while (i < osis.size()) {
        char c = osis[i];
        if (c == '&') {
            std::size_t end = osis.find(';', i);
            if (end != std::string_view::npos && end - i <= 10) {
                appendEntity(osis.substr(i + 1, end - i - 1), out);
                i = end + 1;
                continue;
            }
        }
        if (c != '<') {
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
        if (tag.closing || tag.empty) {
            if (tag.name == "title" || tag.name == "cell" || tag.name == "l") {
                out += tag.name == "title" ? lineBreak : ' ';
            } else if (isBreakTag(tag)) {
                out += lineBreak;
            }
            continue;
        }
        if (tag.name == "note") {
            i = skipElement(osis, i, "note");
            out += ' ';
        } else if (tag.name == "title") {
            bool canonical = attribute(tag.whole, "canonical") == "true";
            if (layout == Layout::Verse && !canonical) {
                i = skipElement(osis, i, "title");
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
    return squeezeBlanks(toLatin1(text));
}

std::string readableCase(std::string_view upper) {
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
