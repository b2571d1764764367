#pragma once
// The lists of the book, chapter and verse boxes, wherever such boxes stand
// (the main window's reference row, the Insert Verse dialog): a placeholder
// entry first ("Book", "Chp", "Vse"), then the open version's book names or the
// numbers 1 to n right-aligned in three characters; the first entry selected,
// or the entry at select (the chapter shown, say), with no stop at the first.

#include <string>

class Bible;
class Dialog;

// The placeholders of the chapter and verse boxes.
inline constexpr const char* ChapterPlaceholder = "Chp";
inline constexpr const char* VersePlaceholder = "Vse";

void fillBookList(Dialog& dialog, int id, Bible& bible, bool withPlaceholder, int select = 0);
// placeholder: ChapterPlaceholder or VersePlaceholder.
void fillNumberList(Dialog& dialog, int id, const std::string& placeholder, int count,
                    bool withPlaceholder, int select = 0);
