#pragma once
// What a PDF file shows, read back with poppler's pdftotext and pdffonts: the
// words with their boxes in points (origin top left), the plain text, and the
// fonts.

#include <string>
#include <vector>

struct PdfWord {
    int page = 0;  // from 1
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    std::string text;  // Latin-1
};

// A printed line: words of one page at one height, left to right.
struct PdfLine {
    int page = 0;
    double x = 0;  // of the first word
    double top = 0;
    double bottom = 0;
    std::vector<std::string> words;
    std::string text() const;  // the words joined by single spaces
};

struct PdfContent {
    bool ok = false;       // the file was read as a PDF
    std::string error;     // why not
    double pageWidth = 0;  // of the first page, points
    double pageHeight = 0;
    int pageCount = 0;
    std::vector<PdfWord> words;

    // The words grouped into lines, in reading order.
    std::vector<PdfLine> lines() const;
    // Every word, joined by single spaces.
    std::string allText() const;
};

PdfContent readPdf(const std::string& path);
// The document's title as pdfinfo shows it, in UTF-8; empty when it has none.
std::string pdfTitle(const std::string& path);
// The font names that pdffonts lists ("ABCDEF+LiberationSerif"), or empty.
std::vector<std::string> pdfFonts(const std::string& path);
