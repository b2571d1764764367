#pragma once
// Screen metrics that the choice of the main window's template rests on.

#include <QSize>

// The primary screen's size in pixels (0 x 0 when there is no screen).
QSize primaryScreenSize();
// The primary screen's width in pixels.
int screenWidth();
// The height in pixels of the letter "I" in the application font (the font's
// line height, as the text-extent measure of the platform this came from gives).
int letterHeight();
