// Module texts of any bytes: the conversion never reads out of bounds and
// always gives the reader's plain form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/osis_ref.h"
#include "tools/sword_text.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Gives expandOsisRef a verse count without a data set: 30 for a chapter number up to 150 in books
// 1 to 66, and 0 outside those books or above that chapter.
int verses(int book, int chapter) {
    return book >= 1 && book <= 66 && chapter <= 150 ? 30 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    for (bool osis : {true, false}) {
        std::string verse = swordtext::verseText(input, osis);
        require(verse.find("  ") == std::string::npos);
        require(verse.find('\n') == std::string::npos);
        // The empty test has to come first, since front() and back() are undefined on an empty
        // string.
        require(verse.empty() || (verse.front() != ' ' && verse.back() != ' '));
    }
    std::string lines = swordtext::squeezeLines(
        swordtext::toLatin1(swordtext::osisToText(input, swordtext::Layout::FreeText)));
    require(lines.find("\n\n") == std::string::npos);
    require(lines.find("  ") == std::string::npos);
    require(swordtext::readableCase(input).size() == input.size());
    RefList refs = swordtext::expandOsisRef(input, verses);
    require(refs.size() <= MaxReference + 1);
    // Strict order rules out duplicates as well as disorder. Starting at 1 lets an empty list or a
    // single reference pass.
    for (std::size_t i = 1; i < refs.size(); ++i) {
        require(refs[i - 1] < refs[i]);
    }
    return 0;
}
