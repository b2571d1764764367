#include "common/lzw.h"

#include <algorithm>
#include <cstring>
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
// The expander's output since the last clear (see Expander).
struct Window {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
    std::unique_ptr<std::uint32_t[]> place;  // code -> where its string begins
};
Window window;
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
    if (!window.place) {
        window.place = std::make_unique_for_overwrite<std::uint32_t[]>(TableSize);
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

// Every string a code stands for lies in the output already, once: where the
// string defined with it began, followed by the first byte of the string after.
// So the expander keeps the output since the last clear in one window, behind
// the 256 one-byte strings, and copies a code's string from where it stands
// instead of walking its chain of prefixes byte by byte. Once the table is
// full (or the window reaches WindowLimit) no string is defined any more until
// a clear; the window is then frozen: it keeps what the defined strings need,
// and the bytes after it are dropped as soon as the sink has them. A string
// defined beyond the limit has no place and is walked through its prefixes.
constexpr std::size_t WindowLimit = std::size_t{4} << 20;
constexpr std::uint32_t NoPlace = UINT32_MAX;
constexpr std::size_t CopySlack = 16;     // strings are copied 16 bytes at a time
constexpr std::size_t OutputStart = 256;  // the window's bytes before are 0 ... 255
constexpr std::size_t OutSize = 16384;

class Expander {
  public:
    Expander(ByteSource& source, ByteSink& sink) : source_(source), sink_(sink) {}
    int run();

  private:
    // Hands the bytes after flushed_ to the sink.
    bool flush(std::size_t& used) {
        bool stored = used == flushed_ || sink_.put(window.bytes.get() + flushed_, used - flushed_);
        flushed_ = used;
        if (frozen_) {
            used = flushed_ = keep_;
        }
        if (!stored) {
            errorFlag = 1;
        }
        return stored;
    }
    // Makes room for n more bytes after used (and the copies' slack).
    static void reserve(std::size_t used, std::size_t n) {
        const std::size_t need = used + n + CopySlack;
        if (need <= window.capacity) {
            return;
        }
        const std::size_t capacity = std::max({need, window.capacity * 2, std::size_t{1} << 16});
        auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        std::copy(window.bytes.get(), window.bytes.get() + used, bytes.get());
        window.bytes = std::move(bytes);
        window.capacity = capacity;
    }

    ByteSource& source_;
    ByteSink& sink_;
    std::size_t flushed_ = OutputStart;  // the window's bytes before this are with the sink
    bool frozen_ = false;                // no string defined from here on has a place
    std::size_t keep_ = OutputStart;     // the bytes of a frozen window that stay
};

// The hot loop keeps its state in locals, as stores into the window could
// otherwise alias members and tables and force reloads.
int Expander::run() {
    std::uint16_t* const prefix = tables.prefix.get();
    std::uint8_t* const append = tables.append.get();
    std::uint16_t* const length = tables.length.get();
    std::uint32_t* const place = window.place.get();
    // Decoded strings go to the sink a block at a time.
    const std::size_t block = std::min(OutSize, std::max<std::size_t>(sink_.blockSize(), 1));
    reserve(0, OutputStart);
    for (int c = 0; c < 256; ++c) {
        window.bytes[c] = static_cast<std::uint8_t>(c);
        place[c] = static_cast<std::uint32_t>(c);
        length[c] = 1;
    }
    std::size_t used = OutputStart;
    int width = MinWidth;
    int maxCode = maxCodeOf(width);
    int nextCode = FirstFreeCode;
    // The bits not decoded yet, from the top; at least 25 of them stand ready
    // before a code is taken, as the stream's end codes allow for.
    std::uint64_t bits = 0;
    int bitCount = 0;
    const std::uint8_t* in = nullptr;
    const std::uint8_t* inEnd = nullptr;
    // Reads one code; false when the source ended first.
    auto readCode = [&](int& code) {
        if (bitCount <= 24) {
            if (inEnd - in >= 8) {
                std::uint64_t ahead;
                std::memcpy(&ahead, in, 8);
                bits |= __builtin_bswap64(ahead) >> bitCount;
                in += (63 - bitCount) >> 3;
                bitCount |= 56;
            } else {
                do {
                    if (in == inEnd) {
                        const std::size_t n = source_.take(in);
                        if (n == 0) {
                            return false;
                        }
                        inEnd = in + n;
                    }
                    bits |= static_cast<std::uint64_t>(*in++) << (56 - bitCount);
                    bitCount += 8;
                } while (bitCount <= 24);
            }
        }
        code = static_cast<int>(bits >> (64 - width));
        bits <<= width;
        bitCount -= width;
        return true;
    };
    auto sourceEnded = [&] {
        flush(used);
        errorFlag = 1;
        return EndCode;  // a failing source ends the stream
    };

    int oldCode = 0;
    std::size_t lastStart = 0;  // where the string of oldCode begins
    // The first code of the stream, and after a clear: a byte.
    auto firstCode = [&](int code) {
        if (code > 255) {
            flush(used);
            errorFlag = 1;  // a damaged stream: a string before any was defined
            return false;
        }
        if (used - flushed_ >= block && !flush(used)) {
            return false;
        }
        reserve(used, 1);
        lastStart = used;
        window.bytes[used++] = static_cast<std::uint8_t>(code);
        oldCode = code;
        return true;
    };
    int code = 0;
    if (!readCode(code)) {
        return sourceEnded();
    }
    if (code == EndCode) {
        return flush(used) ? EndCode : 0;
    }
    if (!firstCode(code)) {
        return 0;
    }
    for (;;) {
        if (!readCode(code)) {
            return sourceEnded();
        }
        if (code == EndCode) {
            return flush(used) ? EndCode : 0;
        }
        if (code == ClearCode) {
            // No string refers to the window any more: only what the sink has
            // not had yet stays, moved to the window's start.
            std::uint8_t* bytes = window.bytes.get();
            std::copy(bytes + flushed_, bytes + used, bytes + OutputStart);
            used -= flushed_ - OutputStart;
            flushed_ = OutputStart;
            frozen_ = false;
            keep_ = OutputStart;
            width = MinWidth;
            maxCode = maxCodeOf(width);
            nextCode = FirstFreeCode;
            if (!readCode(code)) {
                return sourceEnded();
            }
            if (code == EndCode) {
                return flush(used) ? EndCode : 0;
            }
            if (!firstCode(code)) {
                return 0;
            }
            continue;
        }
        // The code being defined right now stands for the old string and its
        // own first byte.
        const bool beingDefined = code >= nextCode;
        if (beingDefined && code > nextCode) {
            flush(used);
            errorFlag = 1;  // a damaged stream: a code that is not defined yet
            return 0;
        }
        const int whole = beingDefined ? oldCode : code;  // its string is copied
        const std::size_t wholeSize = length[whole];
        const std::size_t size = wholeSize + (beingDefined ? 1 : 0);
        // A string of n bytes takes n - 1 prefix steps from its own code, one
        // fewer when it is the code being defined.
        if (wholeSize - 1 > static_cast<std::size_t>(MaxChain)) {
            chainTooLong();
            return 0;
        }
        if (used - flushed_ + size > block && used > flushed_ && !flush(used)) {
            return 0;
        }
        if (used + size + CopySlack > window.capacity) {
            reserve(used, size);
        }
        std::uint8_t* const bytes = window.bytes.get();
        std::uint8_t* const to = bytes + used;
        if (const std::uint32_t from = place[whole]; from != NoPlace) {
            const std::uint8_t* src = bytes + from;
            std::size_t k = 0;
            do {
                std::uint8_t chunk[16];
                std::memcpy(chunk, src + k, 16);
                std::memcpy(to + k, chunk, 16);
                k += 16;
            } while (k < wholeSize);
        } else {
            std::uint8_t* p = to + wholeSize;
            int walk = whole;
            for (; walk > 255; walk = prefix[walk]) {
                *--p = append[walk];
            }
            *--p = static_cast<std::uint8_t>(walk);
        }
        const std::uint8_t firstByte = to[0];
        if (beingDefined) {
            to[wholeSize] = firstByte;
        }
        const std::size_t start = used;
        used += size;
        if (nextCode <= maxCode) {
            prefix[nextCode] = static_cast<std::uint16_t>(oldCode);
            append[nextCode] = firstByte;
            length[nextCode] = static_cast<std::uint16_t>(length[oldCode] + 1);
            place[nextCode] = frozen_ ? NoPlace : static_cast<std::uint32_t>(lastStart);
            ++nextCode;
            if (nextCode == maxCode && width < MaxWidth) {
                ++width;
                maxCode = maxCodeOf(width);
            }
            if (!frozen_ && (nextCode > maxCode || used >= WindowLimit)) {
                frozen_ = true;  // the strings defined so far lie before used
                keep_ = used;
            }
        }
        oldCode = code;
        lastStart = start;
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
    window = Window{};
}

void setLzwChainHook(std::function<void()> hook) {
    overflowHook = std::move(hook);
}
