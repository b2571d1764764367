/*
 * Supplies bytes to the LZW code from a stdio stream or from file blocks, and collects bytes in a
 * string up to a limit. What take() returns points into a kept buffer that a later call may
 * overwrite, so it must be used up first.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/file_handles.h"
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

std::span<const std::uint8_t> FileBlocks::at(std::uint64_t offset) {
    if (offset < start_ || offset >= start_ + size_) {
        if (!block_) {
            block_ = std::make_unique_for_overwrite<std::uint8_t[]>(BlockSize);
        }
        // Reads grow 4096, 8192, 16384, 32768 and then stay there, so a read never exceeds the
        // block.
        const std::size_t want = readSize_;
        readSize_ = std::min(readSize_ * 2, BlockSize);
        start_ = offset;
        size_ = fd_ >= 0 ? preadAll(fd_, block_.get(), want, static_cast<off_t>(offset)) : 0;
    }
    const std::size_t from = static_cast<std::size_t>(offset - start_);
    return {block_.get() + from, size_ - from};
}

int BlockSource::next() {
    std::span<const std::uint8_t> bytes = blocks_.at(offset_);
    if (bytes.empty()) {
        return LzwEndOfInput;
    }
    ++offset_;
    return bytes[0];
}

std::size_t BlockSource::take(const std::uint8_t*& data) {
    std::span<const std::uint8_t> bytes = blocks_.at(offset_);
    offset_ += bytes.size();
    data = bytes.data();
    return bytes.size();
}

bool StringSink::put(const std::uint8_t* data, std::size_t n) {
    // With a limit of 10 and 8 bytes held, 5 more find room for 2: those are appended and the
    // result is false. The comparison keeps the subtraction from wrapping when the string is
    // already over the limit.
    std::size_t room = limit_ > out_.size() ? limit_ - out_.size() : 0;
    std::size_t taken = std::min(n, room);
    out_.append(reinterpret_cast<const char*>(data), taken);
    return taken == n;
}
