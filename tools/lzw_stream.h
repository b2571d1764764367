#pragma once
// One LZW stream of a text (NUL included), as the data files hold it.

#include <string>
#include <string_view>

namespace datawriter {

// Compresses bytes into one stream; false when the codec failed.
bool compressStream(std::string_view bytes, std::string& stream);

}  // namespace datawriter
