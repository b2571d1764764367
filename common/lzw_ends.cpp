/*
 * Supplies ends for the codec's streams: buffered reading from stdio, and appending to a string
 * under a size limit.
 */
#include <algorithm>

#include "common/lzw.h"

int FileSource::next() {
    if (pos_ == len_) {
        if (file_ == nullptr) {
            return LzwEndOfInput;
        }
        len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        pos_ = 0;
        if (len_ == 0) {
            return LzwEndOfInput;
        }
    }
    return buffer_[pos_++];
}

bool StringSink::put(const std::uint8_t* data, std::size_t n) {
    // Without this test the unsigned subtraction would wrap when out_ already exceeds limit_.
    std::size_t room = limit_ > out_.size() ? limit_ - out_.size() : 0;
    std::size_t taken = std::min(n, room);
    out_.append(reinterpret_cast<const char*>(data), taken);
    return taken == n;
}
