#pragma once
// Printer fonts by face name and size, and paragraphs printed word by word
// between two margins with page breaks, in the logical units of the page.

#include <QFont>
#include <memory>
#include <string>
#include <string_view>

class PrintDevice;

// Style bits of a font.
namespace fontstyle {
inline constexpr int Bold = 1;
inline constexpr int Italic = 2;
inline constexpr int Underline = 4;
}  // namespace fontstyle

// The font of faceName that dc offers (the name must match exactly, letter case
// included), or a "courier" font when it offers none; points high as a cell,
// with the weight, italic and underline of style.
std::unique_ptr<QFont> createFont(PrintDevice& dc, const std::string& faceName, int points,
                                  int style);

// Prints text from y down, word-wrapped between the x positions left and right:
// a word stays on the line while x + its width < right, so one that ends exactly
// at right goes to the next line; a word wider than the margins stands alone on
// its line and runs past right. Each space ends a word, so two spaces leave a
// gap of two space widths and a leading space indents by one. A line less than
// one line height above the page bottom goes to a new page at y = 20. nextY is
// the y below the last line. Returns 1. A null font stops the program.
int printParagraph(int y, PrintDevice& dc, std::string_view text, const QFont* font, int left,
                   int right, int& nextY);
