/*
 * Turns UTF-8 into Latin-1 one code point at a time. decodeUtf8 checks the form of a sequence,
 * decodeUtf8Strict also the value it gives, and latin1FromUtf8 then prefers a plain form to the
 * character itself. Each decoding step advances at least one byte, so loops over a text end even
 * on bad input.
 */
#include "common/text_map.h"

long decodeUtf8(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // Length 0 means an ASCII byte or a continuation byte with no lead before it.
    if (c < 0x80 || length == 0 || c >= 0xF8 || i + length > s.size()) {
        ++i;
        return c < 0x80 ? c : -1;
    }
    // The shift leaves the lead byte's payload bits. For C3 A9 the mask is 0x1F: 3 from the lead,
    // then 3 << 6 | 0x29 gives 0xE9.
    long cp = c & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is passed, so the byte that broke the sequence is decoded afresh.
            ++i;
            return -1;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += length;
    return cp;
}

const char* plainFormOf(long codePoint) {
    switch (codePoint) {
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
        case 0x00C6:
            return "Ae";
        case 0x00E6:
            return "ae";
        case 0x0152:
            return "Oe";
        case 0x0153:
            return "oe";
        default:
            return nullptr;
    }
}

std::string withoutLigatures(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) {
        if (c == '\xE6' || c == '\xC6') {
            // Without the cast a signed char would be negative and match no case, giving nullptr.
            out += plainFormOf(static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

long decodeUtf8Strict(std::string_view s, std::size_t& i) {
    const std::size_t start = i;
    long cp = decodeUtf8(s, i);
    const std::size_t length = i - start;
    // C0 AF decodes to 0x2F in two bytes where one is enough, so it is overlong.
    const bool overlong =
        (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (cp >= 0 && (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
        i = start + 1;
        return -1;
    }
    return cp;
}

bool latin1FromUtf8(std::string_view utf8, std::string& latin1, Latin1Refusal& refusal) {
    latin1.clear();
    // No plain form is longer than the UTF-8 it replaces, so this is enough room.
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        long cp = decodeUtf8Strict(utf8, i);
        if (cp < 0) {
            refusal = {start, -1};
            return false;
        }
        // This comes before the Latin-1 test because 0xA0, 0xC6 and 0xE6 are Latin-1 yet have
        // plain forms.
        if (const char* plain = plainFormOf(cp)) {
            latin1 += plain;
        } else if (cp <= 0xFF) {
            latin1 += static_cast<char>(cp);
        } else {
            refusal = {start, cp};
            return false;
        }
    }
    return true;
}
