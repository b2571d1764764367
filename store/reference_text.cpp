/*
 * Turns a Reference into text: two forms ask the open Bible for the book's name, the OSIS form
 * reads a fixed table instead.
 */
#include "store/reference_text.h"

#include "common/book_names.h"
#include "store/bible.h"

std::string formatReference(Bible& bible, Reference ref) {
    return bible.bookName(ref) + " " + std::to_string(ref.chapter) + ":" +
           std::to_string(ref.verse);
}

std::string formatChapter(Bible& bible, Reference ref) {
    return bible.bookName(ref) + " " + std::to_string(ref.chapter);
}

std::string osisReference(Reference ref) {
    // Books count from 1 and table entries from 0, so book 0 must be turned away before the
    // subtraction below.
    if (ref.book == 0 || ref.book > StandardBookCount) {
        return {};
    }
    std::string text(osisBookIdTable()[ref.book - 1]);
    text += '.';
    text += std::to_string(ref.chapter);
    if (ref.verse != 0) {
        text += '.';
        text += std::to_string(ref.verse);
    }
    return text;
}
