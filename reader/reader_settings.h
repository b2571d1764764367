#pragma once
// What the reader keeps between runs, in the user's settings file
// (~/.config/versalume/velumi.ini; tests point QSettings elsewhere; nothing is
// kept without a home): the text
// size and the passage and version shown when it last closed.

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
