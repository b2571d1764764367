/*
 * Converts typed text through latin1FromUtf8 and words the reason when it is refused, or makes any
 * input showable in a message. takeTyped stops at the first problem; shownTyped goes on and writes
 * escapes instead.
 */
#include "common/typed_text.h"

#include "common/messages.h"
#include "common/text_map.h"

namespace {

bool isControl(long c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

std::string hex(long value, int digits) {
    static const char* const Digits = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    // Digits are filled from the right, with zeros left in front: hex(0x3B1, 4) gives "03B1".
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
        if (refusal.codePoint < 0) {
            reason = "it is not UTF-8 text (byte \\x" +
                     hex(static_cast<unsigned char>(utf8[refusal.at]), 2) + ")";
        } else {
            reason = "it holds " + escapedCharacter(refusal.codePoint) +
                     ", a character outside Latin-1, which no text here holds";
        }
        return false;
    }
    // Control characters pass the conversion, so they are looked for afterwards; on this refusal
    // latin1 holds the whole converted text.
    for (char c : latin1) {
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
        long c = decodeUtf8Strict(utf8, i);
        // This test must come first, since isControl is also true for -1. One byte was passed, so
        // each bad byte gets its own escape.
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
