#pragma once
// What the reader keeps between runs, in the user's settings file
// (~/.config/versalume/velumi.ini; tests point QSettings elsewhere; nothing is
// kept without a home): the text
// size, the passage and version shown when it last closed, where the
// window was, and Side by Side.

#include <QRect>
#include <QSettings>
#include <optional>
#include <string>

#include "common/reference.h"

QSettings readerSettings();

int savedZoom();
void saveZoom(int steps);

// The passage and the version's base name shown when the reader last closed.
struct ReadingPlace {
    std::string version;
    Reference passage;
};
std::optional<ReadingPlace> savedReadingPlace();
void saveReadingPlace(const ReadingPlace& place);

// The window as it last closed: its place and size in the normal state (the
// size it takes when restored from maximized too), and whether it was maximized.
struct WindowPlace {
    QRect normal;
    bool maximized = false;
};
std::optional<WindowPlace> savedWindowPlace();
void saveWindowPlace(const WindowPlace& place);

// View > Side by Side as the reader last left it: open or not, and the base
// name of the version shown beside the chapter.
struct SideBySideChoice {
    bool open = false;
    std::string version;
};
std::optional<SideBySideChoice> savedSideBySide();
void saveSideBySide(const SideBySideChoice& choice);
