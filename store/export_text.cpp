#include "store/export_text.h"

#include <cstdlib>
#include <string_view>

#include "store/bible.h"
#include "store/marking.h"
#include "store/reference_text.h"

VersesText versesText(Bible& bible, const RefList& refs, std::size_t maxBeforeLast) {
    VersesText out;
    StringList words = bible.lastQueryWords();
    std::string verse;
    for (Reference ref : refs) {
        if (out.text.size() > maxBeforeLast) {
            out.cut = true;
            break;
        }
        ++out.taken;
        if (!bible.getVerse(verse, ref)) {
            continue;
        }
        markTextWords(verse, words, bible.isCommentary());
        out.text += verse;
        out.text += "\r\n";
        out.last = ref;
    }
    bible.freeWordList(words);
    return out;
}

namespace {

std::string cutToExport(std::string text) {
    if (text.size() > MaxExportText) {
        text.resize(MaxExportText);
    }
    return text;
}

std::string chapterText(Bible& bible, const ExportInput& input) {
    std::string text;
    if (input.hasCurrent) {
        text = formatChapter(bible, input.current) + "\n\n";
    }
    text += input.paneText;
    return cutToExport(std::move(text));
}

}  // namespace

std::string buildExportText(Bible& bible, const ExportInput& input) {
    std::string text;
    bool prefixLines = false;
    switch (input.source) {
        case ExportSource::Selection:
            text = input.selection;
            prefixLines = input.bookAndChapter;
            break;
        case ExportSource::Chapter:
            text = chapterText(bible, input);
            prefixLines = input.bookAndChapter;
            break;
        case ExportSource::Found:
            if (input.found) {
                text = versesText(bible, *input.found).text;
            }
            break;
        case ExportSource::Clipboard:
            text = input.clipboard;
            break;
    }
    if (prefixLines && input.hasCurrent) {
        text = withBookAndChapter(text, bible.bookName(input.current), input.current.chapter);
    }
    if (input.removeBraces) {
        removeChars(text, "{}", 2);
    }
    return text;
}

std::string withBookAndChapter(const std::string& text, const std::string& book, int chapter) {
    const std::size_t heading = text.find("\n\n");
    const std::string part = heading == std::string::npos ? text : text.substr(heading + 2);
    std::string work = part;
    if (!work.empty() && work.back() == '\n') {
        work.pop_back();
    }
    const std::string prefix = book + " " + std::to_string(chapter) + ":";
    replaceAll(work, "\r\n", "\r\n" + prefix);
    // A first line that begins with its verse number gets the prefix too; a
    // selection that begins inside a verse does not.
    if (std::atol(part.c_str()) > 0) {
        return prefix + work;
    }
    return work;
}

AppendedText appendedText(const std::string& clipboard, const std::string& text) {
    static constexpr std::string_view LineBreak = "\r\n";
    AppendedText out;
    if (clipboard.size() >= MaxExportText - LineBreak.size()) {
        out.outcome = AppendedText::Outcome::StillFull;
        out.text = clipboard;
        return out;
    }
    out.text = clipboard;
    out.text += LineBreak;
    out.text.append(text, 0, MaxClipboardText - out.text.size());
    if (out.text.size() >= MaxClipboardText) {
        out.outcome = AppendedText::Outcome::Cut;
    }
    return out;
}
