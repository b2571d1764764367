#pragma once
// The classes of characters that the reading of running and typed text uses,
// over the Latin-1 bytes every text of the store is held in.

namespace latin1 {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters and the Latin-1 letters (not the signs × and ÷).
constexpr bool isLetter(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// The blanks between the words of a line.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace latin1
