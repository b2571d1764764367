#include "cli/read_range.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A number as typed; numbers far beyond any chapter or verse stop growing.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) {
        n = n < 100000 ? n * 10 + (c - '0') : n;
    }
    return n;
}

}  // namespace

RangeForm splitReadRange(std::string_view text, ReadRange& range) {
    range = ReadRange{};
    range.typed = std::string(text);
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        // "Book C": the chapter must end the text; the rest is the reference's
        // own business (a name with no chapter is not a valid reference).
        std::size_t space = text.rfind(' ');
        std::string_view last = space == std::string_view::npos ? text : text.substr(space + 1);
        if (isDigit(last.empty() ? ' ' : last[0]) && !allDigits(last)) {
            return RangeForm::TrailingText;
        }
        range.start = std::string(text);
        return RangeForm::Plain;
    }
    std::size_t end = colon + 1;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    range.start = std::string(text.substr(0, end));
    if (end == colon + 1) {
        return RangeForm::Plain;  // no verse number: not a valid reference
    }
    std::string_view rest = trimmed(text.substr(end));
    if (rest.empty()) {
        return RangeForm::Plain;
    }
    if (rest[0] != '-') {
        return RangeForm::TrailingText;
    }
    std::string_view tail = trimmed(rest.substr(1));
    std::size_t tailColon = tail.find(':');
    if (allDigits(tail)) {
        range.endVerse = number(tail);
    } else if (tailColon != std::string_view::npos && allDigits(tail.substr(0, tailColon)) &&
               allDigits(tail.substr(tailColon + 1))) {
        range.endChapter = number(tail.substr(0, tailColon));
        range.endVerse = number(tail.substr(tailColon + 1));
    } else {
        // Another reference ("Acts 1:1", "1 John 2:1") names its book first.
        bool letters = false;
        for (char c : tail) {
            letters = letters || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }
        bool named = !tail.empty() && !isDigit(tail[0]);
        return letters && (named || tail.find(' ') != std::string_view::npos)
                   ? RangeForm::AcrossBooks
                   : RangeForm::TrailingText;
    }
    range.isRange = true;
    return RangeForm::Plain;
}
