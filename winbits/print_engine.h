#pragma once
// One print job at a time on the printer the user picks in the print dialog,
// with the modeless "Printing" dialog whose Cancel stops it, and the printer
// set-up. Every page is a logical page of 2400 by 3150 units over the printer's
// printable area, each axis scaled on its own, so a layout in these units is
// the same on every printer.

#include <QSize>
#include <functional>
#include <string>

class PrintDevice;
class QWidget;

inline constexpr int PageWidth = 2400;
inline constexpr int PageHeight = 3150;
// The paragraph printer starts every page at this y.
inline constexpr int PageTop = 20;

// Draws the content of a job on dc; it tests printAborted between its units of
// work.
using PrintRoutine = std::function<void(QWidget* window, PrintDevice& dc)>;

// Asks for the printer, then runs printRoutine with window disabled and the
// "Printing" dialog up, and ends the page and the document. 1 when the job was
// sent; 0 when nothing was printed (print dialog cancelled, no printer, or the
// document could not be started), without a message. A printer chosen with
// printSetup serves this job only; the next one starts from the default printer.
int printJob(QWidget* window, const PrintRoutine& printRoutine);
// printJob for a document named title whose every page begins with a header:
// title at the left, "page N of M" at the right (print_pages.h). printRoutine
// runs twice, first to count the pages; a Cancel while they are counted ends
// the document before anything is drawn.
int printJob(QWidget* window, const PrintRoutine& printRoutine, const std::string& title);
// The pages printJob with title would print, shown in the print preview
// (over the printer the next printJob starts from), from which the user may
// print them.
void printPreview(QWidget* window, const PrintRoutine& printRoutine, const std::string& title);
// The printer set-up: the print dialog, whose choice the next printJob starts from.
void printSetup(QWidget* window);
// True once the user has pressed Cancel in the "Printing" dialog of the job.
bool printAborted();

// Ends the page; the next drawing starts a new one under the same mapping.
void newPage(PrintDevice& dc);
void setPageMapping(PrintDevice& dc);
QSize pageSize(const PrintDevice& dc);
// The bottom of the printable area in logical units.
int pageBottom(const PrintDevice& dc);
// Logical units per inch down the page.
int unitsPerInch(const PrintDevice& dc);
