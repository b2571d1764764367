/*
 * Builds the text that leaves the reader from one of four sources, then applies the two optional
 * changes, line prefixes first and brace removal last. Verses found are collected one by one, with
 * the offset where each line ends, so that a caller can later ask which verse a given length of
 * text still covers in full. Appending to the clipboard is a separate step that works on plain
 * strings.
 */
#include "store/export_text.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "store/bible.h"
#include "store/marking.h"
#include "store/reference_text.h"

VersesText versesText(Bible& bible, const RefList& refs, std::size_t maxBeforeLast,
                      bool removeBraces) {
    VersesText out;
    StringList words = bible.lastQueryWords();
    std::string verse;
    for (Reference ref : refs) {
        // Tested before each verse, so the last one may carry the text past the limit: at 63976
        // characters another verse is still taken, at 63977 the loop stops.
        if (out.text.size() > maxBeforeLast) {
            out.cut = true;
            break;
        }
        // Counts a reference even when its verse cannot be read, so taken can be larger than
        // verses.size().
        ++out.taken;
        if (!bible.getVerse(verse, ref)) {
            continue;
        }
        markTextWords(verse, words, bible.isCommentary());
        // Braces go before the verse is appended, because lineEnds must hold offsets into the
        // final text.
        if (removeBraces) {
            removeChars(verse, "{}", 2);
        }
        out.text += verse;
        out.text += "\r\n";
        out.last = ref;
        out.verses.push_back(ref);
        out.lineEnds.push_back(out.text.size());
    }
    bible.freeWordList(words);
    return out;
}

Reference lastVerseWithin(const VersesText& verses, std::size_t chars) {
    // lineEnds rises strictly, as each verse adds at least CR LF, so a binary search works. With
    // ends 30, 75, 110 and chars 80, the search stops at 110 and the verse ending at 75 is
    // returned.
    const auto end = std::upper_bound(verses.lineEnds.begin(), verses.lineEnds.end(), chars);
    if (end == verses.lineEnds.begin()) {
        return Reference{};
    }
    return verses.verses[static_cast<std::size_t>(end - verses.lineEnds.begin()) - 1];
}

namespace {

std::string chapterText(Bible& bible, const ExportInput& input, bool& cut) {
    std::string text;
    if (input.hasCurrent) {
        text = formatChapter(bible, input.current) + "\n\n";
    }
    text += input.paneText;
    // The heading counts towards the limit, as it is already in text.
    if (!input.whole && text.size() > MaxExportText) {
        text.resize(MaxExportText);
        cut = true;
    }
    return text;
}

}  // namespace

ExportText exportText(Bible& bible, const ExportInput& input) {
    ExportText out;
    std::string& text = out.text;
    bool prefixLines = false;
    bool braces = input.removeBraces;
    switch (input.source) {
        case ExportSource::Selection:
            text = input.selection;
            prefixLines = input.bookAndChapter;
            break;
        case ExportSource::Chapter:
            text = chapterText(bible, input, out.cut);
            prefixLines = input.bookAndChapter;
            break;
        case ExportSource::Found:
            if (input.found) {
                // No size can exceed this value, so the loop in versesText never cuts.
                constexpr std::size_t NoLimit = static_cast<std::size_t>(-1);
                out.verses = versesText(bible, *input.found,
                                        input.whole ? NoLimit : MaxVersesBeforeLast, braces);
                text = out.verses.text;
                out.cut = out.verses.cut;
                braces = false;  // taken out of each verse already
            }
            break;
        case ExportSource::Clipboard:
            text = input.clipboard;
            break;
    }
    if (prefixLines && input.hasCurrent) {
        text = withBookAndChapter(text, bible.bookName(input.current), input.current.chapter);
    }
    if (braces) {
        removeChars(text, "{}", 2);
    }
    return out;
}

std::string buildExportText(Bible& bible, const ExportInput& input) {
    return exportText(bible, input).text;
}

std::string withBookAndChapter(const std::string& text, const std::string& book, int chapter) {
    const std::size_t heading = text.find("\n\n");
    const std::string part = heading == std::string::npos ? text : text.substr(heading + 2);
    std::string work = part;
    // Without its line feed a final CR LF is no longer a pair, so the replacement below skips it:
    // "1 a\r\n2 b\r\n" for Genesis 1 becomes "Genesis 1:1 a\r\nGenesis 1:2 b\r".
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
    // The check above leaves at most 64997 characters, 64999 with the line break, so this
    // subtraction cannot wrap below zero. A clipboard of 64990 characters leaves room for 7.
    out.kept = std::min(text.size(), MaxClipboardText - out.text.size());
    out.text.append(text, 0, out.kept);
    if (out.text.size() >= MaxClipboardText) {
        out.outcome = AppendedText::Outcome::Cut;
    }
    return out;
}
