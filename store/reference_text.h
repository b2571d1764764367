#pragma once
// The two text forms of a reference that the front ends show: "Genesis 1:3" in
// lists of found verses (parseReference reads it back), "Genesis 1" in status
// texts and chapter buttons. The open version supplies the book name.

#include <string>

#include "common/reference.h"

class Bible;

// "%s %u:%u": book name, chapter, verse.
std::string formatReference(Bible& bible, Reference ref);
// "%s %u": book name, chapter.
std::string formatChapter(Bible& bible, Reference ref);
// The OSIS form for programs: "Gen.1.3", or "Gen.1" when the verse is 0. The
// books are those of a full Bible in their order; another book gives "".
std::string osisReference(Reference ref);
