#include "cli/text_out.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/messages.h"

namespace {

constexpr std::size_t BlockSize = 16384;

}  // namespace

namespace {

// A control character that a text may hold (an ESC, a BEL) and that would
// act on the terminal; line ends and tabs lay the output out and stay.
constexpr bool isStrayControl(unsigned char c) {
    return (c < 0x20 && c != '\n' && c != '\r' && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

// Bytes written as they stand: ASCII that is no stray control.
constexpr auto PlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 0x80; ++c) {
        plain[static_cast<std::size_t>(c)] = !isStrayControl(static_cast<unsigned char>(c));
    }
    return plain;
}();

// Whether all eight bytes of w lie in 0x20..0x7E (a verse's letters, blanks
// and punctuation): one test for eight of them.
constexpr bool allPrintable(std::uint64_t w) {
    constexpr std::uint64_t Ones = ~std::uint64_t{0} / 255;
    constexpr std::uint64_t Highs = Ones * 0x80;
    const std::uint64_t below = (w - Ones * 0x20) & ~w & Highs;
    const std::uint64_t above = ((w + Ones * (0x7F - 0x7E)) | w) & Highs;
    return (below | above) == 0;
}

// Where the run of plain bytes that starts at i ends.
std::size_t plainEnd(std::string_view s, std::size_t i) {
    const std::size_t n = s.size();
    for (;;) {
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            if (!allPrintable(w)) {
                break;
            }
            i += 8;
        }
        for (const std::size_t stop = std::min(i + 8, n); i < stop; ++i) {
            if (!PlainBytes[static_cast<unsigned char>(s[i])]) {
                return i;
            }
        }
        if (i >= n) {
            return n;
        }
    }
}

}  // namespace

TextOut& TextOut::operator<<(std::string_view s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const std::size_t plain = plainEnd(s, done);
        if (plain > done) {
            put(s.data() + done, plain - done);
        }
        done = plain;
        if (const std::size_t marked = markedCharacterSize(s, done)) {
            put(s.data() + done + 1, marked - 1);  // a message's character beyond Latin-1
            done += marked;
            continue;
        }
        if (done < s.size() && isStrayControl(static_cast<unsigned char>(s[done]))) {
            ++done;  // never printed
            continue;
        }
        if (done < s.size()) {
            auto c = static_cast<unsigned char>(s[done]);
            const char pair[2] = {static_cast<char>(0xC0 | (c >> 6)),
                                  static_cast<char>(0x80 | (c & 0x3F))};
            put(pair, 2);
            ++done;
        }
    }
    return *this;
}

void FdTextOut::put(const char* utf8, std::size_t n) {
    if (error_ != 0) {
        return;  // the output is lost already; the program ends with a message
    }
    held_.append(utf8, n);
    if (held_.size() >= BlockSize) {
        flush();
    }
}

void FdTextOut::flush() {
    std::size_t done = 0;
    while (done < held_.size()) {
        ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A closed pipe stops the program by SIGPIPE before this; a full
            // disk or an I/O error is kept, for the program to end with it.
            error_ = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    held_.clear();
}

void PrefixedTextOut::put(const char* utf8, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (atLineStart_ && !prefix_.empty()) {
            to_ << prefix_;
        }
        const char* lineFeed = static_cast<const char*>(std::memchr(utf8 + done, '\n', n - done));
        const std::size_t end = lineFeed ? static_cast<std::size_t>(lineFeed - utf8) + 1 : n;
        // The bytes are UTF-8 already; written through as they stand.
        to_.putBytes(utf8 + done, end - done);
        atLineStart_ = lineFeed != nullptr;
        done = end;
    }
}

bool FdLineInput::getline(std::string& line) {
    line.clear();
    tooLong_ = false;
    for (;;) {
        std::size_t end = held_.find('\n', at_);
        if (end != std::string::npos) {
            tooLong_ = tooLong_ || end - at_ > MaxLine;
            if (tooLong_) {
                at_ = end + 1;  // the end of the line passed over
                return true;
            }
            line.assign(held_, at_, end - at_);
            at_ = end + 1;
            return true;
        }
        if (ended_) {
            tooLong_ = tooLong_ || held_.size() - at_ > MaxLine;
            if (at_ >= held_.size() && !tooLong_) {
                return false;
            }
            if (!tooLong_) {
                line.assign(held_, at_, std::string::npos);
            }
            at_ = held_.size();
            return true;
        }
        held_.erase(0, at_);
        at_ = 0;
        if (held_.size() > MaxLine) {
            tooLong_ = true;
            held_.clear();
        }
        char block[4096];
        ssize_t n = ::read(fd_, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ended_ = true;
        } else {
            held_.append(block, static_cast<std::size_t>(n));
        }
    }
}
