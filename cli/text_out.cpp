/*
 * Turns Latin-1 into UTF-8 on the way out and reads lines on the way in, both over plain file
 * descriptors. The << operator converts and hands pieces to put, which for a descriptor gathers
 * them in held_ until a block is full or flush is called. Input is taken in blocks and handed out
 * line by line.
 */
#include "cli/text_out.h"

#include <errno.h>
#include <unistd.h>

namespace {

constexpr std::size_t BlockSize = 16384;

}  // namespace

TextOut& TextOut::operator<<(std::string_view s) {
    std::size_t done = 0;
    while (done < s.size()) {
        std::size_t plain = done;
        while (plain < s.size() && static_cast<unsigned char>(s[plain]) < 0x80) {
            ++plain;
        }
        if (plain > done) {
            put(s.data() + done, plain - done);
        }
        done = plain;
        if (done < s.size()) {
            auto c = static_cast<unsigned char>(s[done]);
            // The top two bits go into the first byte and the low six into the second: 0xE9
            // becomes 0xC3 0xA9.
            const char pair[2] = {static_cast<char>(0xC0 | (c >> 6)),
                                  static_cast<char>(0x80 | (c & 0x3F))};
            put(pair, 2);
            ++done;
        }
    }
    return *this;
}

void FdTextOut::put(const char* utf8, std::size_t n) {
    held_.append(utf8, n);
    if (held_.size() >= BlockSize) {
        flush();
    }
}

void FdTextOut::flush() {
    std::size_t done = 0;
    while (done < held_.size()) {
        // write may take less than it was offered, so the loop goes on from done.
        ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // the reader went away; what is left cannot be written
        }
        done += static_cast<std::size_t>(n);
    }
    // Cleared after a failed write too, so held_ cannot pile up output for a reader that is gone.
    held_.clear();
}

bool FdLineInput::getline(std::string& line) {
    line.clear();
    for (;;) {
        std::size_t end = held_.find('\n', at_);
        if (end != std::string::npos) {
            line.assign(held_, at_, end - at_);
            at_ = end + 1;
            return true;
        }
        // The end was seen earlier: an unended last line is given once, and moving at_ to the end
        // makes the next call return false.
        if (ended_) {
            if (at_ >= held_.size()) {
                return false;
            }
            line.assign(held_, at_, std::string::npos);
            at_ = held_.size();
            return true;
        }
        // Drops the lines already given out; what remains is the start of an unfinished line.
        held_.erase(0, at_);
        at_ = 0;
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
