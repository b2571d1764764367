#include "common/lzw.h"

#include <algorithm>
#include <memory>
#include <utility>

// One codec for the process, as the streams are read and written one at a time.
// The tables live from the first call until lzwRelease.

namespace {

// Stored streams depend on every one of these values; they must not change.
constexpr int TableSize = 18041;  // a prime above 16384, for the compressor's hash
constexpr int ClearCode = 256;
constexpr int EndCode = 257;
constexpr int FirstFreeCode = 258;
constexpr int MinWidth = 9;
constexpr int MaxWidth = 14;
constexpr int MaxChain = 4000;      // longest prefix chain of a sound stream
constexpr int RatioInterval = 100;  // input bytes between two ratio tests

struct Tables {
    std::unique_ptr<std::int16_t[]> code;  // compressor: slot -> code, -1 empty
    std::unique_ptr<std::uint16_t[]> prefix;
    std::unique_ptr<std::uint8_t[]> append;
    std::unique_ptr<std::uint16_t[]> length;  // expander: code -> length of its string
};

Tables tables;
int errorFlag = 0;
std::function<void()> overflowHook;
bool chainWasTooLong = false;

// Left unwritten: the expander reads only entries it has defined in the same
// stream, and the compressor marks its code table empty before use. A
// one-verse look-up then touches only the pages it uses.
void allocateTables() {
    if (!tables.prefix) {
        tables.code = std::make_unique_for_overwrite<std::int16_t[]>(TableSize);
        tables.prefix = std::make_unique_for_overwrite<std::uint16_t[]>(TableSize);
        tables.append = std::make_unique_for_overwrite<std::uint8_t[]>(TableSize);
        tables.length = std::make_unique_for_overwrite<std::uint16_t[]>(TableSize);
    }
}

int maxCodeOf(int width) {
    return (1 << width) - 1;
}

// A damaged stream: the expansion fails as for any other damage, and the
// caller reports it.
void chainTooLong() {
    if (overflowHook) {
        overflowHook();
    }
    errorFlag = 1;
    chainWasTooLong = true;
}

// ---- expanding ----

class Expander {
  public:
    Expander(ByteSource& source, ByteSink& sink) : source_(source), sink_(sink) {}
    int run();

  private:
    bool flush(std::size_t& used) {
        bool stored = used == 0 || sink_.put(out_, used);
        used = 0;
        if (!stored) {
            errorFlag = 1;
        }
        return stored;
    }

    ByteSource& source_;
    ByteSink& sink_;
    // Decoded strings gather here and go to the sink a block at a time.
    static constexpr std::size_t OutSize = 16384;
    std::uint8_t out_[OutSize];
};

// The hot loop keeps its state in locals, as stores into the byte buffer could
// otherwise alias members and tables and force reloads. Each string is written
// straight into place from its last byte back, its length known from the
// length table.
int Expander::run() {
    std::uint16_t* const prefix = tables.prefix.get();
    std::uint8_t* const append = tables.append.get();
    std::uint16_t* const length = tables.length.get();
    std::uint8_t* const out = out_;
    const std::size_t block = std::min(OutSize, std::max<std::size_t>(sink_.blockSize(), 1));
    std::size_t used = 0;
    int width = MinWidth;
    int maxCode = maxCodeOf(width);
    int nextCode = FirstFreeCode;
    std::uint32_t bits = 0;
    int bitCount = 0;
    bool firstCode = true;
    int oldCode = 0;
    std::uint8_t lastFirstByte = 0;
    for (;;) {
        while (bitCount <= 24) {
            int byte = source_.next();
            if (byte < 0 || byte > 255) {
                flush(used);
                errorFlag = 1;
                return EndCode;  // a failing source ends the stream
            }
            bits |= static_cast<std::uint32_t>(byte) << (24 - bitCount);
            bitCount += 8;
        }
        int code = static_cast<int>(bits >> (32 - width));
        bits <<= width;
        bitCount -= width;

        if (code == EndCode) {
            return flush(used) ? EndCode : 0;
        }
        if (firstCode) {
            if (code > 255) {
                flush(used);
                errorFlag = 1;  // a damaged stream: a string before any was defined
                return 0;
            }
            if (used >= block && !flush(used)) {
                return 0;
            }
            lastFirstByte = static_cast<std::uint8_t>(code);
            out[used++] = lastFirstByte;
            oldCode = code;
            firstCode = false;
            continue;
        }
        if (code == ClearCode) {
            width = MinWidth;
            maxCode = maxCodeOf(width);
            nextCode = FirstFreeCode;
            firstCode = true;
            continue;
        }
        int walk = code;
        std::size_t size;
        bool beingDefined = code >= nextCode;
        if (beingDefined) {
            if (code > nextCode) {
                flush(used);
                errorFlag = 1;  // a damaged stream: a code that is not defined yet
                return 0;
            }
            // The code being defined right now: the old string and its own first byte.
            walk = oldCode;
            size = static_cast<std::size_t>(oldCode > 255 ? length[oldCode] : 1) + 1;
        } else {
            size = code > 255 ? length[code] : 1;
        }
        // A string of n bytes takes n - 1 prefix steps from its own code, one
        // fewer when it is the code being defined.
        if (static_cast<int>(size) - (beingDefined ? 2 : 1) > MaxChain) {
            chainTooLong();
            return 0;
        }
        if (used + size > block && used > 0 && !flush(used)) {
            return 0;
        }
        std::uint8_t* p = out + used + size;
        if (beingDefined) {
            *--p = lastFirstByte;
        }
        for (; walk > 255; walk = prefix[walk]) {
            *--p = append[walk];
        }
        std::uint8_t firstByte = static_cast<std::uint8_t>(walk);
        *--p = firstByte;
        used += size;
        if (nextCode <= maxCode) {
            prefix[nextCode] = static_cast<std::uint16_t>(oldCode);
            append[nextCode] = firstByte;
            length[nextCode] =
                static_cast<std::uint16_t>((oldCode > 255 ? length[oldCode] : 1) + 1);
            ++nextCode;
            if (nextCode == maxCode && width < MaxWidth) {
                ++width;
                maxCode = maxCodeOf(width);
            }
        }
        oldCode = code;
        lastFirstByte = firstByte;
    }
}

// ---- compressing ----

class Compressor {
  public:
    Compressor(ByteSource& source, ByteSink& sink) : source_(source), sink_(sink) {}
    void run();

  private:
    bool writeCode(int code);
    void clearTable() {
        std::int16_t* code = tables.code.get();
        for (int i = 0; i < TableSize; ++i) {
            code[i] = -1;
        }
    }
    int findSlot(int prefix, int c) const;

    ByteSource& source_;
    ByteSink& sink_;
    int width_ = MinWidth;
    int maxCode_ = maxCodeOf(MinWidth);
    int nextCode_ = FirstFreeCode;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    std::uint64_t bytesIn_ = 0;
    std::uint64_t bytesOut_ = 0;
    std::uint64_t checkpoint_ = RatioInterval;
    int lastRatio_ = 100;
};

bool Compressor::writeCode(int code) {
    bits_ |= static_cast<std::uint32_t>(code) << (32 - width_ - bitCount_);
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        std::uint8_t byte = static_cast<std::uint8_t>(bits_ >> 24);
        if (!sink_.put(&byte, 1)) {
            errorFlag = 1;
            return false;
        }
        bits_ <<= 8;
        bitCount_ -= 8;
        ++bytesOut_;
    }
    return true;
}

int Compressor::findSlot(int prefix, int c) const {
    const std::int16_t* code = tables.code.get();
    int slot = (c << 6) ^ prefix;
    int step = slot == 0 ? 1 : TableSize - slot;
    while (code[slot] != -1 &&
           (tables.prefix[slot] != prefix || tables.append[slot] != static_cast<std::uint8_t>(c))) {
        slot -= step;
        if (slot < 0) {
            slot += TableSize;
        }
    }
    return slot;
}

void Compressor::run() {
    clearTable();
    int current = source_.next();
    if (current < 0 || current > 255) {
        errorFlag = 1;
        return;
    }
    for (;;) {
        int c = source_.next();
        if (c == LzwEndOfInput) {
            break;
        }
        if (c < 0 || c > 255) {
            errorFlag = 1;
            return;
        }
        ++bytesIn_;
        int slot = findSlot(current, c);
        if (tables.code[slot] != -1) {
            current = tables.code[slot];
            continue;
        }
        if (nextCode_ <= maxCode_) {
            tables.code[slot] = static_cast<std::int16_t>(nextCode_);
            tables.prefix[slot] = static_cast<std::uint16_t>(current);
            tables.append[slot] = static_cast<std::uint8_t>(c);
            ++nextCode_;
        }
        if (!writeCode(current)) {
            return;
        }
        current = c;
        if (nextCode_ > maxCode_) {
            if (width_ < MaxWidth) {
                ++width_;
                maxCode_ = maxCodeOf(width_);
            } else if (bytesIn_ > checkpoint_) {
                int ratio = static_cast<int>(bytesOut_ * 100 / bytesIn_);
                if (ratio > lastRatio_) {
                    if (!writeCode(ClearCode)) {
                        return;
                    }
                    width_ = MinWidth;
                    maxCode_ = maxCodeOf(width_);
                    nextCode_ = FirstFreeCode;
                    bytesIn_ = 0;
                    bytesOut_ = 0;
                    lastRatio_ = 100;
                    clearTable();
                } else {
                    lastRatio_ = ratio;
                }
                checkpoint_ = bytesIn_ + RatioInterval;
            }
        }
    }
    if (!writeCode(current)) {
        return;
    }
    if (nextCode_ == maxCode_ && width_ < MaxWidth) {
        ++width_;
    }
    if (!writeCode(EndCode)) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (!writeCode(0)) {
            return;
        }
    }
}

}  // namespace

int lzwExpand(ByteSource& source, ByteSink& sink) {
    allocateTables();
    errorFlag = 0;
    chainWasTooLong = false;
    Expander expander(source, sink);
    return expander.run();
}

void lzwCompress(ByteSource& source, ByteSink& sink) {
    allocateTables();
    errorFlag = 0;
    Compressor compressor(source, sink);
    compressor.run();
}

int lzwError() {
    return errorFlag;
}

bool lzwChainWasTooLong() {
    return chainWasTooLong;
}

void lzwRelease() {
    tables = Tables{};
}

void setLzwChainHook(std::function<void()> hook) {
    overflowHook = std::move(hook);
}
