// Pattern and text from the input (split at the first NUL): the result is one
// of the six codes, a pattern without wildcards matches exactly itself, and
// wildMatch agrees with wildMatchCode.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512) {
        return 0;  // search words are short; long inputs only slow the search
    }
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    std::string_view pattern = input.substr(0, split);
    std::string_view text = split == std::string_view::npos ? "" : input.substr(split + 1);
    int code = wildMatchCode(pattern, text);
    if (code < WildMatch || code > WildMalformed) {
        std::abort();
    }
    if (wildMatch(pattern, text) != (code == WildMatch ? 1 : 0)) {
        std::abort();
    }
    if (!hasWildcard(pattern) && (code == WildMatch) != (pattern == text)) {
        std::abort();
    }
    matchesAnyWord(pattern);
    return 0;
}
