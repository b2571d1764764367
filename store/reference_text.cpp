#include "store/reference_text.h"

#include "store/bible.h"

std::string formatReference(Bible& bible, Reference ref) {
    return bible.bookName(ref) + " " + std::to_string(ref.chapter) + ":" +
           std::to_string(ref.verse);
}

std::string formatChapter(Bible& bible, Reference ref) {
    return bible.bookName(ref) + " " + std::to_string(ref.chapter);
}
