#pragma once
// The two text forms of a reference that the whole reader shows: "Genesis 1:3"
// in the "Verses Found" list, "Genesis 1" in the status text and the chapter
// buttons. The open version supplies the book name.

#include <string>

#include "common/reference.h"

class Bible;

// "%s %u:%u": book name, chapter, verse.
std::string formatReference(Bible& bible, Reference ref);
// "%s %u": book name, chapter.
std::string formatChapter(Bible& bible, Reference ref);
