/*
 * Each load and save function asks settingsKept() first, then opens its own short-lived QSettings
 * through readerSettings(), so the calls share nothing but the file and its key names. Loads take
 * the file as text that may be missing or damaged: they answer with a default or nullopt.
 * readerSettings() does not check for a home itself, so code that calls it directly has to.
 */
#include "reader/reader_settings.h"

#include <QFileInfo>

namespace {

const char* const ZoomKey = "view/zoom";
const char* const VersionKey = "reading/version";
const char* const BookKey = "reading/book";
const char* const ChapterKey = "reading/chapter";
const char* const VerseKey = "reading/verse";
const char* const WindowKey = "window/normal";
const char* const MaximizedKey = "window/maximized";

// A number kept as a book, chapter or verse: 0..255, else nothing.
std::optional<std::uint8_t> referenceNumber(const QSettings& settings, const char* key) {
    bool ok = false;
    const int n = settings.value(key).toInt(&ok);
    // A missing key or text that is no number leaves ok false. The range is tested before the
    // cast, which would turn 256 into 0.
    if (!ok || n < 0 || n > MaxReferenceNumber) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(n);
}

// False without a home (neither XDG_CONFIG_HOME nor HOME an absolute path):
// the settings are then neither read nor written, for their file would be
// made at /.config.
bool settingsKept() {
    return qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(u'/') ||
           qEnvironmentVariable("HOME").startsWith(u'/');
}

}  // namespace

QSettings readerSettings() {
    // The folder was once called "Versalume": its settings are taken over once,
    // while the new file does not exist yet.
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "versalume", "velumi");
        const QString file = settings.fileName();
        // The index of the slash before the folder's name: 15 in
        // "/home/u/.config/versalume/velumi.ini", so the letter replaced below is at 16. A path of
        // another form gives -1 and nothing is taken over.
        const qsizetype folder = file.lastIndexOf(QStringLiteral("/versalume/velumi.ini"));
        if (folder > 0 && !QFileInfo::exists(file)) {
            QString old = file;
            old.replace(folder + 1, 1, u'V');
            if (QFileInfo::exists(old)) {
                const QSettings before(old, QSettings::IniFormat);
                for (const QString& key : before.allKeys()) {
                    settings.setValue(key, before.value(key));
                }
                // Once this has written the new file, later calls find it and skip the import, so
                // old values cannot overwrite newer ones.
                settings.sync();
            }
        }
    }
    // A QSettings cannot be copied or moved; it can be returned only unnamed like this, built
    // directly in the caller's variable.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "versalume", "velumi");
}

// The number is not range-checked here; MainWindow::applyZoom clamps it, so a stored 20 becomes 8.
int savedZoom() {
    return settingsKept() ? readerSettings().value(ZoomKey, 0).toInt() : 0;
}

void saveZoom(int steps) {
    if (!settingsKept()) {
        return;
    }
    // The change is written at the latest when this local is destroyed.
    QSettings settings = readerSettings();
    settings.setValue(ZoomKey, steps);
}

std::optional<ReadingPlace> savedReadingPlace() {
    if (!settingsKept()) {
        return std::nullopt;
    }
    const QSettings settings = readerSettings();
    const auto book = referenceNumber(settings, BookKey);
    const auto chapter = referenceNumber(settings, ChapterKey);
    const auto verse = referenceNumber(settings, VerseKey);
    // Verse 0 passes, book 0 or chapter 0 does not: 1, 3, 0 is a place, 1, 0, 3 is none.
    if (!book || !chapter || !verse || *book == 0 || *chapter == 0) {
        return std::nullopt;
    }
    return ReadingPlace{settings.value(VersionKey).toString().toStdString(),
                        Reference{*book, *chapter, *verse}};
}

void saveReadingPlace(const ReadingPlace& place) {
    if (!settingsKept()) {
        return;
    }
    QSettings settings = readerSettings();
    settings.setValue(VersionKey, QString::fromStdString(place.version));
    settings.setValue(BookKey, place.passage.book);
    settings.setValue(ChapterKey, place.passage.chapter);
    settings.setValue(VerseKey, place.passage.verse);
}

std::optional<WindowPlace> savedWindowPlace() {
    if (!settingsKept()) {
        return std::nullopt;
    }
    const QSettings settings = readerSettings();
    const QRect normal = settings.value(WindowKey).toRect();
    // A missing key reads as a null rectangle and ends here, whatever the maximized flag says.
    if (!normal.isValid() || normal.isEmpty()) {
        return std::nullopt;
    }
    return WindowPlace{normal, settings.value(MaximizedKey, false).toBool()};
}

void saveWindowPlace(const WindowPlace& place) {
    // An invalid rectangle leaves the place saved earlier untouched, its maximized flag included.
    if (!settingsKept() || !place.normal.isValid()) {
        return;
    }
    QSettings settings = readerSettings();
    settings.setValue(WindowKey, place.normal);
    settings.setValue(MaximizedKey, place.maximized);
}

namespace {

const char* const SideOpenKey = "view/sideBySide";
const char* const SideVersionKey = "view/sideVersion";

}  // namespace

std::optional<SideBySideChoice> savedSideBySide() {
    if (!settingsKept()) {
        return std::nullopt;
    }
    const QSettings settings = readerSettings();
    // Tells a choice never saved (nullopt) from one saved as closed (open false).
    if (!settings.contains(SideOpenKey)) {
        return std::nullopt;
    }
    return SideBySideChoice{settings.value(SideOpenKey).toBool(),
                            settings.value(SideVersionKey).toString().toStdString()};
}

void saveSideBySide(const SideBySideChoice& choice) {
    if (!settingsKept()) {
        return;
    }
    QSettings settings = readerSettings();
    settings.setValue(SideOpenKey, choice.open);
    settings.setValue(SideVersionKey, QString::fromStdString(choice.version));
}
