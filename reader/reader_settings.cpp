/*
 * Keeps the zoom and the last passage through a QSettings object made afresh for each call, whose
 * destructor writes out what was set. A place is read back whole or not at all: one bad number
 * drops it.
 */
#include "reader/reader_settings.h"

namespace {

const char* const ZoomKey = "view/zoom";
const char* const VersionKey = "reading/version";
const char* const BookKey = "reading/book";
const char* const ChapterKey = "reading/chapter";
const char* const VerseKey = "reading/verse";

// A number kept as a book, chapter or verse: 0..255, else nothing.
std::optional<std::uint8_t> referenceNumber(const QSettings& settings, const char* key) {
    bool ok = false;
    const int n = settings.value(key).toInt(&ok);
    // A missing key or text that is no number leaves ok false. The range test must precede the
    // cast, which would turn 256 into 0.
    if (!ok || n < 0 || n > MaxReferenceNumber) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(n);
}

}  // namespace

QSettings readerSettings() {
    // QSettings cannot be copied, so the object is built directly in the caller.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Versalume", "velumi");
}

int savedZoom() {
    return readerSettings().value(ZoomKey, 0).toInt();
}

void saveZoom(int steps) {
    QSettings settings = readerSettings();
    settings.setValue(ZoomKey, steps);
}

std::optional<ReadingPlace> savedReadingPlace() {
    const QSettings settings = readerSettings();
    const auto book = referenceNumber(settings, BookKey);
    const auto chapter = referenceNumber(settings, ChapterKey);
    const auto verse = referenceNumber(settings, VerseKey);
    // Verse 0 is accepted; a missing version reads as an empty name.
    if (!book || !chapter || !verse || *book == 0 || *chapter == 0) {
        return std::nullopt;
    }
    return ReadingPlace{settings.value(VersionKey).toString().toStdString(),
                        Reference{*book, *chapter, *verse}};
}

void saveReadingPlace(const ReadingPlace& place) {
    QSettings settings = readerSettings();
    settings.setValue(VersionKey, QString::fromStdString(place.version));
    settings.setValue(BookKey, place.passage.book);
    settings.setValue(ChapterKey, place.passage.chapter);
    settings.setValue(VerseKey, place.passage.verse);
}
