#pragma once
// OSIS references ("Gen.1.1", "Prov.25.8-Prov.25.10") as verse lists.

#include <functional>
#include <string_view>

#include "common/reference.h"

namespace swordtext {

// Book number 1..66 of an OSIS book name ("Gen", "1Kgs"); 0 if none.
int osisBookNumber(std::string_view osisName);

// Verses of a chapter (0 when the chapter does not exist), for expanding ranges.
using VerseCount = std::function<int(int book, int chapter)>;

// The verses of an osisRef: "Gen.1.1", "Gen.1" (the whole chapter) or a range
// "Prov.25.8-Prov.25.10" (across chapters too). Unknown books give nothing.
RefList expandOsisRef(std::string_view osisRef, const VerseCount& verses);

}  // namespace swordtext
