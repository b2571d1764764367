/*
 * Feeds the bytes through the shared LZW codec into a freshly emptied string and reads its error
 * state.
 */
#include "tools/lzw_stream.h"

#include "common/lzw.h"

namespace datawriter {

bool compressStream(std::string_view bytes, std::string& stream) {
    stream.clear();
    MemorySource source(bytes.data(), bytes.size());
    StringSink sink(stream);
    lzwCompress(source, sink);
    return lzwError() == 0;
}

}  // namespace datawriter
