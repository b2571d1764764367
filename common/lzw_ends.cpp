#include <algorithm>

#include "common/lzw.h"

std::size_t ByteSource::take(const std::uint8_t*& data) {
    int byte = next();
    if (byte < 0 || byte > 255) {
        return 0;
    }
    one_ = static_cast<std::uint8_t>(byte);
    data = &one_;
    return 1;
}

bool FileSource::refill() {
    if (pos_ < len_) {
        return true;
    }
    if (file_ == nullptr) {
        return false;
    }
    len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    pos_ = 0;
    return len_ > 0;
}

std::size_t FileSource::take(const std::uint8_t*& data) {
    if (!refill()) {
        return 0;
    }
    data = buffer_ + pos_;
    const std::size_t n = len_ - pos_;
    pos_ = len_;
    return n;
}

int FileSource::next() {
    return refill() ? buffer_[pos_++] : LzwEndOfInput;
}

bool StringSink::put(const std::uint8_t* data, std::size_t n) {
    std::size_t room = limit_ > out_.size() ? limit_ - out_.size() : 0;
    std::size_t taken = std::min(n, room);
    out_.append(reinterpret_cast<const char*>(data), taken);
    return taken == n;
}
