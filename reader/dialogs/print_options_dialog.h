#pragma once
// Printing scripture: the export text laid out as one paragraph per line.

#include <string>

class PrintDevice;

// Prints text on dc from y = 20 in 12-point "Times New Roman": every line of it
// (cut at each CR and LF; blank lines print nothing and take no room) is a
// paragraph between x = 50 and the page width less 50, followed by a gap of 20.
// Stops after the paragraph during which the user pressed Cancel.
void printExportText(PrintDevice& dc, const std::string& text);
