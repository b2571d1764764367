/*
 * Turns a chapter into the NUL-terminated text that the version writer compresses. makeChapterText
 * picks numbered verse lines or free text; either way the NUL is counted within MaxChapterBytes
 * and a shortened text sets cut. oneLine and removeControls clean single strings, and the writers
 * call them on names and texts too.
 */
#include "tools/chapter_text.h"

#include <algorithm>

namespace datawriter {

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; }, ' ');
    return text;
}

int removeControls(std::string& text, bool keepLineFeeds) {
    int removed = 0;
    std::size_t to = 0;
    for (char c : text) {
        // Compared as unsigned: where char is signed, Latin-1 letters above 0x7F would be negative
        // and be removed as controls.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t') {
            c = ' ';
        } else if ((byte < 0x20 && !(keepLineFeeds && byte == '\n')) || byte == 0x7F) {
            ++removed;
            continue;
        }
        text[to++] = c;
    }
    text.resize(to);
    return removed;
}

namespace {

ChapterText verseText(const Chapter& chapter) {
    ChapterText result;
    std::string& text = result.text;
    int count = std::min(static_cast<int>(chapter.verses.size()), MaxVerses);
    result.cut = count < static_cast<int>(chapter.verses.size());
    for (int i = 0; i < count; ++i) {
        std::string line = std::to_string(i + 1);
        const std::string& verse = chapter.verses[i];
        if (!verse.empty()) {
            line += ' ';
            line += oneLine(verse);
        }
        // Counts the joining line feed from the second line on, and the final NUL. Only whole
        // lines are added.
        std::size_t needed = text.size() + (i > 0 ? 1 : 0) + line.size() + 1;
        if (needed > MaxChapterBytes) {
            result.cut = true;
            break;
        }
        if (i > 0) {
            text += '\n';
        }
        text += line;
        result.verses = i + 1;
    }
    text += '\0';
    return result;
}

ChapterText freeText(const Chapter& chapter) {
    ChapterText result;
    std::string text = chapter.freeText;
    std::replace(text.begin(), text.end(), '\0', ' ');
    if (text.size() + 1 > MaxChapterBytes) {
        result.cut = true;
        std::size_t limit = MaxChapterBytes - 1;
        // The search includes position limit itself, so a line ending exactly there is kept whole.
        std::size_t lineEnd = text.rfind('\n', limit);
        text.resize(lineEnd == std::string::npos || lineEnd == 0 ? limit : lineEnd);
    }
    result.text = std::move(text);
    result.text += '\0';
    return result;
}

}  // namespace

ChapterText makeChapterText(const Chapter& chapter, bool commentary) {
    return commentary ? freeText(chapter) : verseText(chapter);
}

}  // namespace datawriter
