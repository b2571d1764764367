// Any bytes as a stream: the expansion ends with 257 or 0, never writes past
// the sink's bound, and the source is never read past its end.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/lzw.h"

namespace {

constexpr std::size_t Bound = 1 << 20;

struct ChainTooLong {};

// Counts the reads past the end, which a sound expander stops at once.
class CountingSource final : public ByteSource {
  public:
    CountingSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int next() override {
        if (pos_ < size_) {
            return data_[pos_++];
        }
        ++pastEnd_;
        return LzwEndOfInput;
    }
    int pastEnd() const { return pastEnd_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    int pastEnd_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A long prefix chain would end the process; here it ends the run instead.
    setLzwChainHook([] { throw ChainTooLong{}; });
    std::string out;
    CountingSource source(data, size);
    StringSink sink(out, Bound);
    try {
        int result = lzwExpand(source, sink);
        if ((result != 257 && result != 0) || out.size() > Bound || source.pastEnd() > 1) {
            std::abort();
        }
        if (result == 0 && lzwError() != 1) {
            std::abort();
        }
    } catch (const ChainTooLong&) {
    }
    return 0;
}
