#include "common/lzw.h"

#include <cstdlib>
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
constexpr int MaxChain = 4000;  // longest prefix chain of a sound stream
constexpr int StackSize = MaxChain + 2;
constexpr int RatioInterval = 100;  // input bytes between two ratio tests

struct Tables {
    std::unique_ptr<std::int16_t[]> code;  // compressor: slot -> code, -1 empty
    std::unique_ptr<std::uint16_t[]> prefix;
    std::unique_ptr<std::uint8_t[]> append;
};

Tables tables;
int errorFlag = 0;
std::function<void()> overflowHook;

void allocateTables() {
    if (!tables.prefix) {
        tables.code = std::make_unique<std::int16_t[]>(TableSize);
        tables.prefix = std::make_unique<std::uint16_t[]>(TableSize);
        tables.append = std::make_unique<std::uint8_t[]>(TableSize);
    }
}

int maxCodeOf(int width) {
    return (1 << width) - 1;
}

[[noreturn]] void chainTooLong() {
    if (overflowHook) {
        overflowHook();
    }
    std::exit(1);
}

// ---- expanding ----

class Expander {
  public:
    Expander(ByteSource& source, ByteSink& sink) : source_(source), sink_(sink) {}
    int run();

  private:
    int readCode();
    // Pushes the string of code below the stack position.
    void decode(int code);
    void restart() {
        width_ = MinWidth;
        maxCode_ = maxCodeOf(width_);
        nextCode_ = FirstFreeCode;
    }

    ByteSource& source_;
    ByteSink& sink_;
    int width_ = MinWidth;
    int maxCode_ = maxCodeOf(MinWidth);
    int nextCode_ = FirstFreeCode;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    int sp_ = StackSize;  // the stack fills downward: [sp_, StackSize) is the string in order
    std::uint8_t stack_[StackSize];
};

int Expander::readCode() {
    while (bitCount_ <= 24) {
        int byte = source_.next();
        if (byte < 0 || byte > 255) {
            errorFlag = 1;
            return EndCode;
        }
        bits_ |= static_cast<std::uint32_t>(byte) << (24 - bitCount_);
        bitCount_ += 8;
    }
    int code = static_cast<int>(bits_ >> (32 - width_));
    bits_ <<= width_;
    bitCount_ -= width_;
    return code;
}

void Expander::decode(int code) {
    int steps = 0;
    while (code > 255) {
        if (++steps > MaxChain) {
            chainTooLong();
        }
        stack_[--sp_] = tables.append[code];
        code = tables.prefix[code];
    }
    stack_[--sp_] = static_cast<std::uint8_t>(code);
}

int Expander::run() {
    std::uint16_t* prefix = tables.prefix.get();
    std::uint8_t* append = tables.append.get();
    bool firstCode = true;
    int oldCode = 0;
    std::uint8_t lastFirstByte = 0;
    for (;;) {
        int code = readCode();
        if (code == EndCode) {
            return EndCode;
        }
        if (firstCode) {
            if (code > 255) {
                errorFlag = 1;  // a damaged stream: a string before any was defined
                return 0;
            }
            lastFirstByte = static_cast<std::uint8_t>(code);
            oldCode = code;
            firstCode = false;
            if (!sink_.put(&lastFirstByte, 1)) {
                errorFlag = 1;
                return 0;
            }
            continue;
        }
        if (code == ClearCode) {
            restart();
            firstCode = true;
            continue;
        }
        sp_ = StackSize;
        if (code < nextCode_) {
            decode(code);
        } else if (code == nextCode_) {
            // The code being defined right now: the old string and its own first byte.
            stack_[--sp_] = lastFirstByte;
            decode(oldCode);
        } else {
            errorFlag = 1;  // a damaged stream: a code that is not defined yet
            return 0;
        }
        std::uint8_t firstByte = stack_[sp_];
        if (!sink_.put(stack_ + sp_, static_cast<std::size_t>(StackSize - sp_))) {
            errorFlag = 1;
            return 0;
        }
        if (nextCode_ <= maxCode_) {
            prefix[nextCode_] = static_cast<std::uint16_t>(oldCode);
            append[nextCode_] = firstByte;
            ++nextCode_;
            if (nextCode_ == maxCode_ && width_ < MaxWidth) {
                ++width_;
                maxCode_ = maxCodeOf(width_);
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

void lzwRelease() {
    tables = Tables{};
}

void setLzwChainHook(std::function<void()> hook) {
    overflowHook = std::move(hook);
}
