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
    Expander(ByteSource& source, ByteSink& sink)
        : source_(source),
          sink_(sink),
          block_(std::min(OutSize, std::max<std::size_t>(sink.blockSize(), 1))) {}
    int run();

  private:
    // The hot loop's state stays in locals whose address is never taken: a
    // store of bytes into the window could alias anything else and force it
    // to be read again. What is rarely needed lives here and is handed over.
    struct Room {
        std::size_t used;
        std::size_t room;  // below it a string is written without a look at anything else
        bool ok;           // false: the sink refused its bytes
    };
    // Hands the bytes between flushed_ and used to the sink.
    bool flush(std::size_t used);
    // Room for n more bytes after used: hands a block to the sink, grows the
    // window or freezes it.
    Room makeRoom(std::size_t used, std::size_t n);
    std::size_t roomAfter() const {
        std::size_t room = std::min(flushed_ + block_, window.capacity - CopySlack);
        return frozen_ ? room : std::min(room, WindowLimit);
    }
    void reserve(std::size_t used, std::size_t n);
    // A clear: no string refers to the window any more. Only what the sink
    // has not had yet stays, moved to the window's start; the new used.
    std::size_t clearWindow(std::size_t used);
    // A table just filled: the strings defined lie before used.
    void freeze(std::size_t used) {
        if (!frozen_) {
            frozen_ = true;
            keep_ = used;
        }
    }

    ByteSource& source_;
    ByteSink& sink_;
    const std::size_t block_;            // decoded bytes go to the sink a block at a time
    std::size_t flushed_ = OutputStart;  // the window's bytes before this are with the sink
    bool frozen_ = false;                // no string defined from here on has a place
    std::size_t keep_ = OutputStart;     // the bytes of a frozen window that stay
};

bool Expander::flush(std::size_t used) {
    const bool stored =
        used == flushed_ || sink_.put(window.bytes.get() + flushed_, used - flushed_);
    flushed_ = used;
    if (!stored) {
        errorFlag = 1;
    }
    return stored;
}

void Expander::reserve(std::size_t used, std::size_t n) {
    const std::size_t need = used + n + CopySlack;
    if (need > window.capacity) {
        const std::size_t capacity = std::max({need, window.capacity * 2, std::size_t{1} << 16});
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        std::copy(window.bytes.get(), window.bytes.get() + used, grown.get());
        window.bytes = std::move(grown);
        window.capacity = capacity;
    }
}

Expander::Room Expander::makeRoom(std::size_t used, std::size_t n) {
    if (!frozen_ && used + n > WindowLimit) {
        freeze(used);
    }
    if (used - flushed_ + n > block_ && used > flushed_) {
        if (!flush(used)) {
            return {used, 0, false};
        }
        if (frozen_) {
            used = flushed_ = keep_;
        }
    }
    reserve(used, n);
    return {used, roomAfter(), true};
}

std::size_t Expander::clearWindow(std::size_t used) {
    std::uint8_t* bytes = window.bytes.get();
    std::copy(bytes + flushed_, bytes + used, bytes + OutputStart);
    used -= flushed_ - OutputStart;
    flushed_ = OutputStart;
    frozen_ = false;
    keep_ = OutputStart;
    return used;
}

int Expander::run() {
    std::uint16_t* const length = tables.length.get();
    std::uint32_t* const place = window.place.get();
    reserve(0, OutputStart);
    std::uint8_t* bytes = window.bytes.get();
    for (int c = 0; c < 256; ++c) {
        bytes[c] = static_cast<std::uint8_t>(c);
        place[c] = static_cast<std::uint32_t>(c);
        length[c] = 1;
    }
    std::size_t used = OutputStart;
    std::size_t room = roomAfter();
    bool frozen = false;  // frozen_, in a register

    int width = MinWidth;
    int maxCode = maxCodeOf(width);
    int nextCode = FirstFreeCode;
    // The bits not decoded yet, from the top; at least 25 of them stand ready
    // before a code is taken, as the stream's end codes allow for.
    std::uint64_t bits = 0;
    int bitCount = 0;
    const std::uint8_t* in = nullptr;
    const std::uint8_t* inEnd = nullptr;
    bool firstCode = true;  // the first code of the stream, and after a clear: a byte
    int oldCode = 0;
    std::size_t lastStart = 0;  // where the string of oldCode begins
    for (;;) {
        // Eight bytes ahead at hand, the bit buffer is topped up at every code,
        // without a branch on how full it is; near the input's end byte by byte.
        if (inEnd - in >= 8) {
            std::uint64_t ahead;
            std::memcpy(&ahead, in, 8);
            bits |= __builtin_bswap64(ahead) >> bitCount;
            in += (63 - bitCount) >> 3;
            bitCount |= 56;
        } else if (bitCount <= 24) {
            do {
                if (in == inEnd) {
                    const std::uint8_t* chunk = nullptr;
                    const std::size_t n = source_.take(chunk);
                    if (n == 0) {
                        flush(used);
                        errorFlag = 1;
                        return EndCode;  // a failing source ends the stream
                    }
                    in = chunk;
                    inEnd = chunk + n;
                }
                bits |= static_cast<std::uint64_t>(*in++) << (56 - bitCount);
                bitCount += 8;
            } while (bitCount <= 24);
        }
        const int code = static_cast<int>(bits >> (64 - width));
        bits <<= width;
        bitCount -= width;

        if (firstCode) {
            if (code == EndCode) {
                return flush(used) ? EndCode : 0;
            }
            if (code > 255) {
                flush(used);
                errorFlag = 1;  // a damaged stream: a string before any was defined
                return 0;
            }
            if (used + 1 > room) {
                const Room r = makeRoom(used, 1);
                if (!r.ok) {
                    return 0;
                }
                used = r.used;
                room = r.room;
                bytes = window.bytes.get();
                frozen = frozen_;
            }
            lastStart = used;
            bytes[used++] = static_cast<std::uint8_t>(code);
            oldCode = code;
            firstCode = false;
            continue;
        }
        if (static_cast<unsigned>(code - ClearCode) <= 1) {
            if (code == EndCode) {
                return flush(used) ? EndCode : 0;
            }
            used = clearWindow(used);
            room = roomAfter();
            frozen = false;
            width = MinWidth;
            maxCode = maxCodeOf(width);
            nextCode = FirstFreeCode;
            firstCode = true;
            continue;
        }
        // The code being defined right now stands for the old string and its
        // own first byte.
        int whole = code;  // the code whose string is copied
        std::size_t extra = 0;
        if (code >= nextCode) {
            if (code > nextCode) {
                flush(used);
                errorFlag = 1;  // a damaged stream: a code that is not defined yet
                return 0;
            }
            whole = oldCode;
            extra = 1;
        }
        const std::size_t wholeSize = length[whole];
        const std::size_t size = wholeSize + extra;
        // A string of n bytes takes n - 1 prefix steps from its own code, one
        // fewer when it is the code being defined.
        if (wholeSize > static_cast<std::size_t>(MaxChain) + 1) {
            chainTooLong();
            return 0;
        }
        if (used + size > room) {
            const Room r = makeRoom(used, size);
            if (!r.ok) {
                return 0;
            }
            used = r.used;
            room = r.room;
            bytes = window.bytes.get();
            frozen = frozen_;
        }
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
            // Defined without a place: its last bytes come from its chain, up
            // to the first string in it that has one.
            const std::uint16_t* prefix = tables.prefix.get();
            const std::uint8_t* append = tables.append.get();
            int anchor = whole;
            while (place[anchor] == NoPlace) {
                anchor = prefix[anchor];
            }
            const std::uint8_t* src = bytes + place[anchor];
            std::copy(src, src + length[anchor], to);
            std::uint8_t* p = to + wholeSize;
            for (int walk = whole; walk != anchor; walk = prefix[walk]) {
                *--p = append[walk];
            }
        }
        const std::uint8_t firstByte = to[0];
        to[wholeSize] = firstByte;  // the code being defined ends so; else written over later
        const std::size_t start = used;
        used += size;
        if (nextCode <= maxCode) {
            length[nextCode] = static_cast<std::uint16_t>(length[oldCode] + 1);
            if (frozen) {
                place[nextCode] = NoPlace;
                tables.prefix[nextCode] = static_cast<std::uint16_t>(oldCode);
                tables.append[nextCode] = firstByte;
            } else {
                place[nextCode] = static_cast<std::uint32_t>(lastStart);
            }
            ++nextCode;
            if (nextCode >= maxCode) {
                if (width < MaxWidth) {
                    ++width;
                    maxCode = maxCodeOf(width);
                } else if (nextCode > maxCode && !frozen) {
                    freeze(used);
                    frozen = true;
                    room = std::min(room, roomAfter());
                }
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
