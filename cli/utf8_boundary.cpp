/*
 * Converts text at the edge of the program: Latin-1 to UTF-8 in a stream buffer that passes its
 * output to another one, and typed UTF-8 to Latin-1 with a reason when it is refused. takeTyped
 * decides whether an argument is accepted, and shownTyped makes a printable form of one, whether
 * or not it would be accepted. Both write unprintable characters through the same escaping
 * helpers.
 */
#include "cli/utf8_boundary.h"

#include "common/messages.h"
#include "common/text_map.h"

Utf8OutBuf::int_type Utf8OutBuf::overflow(int_type c) {
    // An eof argument carries no character to write, so it is answered with a value that means
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

// The count returned is of Latin-1 characters taken, not of UTF-8 bytes written: one 0xE9 counts
// as 1 though it puts two bytes into the target.
std::streamsize Utf8OutBuf::xsputn(const char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        std::streamsize plain = done;
        while (plain < n && static_cast<unsigned char>(s[plain]) < 0x80) {
            ++plain;
        }
        if (plain > done && target_->sputn(s + done, plain - done) != plain - done) {
            return done;
        }
        done = plain;
        if (done < n) {
            auto c = static_cast<unsigned char>(s[done]);
            const char pair[2] = {static_cast<char>(0xC0 | (c >> 6)),
                                  static_cast<char>(0x80 | (c & 0x3F))};
            if (target_->sputn(pair, 2) != 2) {
                return done;
            }
            ++done;
        }
    }
    return done;
}

int Utf8OutBuf::sync() {
    return target_->pubsync();
}

namespace {

bool isControl(long c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// Fills from the right and pads with zeros, so hex(10, 2) is "0A"; digits beyond the given width
// are lost.
std::string hex(long value, int digits) {
    static const char* const Digits = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) {
        text[static_cast<std::size_t>(i)] = Digits[value & 15];
    }
    return text;
}

std::string escapedCharacter(long c) {
    return c <= 0xFF ? "\\x" + hex(c, 2) : "\\u{" + hex(c, c > 0xFFFF ? 6 : 4) + "}";
}

}  // namespace

bool takeTyped(std::string_view utf8, std::string& latin1, std::string& reason) {
    Latin1Refusal refusal;
    if (!latin1FromUtf8(utf8, latin1, refusal)) {
        // A negative code point marks malformed bytes, and refusal.at is then the index of the
        // byte to name.
        if (refusal.codePoint < 0) {
            reason = "it is not UTF-8 text (byte \\x" +
                     hex(static_cast<unsigned char>(utf8[refusal.at]), 2) + ")";
        } else {
            reason = "it holds " + escapedCharacter(refusal.codePoint) +
                     ", a character outside Latin-1, which no text here holds";
        }
        return false;
    }
    for (char c : latin1) {
        // Without the cast, a signed char would make 0xE9 negative and so refuse it as a control
        // character.
        if (isControl(static_cast<unsigned char>(c))) {
            reason =
                "it holds the control character " + escapedCharacter(static_cast<unsigned char>(c));
            return false;
        }
    }
    return true;
}

std::string shownTyped(std::string_view utf8) {
    std::string shown;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t start = i;
        // The decoder moves i on, and the loop relies on that as it has no step of its own; start
        // keeps the place of a byte that fails to decode.
        long c = decodeUtf8Strict(utf8, i);
        if (c < 0) {
            shown += "\\x" + hex(static_cast<unsigned char>(utf8[start]), 2);
        } else if (isControl(c) || c > 0xFF) {
            shown += escapedCharacter(c);
        } else {
            shown += static_cast<char>(c);
        }
    }
    return quotedText(shown, 80);
}
