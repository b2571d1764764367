#include "cli/utf8_boundary.h"

Utf8OutBuf::int_type Utf8OutBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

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

std::string utf8ToLatin1(std::string_view text) {
    std::string latin1;
    latin1.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            latin1.push_back(static_cast<char>(c));
            continue;
        }
        // Only the two-byte forms of U+0080..U+00FF map to Latin-1.
        bool pair = (c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
                    (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
        if (!pair) {
            return std::string(text);
        }
        latin1.push_back(static_cast<char>(((c & 0x1F) << 6) |
                                           (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
        ++i;
    }
    return latin1;
}
