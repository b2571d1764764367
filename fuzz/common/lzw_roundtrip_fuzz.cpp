// Any bytes compress into a stream that expands to exactly those bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;  // an empty input gives no stream
    }
    std::string stream;
    MemorySource input(data, size);
    StringSink packed(stream);
    lzwCompress(input, packed);
    if (lzwError() != 0) {
        std::abort();
    }
    std::string out;
    MemorySource source(stream.data(), stream.size());
    StringSink sink(out, size);
    if (lzwExpand(source, sink) != 257 || lzwError() != 0 ||
        out != std::string(reinterpret_cast<const char*>(data), size)) {
        std::abort();
    }
    return 0;
}
