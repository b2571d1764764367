// Writes a version's files: N.nam, N.bnm, N.ref with N.vnx, and for a Bible the
// word index N.wnx with N.wlc and the left-out words N.msk.

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/data_format.h"
#include "tools/chapter_text.h"
#include "tools/data_writer.h"
#include "tools/lzw_stream.h"
#include "tools/pending_file.h"
#include "tools/word_index.h"

namespace datawriter {

namespace {

// Indexes bookNames without a check, so the chapter must have passed the range test in
// checkChapters.
std::string chapterName(const Version& version, const Chapter& chapter) {
    return version.bookNames[chapter.book - 1] + " " + std::to_string(chapter.chapter);
}

// Fills sorted with pointers into version.chapters, in book and chapter order; they hold only
// while that vector lives unchanged. Fails on a number out of range or a chapter given twice.
bool checkChapters(const Version& version, std::vector<const Chapter*>& sorted,
                   std::string* error) {
    for (const Chapter& chapter : version.chapters) {
        // Book and chapter each become one byte of the index key, hence the upper limit. The
        // message gives bare numbers because the book may have no name.
        if (chapter.book < 1 || chapter.book > static_cast<int>(version.bookNames.size()) ||
            chapter.book > MaxReferenceNumber || chapter.chapter < 1 ||
            chapter.chapter > MaxReferenceNumber) {
            setError(error, "book " + std::to_string(chapter.book) + " chapter " +
                                std::to_string(chapter.chapter) +
                                " lies outside the book list or the numbers 1 to 255");
            return false;
        }
        sorted.push_back(&chapter);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Chapter* a, const Chapter* b) {
        return std::pair(a->book, a->chapter) < std::pair(b->book, b->chapter);
    });
    // After the sort equal chapters are neighbours: 1:2, 2:1, 1:2 becomes 1:2, 1:2, 2:1 and the
    // first comparison finds the pair. An empty list passes.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i]->book == sorted[i - 1]->book &&
            sorted[i]->chapter == sorted[i - 1]->chapter) {
            setError(error, chapterName(version, *sorted[i]) + " is given twice");
            return false;
        }
    }
    return true;
}

// Writes each indexed word's references as a count followed by the list, with the word's key
// pointing at the count. Words that split() sets aside go to the mask file by name only, without
// references.
bool writeWordIndex(const WordIndex& words, PendingKeyedFile& wnx, PendingFile& wlc,
                    PendingFile& msk, VersionSummary& summary, std::string* error) {
    WordIndex::Split split = words.split();
    for (const auto& [word, refs] : split.indexed) {
        if (!wnx.insert(word, wlc.size(), error)) {
            return false;
        }
        // Sixteen bits are enough because words in 8000 verses or more are in split.masked
        // instead.
        wlc.putU16(static_cast<std::uint16_t>(refs.size()));
        for (const Reference& ref : refs) {
            wlc.putReference(ref.book, ref.chapter, ref.verse);
        }
    }
    for (const std::string& word : split.masked) {
        msk.write(word);
        msk.write("\n");
    }
    summary.indexedWords = static_cast<int>(split.indexed.size());
    summary.maskedWords = static_cast<int>(split.masked.size());
    return true;
}

// Ends every line with a line feed, the last one too. oneLine keeps an entry from spreading over
// two lines, so line n stays the name of book n.
std::string listText(const StringList& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += oneLine(line);
        text += '\n';
    }
    return text;
}

}  // namespace

// Checks the chapters, opens the files, writes chapter by chapter while collecting words, then
// writes the word index and commits. Every failure returns before summaryOut is touched.
bool writeVersion(const std::string& dir, const Version& version, VersionSummary* summaryOut,
                  std::string* error) {
    VersionSummary summary;
    std::vector<const Chapter*> chapters;
    // A slash would place the files somewhere other than directly in dir.
    if (version.name.empty() || version.name.find('/') != std::string::npos) {
        setError(error, "a version needs a plain file name, not \"" + version.name + "\"");
        return false;
    }
    if (!checkChapters(version, chapters, error)) {
        return false;
    }
    const std::string base = dir + "/" + version.name;
    PendingFile nam(base + ".nam"), bnm(base + ".bnm"), ref(base + ".ref"), wlc(base + ".wlc"),
        msk(base + ".msk");
    PendingKeyedFile vnx(base + ".vnx", IndexKeyLength), wnx(base + ".wnx", IndexKeyLength);
    if (!nam.open(error) || !bnm.open(error) || !ref.open(error) || !msk.open(error) ||
        !vnx.open(error)) {
        return false;
    }
    // A commentary never opens these two, which is why the commit at the end has a separate list
    // of files for it.
    if (!version.commentary && (!wlc.open(error) || !wnx.open(error))) {
        return false;
    }
    // Control characters reach no file: the reader and velumi-cli would hand
    // them to a terminal. Where they were is named.
    StringList controlPlaces;
    std::string displayName = version.displayName;
    if (removeControls(displayName, false) > 0) {
        controlPlaces.push_back("the name");
    }
    StringList bookNames = version.bookNames;
    for (std::string& name : bookNames) {
        if (removeControls(name, false) > 0) {
            controlPlaces.push_back("the book name \"" + name + "\"");
        }
    }
    nam.write(oneLine(displayName) + "\n");
    bnm.write(listText(bookNames));

    WordIndex words;
    std::set<int> books;
    std::string stream;
    for (const Chapter* original : chapters) {
        // Works on a copy, since removeControls edits in place and the caller's version is const.
        // The layout, the list of lost verses and the word index all read this cleaned copy.
        Chapter clean = *original;
        const Chapter* chapter = &clean;
        for (std::size_t v = 0; v < clean.verses.size(); ++v) {
            if (removeControls(clean.verses[v], false) > 0) {
                controlPlaces.push_back(chapterName(version, clean) + ":" + std::to_string(v + 1));
            }
        }
        // Line feeds stay here: they separate the lines of free text, and freeText looks for one
        // when it has to cut.
        if (removeControls(clean.freeText, true) > 0) {
            controlPlaces.push_back(chapterName(version, clean));
        }
        ChapterText text = makeChapterText(*chapter, version.commentary);
        // A chapter without verses gets neither a stream nor a key, and is not counted in the
        // summary.
        if (!version.commentary && text.verses == 0) {
            summary.notes.push_back(version.name + ": " + chapterName(version, *chapter) +
                                    " holds no verse; left out");
            continue;
        }
        if (text.cut) {
            summary.notes.push_back(
                version.name + ": " + chapterName(version, *chapter) + " is longer than " +
                std::to_string(MaxChapterBytes) + " bytes or 254 verses; cut" +
                (version.commentary ? std::string(" at a line end")
                                    : " after verse " + std::to_string(text.verses)));
            // Every verse that did not fit is named.
            if (version.commentary) {
                summary.lost.push_back(chapterName(version, *chapter) + " (the end of its text)");
            }
            // text.verses is also the index of the first verse that did not fit. With 169 lines
            // kept, v starts at 169 and the first name ends in ":170". Verses the work leaves out
            // are not reported as lost. A commentary has no verses, so the loop does nothing for
            // it.
            for (std::size_t v = static_cast<std::size_t>(text.verses);
                 v < chapter->verses.size(); ++v) {
                if (!chapter->verses[v].empty()) {
                    summary.lost.push_back(chapterName(version, *chapter) + ":" +
                                           std::to_string(v + 1));
                }
            }
        }
        if (!compressStream(text.text, stream)) {
            setError(error, "cannot compress " + chapterName(version, *chapter));
            return false;
        }
        // The key is three raw bytes: book, chapter and number of verses, or NoVerses for a
        // commentary. Book 19, chapter 119 with 176 verses gives the bytes 19, 119, 176. MaxVerses
        // keeps the count within one byte.
        std::string key{static_cast<char>(chapter->book), static_cast<char>(chapter->chapter),
                        static_cast<char>(version.commentary ? NoVerses : text.verses)};
        // The size before the write is where this chapter's stream begins.
        if (!vnx.insert(key, ref.size(), error)) {
            return false;
        }
        ref.write(stream);
        books.insert(chapter->book);
        ++summary.chapters;
        // Runs over the kept verses only, so the word index never names a verse that was cut away.
        // Empty verses are passed over but keep their number: v + 1 is the verse number whatever
        // was skipped. For a commentary text.verses is 0.
        for (int v = 0; v < text.verses; ++v) {
            const std::string& verse = chapter->verses[v];
            if (verse.empty()) {
                continue;
            }
            ++summary.verses;
            if (!version.commentary) {
                words.addVerse(
                    {static_cast<std::uint8_t>(chapter->book),
                     static_cast<std::uint8_t>(chapter->chapter), static_cast<std::uint8_t>(v + 1)},
                    verse);
            }
        }
    }
    if (!controlPlaces.empty()) {
        std::string note = version.name + ": control characters left out of " +
                           std::to_string(controlPlaces.size()) +
                           (controlPlaces.size() == 1 ? " text: " : " texts: ");
        // Names at most ten places, though the count above covers them all: with 12 places the
        // note says 12, lists ten and ends in ", ...".
        for (std::size_t i = 0; i < controlPlaces.size() && i < 10; ++i) {
            note += (i == 0 ? "" : ", ") + controlPlaces[i];
        }
        summary.notes.push_back(note + (controlPlaces.size() > 10 ? ", ..." : ""));
    }
    // Also reached when chapters were given but each was left out above. Returning before the
    // commit keeps an empty version from replacing an existing one.
    if (summary.chapters == 0) {
        // Callers name the version (velumi-mkdata: its module) before the reason.
        setError(error, "no chapter to write");
        return false;
    }
    // The set counts a book once, however many of its chapters were written.
    summary.books = static_cast<int>(books.size());
    if (!version.commentary && !writeWordIndex(words, wnx, wlc, msk, summary, error)) {
        return false;
    }
    if (version.commentary) {
        // A commentary has no word index: one left from an earlier build would
        // make the reader take it for a Bible.
        std::remove((base + ".wnx").c_str());
        std::remove((base + ".wlc").c_str());
    }
    // N.ref comes last: the reader counts a version as present once it exists.
    bool written = version.commentary ? commitAll(error, nam, bnm, msk, vnx, ref)
                                      : commitAll(error, nam, bnm, msk, wlc, wnx, vnx, ref);
    if (!written) {
        return false;
    }
    if (summaryOut != nullptr) {
        *summaryOut = std::move(summary);
    }
    return true;
}

}  // namespace datawriter
