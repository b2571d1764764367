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

// Characters beyond Latin-1 that a message cannot show as themselves: those
// that draw nothing or change how the text around them is drawn (format and
// direction controls, separators, private use, tags, non-characters).
bool drawsNothing(long c) {
    return c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
           (c >= 0x180B && c <= 0x180E) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xFFF0 && c <= 0xFFFF) || (c & 0xFFFE) == 0xFFFE ||
           c >= 0xE0000;
}

// A character as a message shows it: itself where it can be, else escaped.
std::string shownCharacter(long c) {
    return c > 0xFF && !drawsNothing(c) ? markedCharacter(c) : escapedCharacter(c);
}

// Messages show at most this many bytes of a typed text.
constexpr std::size_t ShownTypedSize = 80;

}  // namespace

bool takeTyped(std::string_view utf8, std::string& latin1, std::string& reason) {
    Latin1Refusal refusal;
    if (!latin1FromUtf8(utf8, latin1, refusal)) {
        if (refusal.codePoint < 0) {
            reason = "it is not UTF-8 text (byte \\x" +
                     hex(static_cast<unsigned char>(utf8[refusal.at]), 2) + ")";
        } else {
            const std::string shown = shownCharacter(refusal.codePoint);
            reason =
                "it holds " + shown +
                (shown[0] == WideCharacterMark
                     ? " (U+" + hex(refusal.codePoint, refusal.codePoint > 0xFFFF ? 6 : 4) + ")"
                     : std::string()) +
                ", a character outside Latin-1, which no text here holds";
        }
        return false;
    }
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
        std::string piece;
        if (c < 0) {
            piece = "\\x" + hex(static_cast<unsigned char>(utf8[start]), 2);
        } else if (isControl(c) || c > 0xFF) {
            piece = isControl(c) ? escapedCharacter(c) : shownCharacter(c);
        } else {
            piece = std::string(1, static_cast<char>(c));
        }
        if (shown.size() + piece.size() > ShownTypedSize) {
            return shown + "...";
        }
        shown += piece;
    }
    return shown;
}
