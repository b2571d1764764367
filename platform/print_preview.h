#pragma once
// The print preview: Qt's preview dialog over the printer the print settings
// record holds, its pages drawn by the caller on the device it is handed, both
// for the preview and when the user prints from it.

#include <functional>

#include "platform/printer.h"

class PrintDevice;

// Draws a whole document on dc: its page mapping, document start and end are
// the painter's to set.
using DocumentPainter = std::function<void(PrintDevice& dc)>;

// Runs the preview modally, owned by the record's owner window.
void runPrintPreview(const PrintSettings& settings, const DocumentPainter& paint);
