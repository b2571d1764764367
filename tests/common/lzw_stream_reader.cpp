/*
 * Splits a compressed LZW byte stream back into its codes without building any strings, and packs
 * chosen codes into such a stream. readStreamCodes pulls bits through BitReader and works out each
 * width from the number of codes seen so far, since the stream does not store it. packCodes goes
 * the other way and takes the width of each code from its caller.
 */
#include "tests/common/lzw_stream_reader.h"

#include <cstdint>

namespace {

class BitReader {
  public:
    explicit BitReader(const std::string& bytes) : bytes_(bytes) {}
    bool read(int width, int& value) {
        value = 0;
        for (int i = 0; i < width; ++i) {
            std::size_t byte = bit_ / 8;
            if (byte >= bytes_.size()) {
                return false;
            }
            int bit = (static_cast<std::uint8_t>(bytes_[byte]) >> (7 - bit_ % 8)) & 1;
            value = value << 1 | bit;
            ++bit_;
        }
        return true;
    }
    std::size_t bitsLeft() const { return bytes_.size() * 8 - bit_; }
    // Consumes the bits it looks at, so no code can be read after this call.
    bool restIsZero() {
        for (int bit = 0; bitsLeft() > 0;) {
            read(1, bit);
            if (bit) {
                return false;
            }
        }
        return true;
    }

  private:
    const std::string& bytes_;
    std::size_t bit_ = 0;
};

}  // namespace

std::vector<StreamCode> readStreamCodes(const std::string& stream, bool& ok) {
    std::vector<StreamCode> codes;
    BitReader reader(stream);
    int width = 9;
    int maxCode = 511;
    int nextCode = 258;
    bool first = true;
    ok = false;
    for (;;) {
        int code;
        if (!reader.read(width, code)) {
            return codes;
        }
        codes.push_back({code, width});
        if (code == 257) {
            // Three zero codes, less the bits of an incomplete last byte.
            std::size_t left = reader.bitsLeft();
            std::size_t full = 3 * static_cast<std::size_t>(width);
            // For the input "A" the five 9-bit codes are 45 bits kept as 40, so 22 of 27 bits are
            // left after the end code: 22 <= 27 and 22 + 8 > 27.
            ok = left <= full && left + 8 > full && reader.restIsZero();
            if (ok) {
                codes.insert(codes.end(), 3, StreamCode{0, width});
            }
            return codes;
        }
        // The first code after the start or a clear has no predecessor to extend, so it defines no
        // entry.
        if (first) {
            first = false;
        } else if (code == 256) {
            width = 9;
            maxCode = 511;
            nextCode = 258;
            first = true;
        } else if (nextCode <= maxCode) {
            ++nextCode;
            // The n-th code since a clear brings nextCode to 257 + n: it is 511 after code 254, so
            // code 255 is read at 10 bits. At 14 bits the width stays, and the count stops at
            // 16384.
            if (nextCode == maxCode && width < 14) {
                ++width;
                maxCode = (1 << width) - 1;
            }
        }
    }
}

std::string packCodes(const std::vector<StreamCode>& codes) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const StreamCode& c : codes) {
        for (int i = c.width - 1; i >= 0; --i) {
            bits = bits << 1 | ((c.value >> i) & 1);
            if (++count == 8) {
                out += static_cast<char>(bits & 0xFF);
                bits = 0;
                count = 0;
            }
        }
    }
    return out;
}
