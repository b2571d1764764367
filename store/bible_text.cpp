// Book names and numbers, chapter and verse counts, chapter and verse texts,
// stepping between chapters and parsing reference texts.

#include <array>
#include <cstdlib>
#include <cstring>

#include "common/data_format.h"
#include "common/lzw.h"
#include "common/messages.h"
#include "store/bible.h"
#include "store/damaged_files.h"
#include "store/store_errors.h"

namespace {

namespace err = store_errors;

std::string chapterKey(int book, int chapter, int verse) {
    return std::string{static_cast<char>(book), static_cast<char>(chapter),
                       static_cast<char>(verse)};
}

std::uint8_t keyByte(const std::string& key, std::size_t i) {
    return i < key.size() ? static_cast<std::uint8_t>(key[i]) : 0;
}

// A decimal number as atoi reads it; -1 when it does not fit 1..255.
int smallNumber(const std::string& text, std::size_t from) {
    long n = std::atol(text.c_str() + from);
    return n >= 1 && n <= MaxReferenceNumber ? static_cast<int>(n) : -1;
}

// Takes a chapter's text as StringSink does, but stops the expansion once the
// lines of the given verses are complete: the line starting the text for verse
// 0 or 1, else the first line that begins with the verse's number and a
// blank. A verse whose line never comes lets the stream run to its end. The
// first occurrences in the text so far are those in the whole text, so the
// lines read from it are the same.
class VerseLinesSink final : public ByteSink {
  public:
    VerseLinesSink(std::string& out, std::span<const std::uint8_t> verses) : out_(out) {
        for (std::uint8_t v : verses) {
            std::uint8_t slot = v <= 1 ? 1 : v;
            if (!wanted_[slot]) {
                wanted_[slot] = true;
                ++missing_;
            }
        }
    }

    bool put(const std::uint8_t* data, std::size_t n) override {
        if (stopped_) {
            return false;
        }
        std::size_t room = MaxChapterBytes > out_.size() ? MaxChapterBytes - out_.size() : 0;
        std::size_t taken = std::min(n, room);
        const char* bytes = reinterpret_cast<const char*>(data);
        // The text ends at its terminator; the rest is never read.
        const void* nul = std::memchr(bytes, '\0', taken);
        std::size_t kept = nul ? static_cast<const char*>(nul) - bytes + 1 : taken;
        std::size_t from = out_.size();
        out_.append(bytes, kept);
        for (const char* p = out_.data() + from; missing_ > 0;) {
            const char* end = out_.data() + out_.size();
            p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!p) {
                break;
            }
            lineEnded(static_cast<std::size_t>(p - out_.data()));
            ++p;
        }
        if (nul || missing_ == 0) {
            stopped_ = true;
            cutShort_ = !nul;
            return false;
        }
        return taken == n;
    }

    // True once the sink stopped the expansion itself: the text ended, or
    // every line wanted is complete.
    const bool& stopped() const { return stopped_; }
    // True when it stopped before the text's end, every line wanted complete.
    bool cutShort() const { return cutShort_; }

    // Small blocks let the expansion stop soon after the last line needed.
    std::size_t blockSize() const override { return 256; }

  private:
    void lineEnded(std::size_t end) {
        std::string_view line(out_.data() + lineStart_, end - lineStart_);
        bool first = lineStart_ == 0;
        lineStart_ = end + 1;
        if (first) {
            take(1);
            return;
        }
        int number = 0;
        std::size_t digits = 0;
        while (digits < line.size() && digits < 4 && line[digits] >= '0' && line[digits] <= '9') {
            number = number * 10 + (line[digits] - '0');
            ++digits;
        }
        if (digits == 0 || digits >= line.size() || line[digits] != ' ' || line[0] == '0') {
            return;
        }
        if (number >= 2 && number <= 255) {
            take(number);
        }
    }

    void take(int verse) {
        if (wanted_[verse]) {
            wanted_[verse] = false;
            --missing_;
        }
    }

    std::string& out_;
    std::array<bool, 256> wanted_{};
    int missing_ = 0;
    std::size_t lineStart_ = 0;
    bool stopped_ = false;
    bool cutShort_ = false;
};

// Whether text holds a line for verse: "<verse> text", or the number alone
// for a verse the work leaves out; the first line stands for verses 0 and 1.
bool hasVerseLine(std::string_view text, int verse) {
    if (verse <= 1) {
        return !text.empty();
    }
    const std::string number = "\n" + std::to_string(verse);
    for (std::size_t at = text.find(number); at != std::string_view::npos;
         at = text.find(number, at + 1)) {
        std::size_t after = at + number.size();
        if (after == text.size() || text[after] == ' ' || text[after] == '\n') {
            return true;
        }
    }
    return false;
}

// A chapter's text holds the line of its last verse (the key's count); a
// commentary chapter holds some text.
bool chapterTextIsWhole(std::string_view text, int verses) {
    return verses == NoVerses ? !text.empty() : hasVerseLine(text, verses);
}

}  // namespace

bool Bible::requireBook(Reference ref) {
    if (ref.book == 0 || ref.book > nBooks()) {
        meet(Status::failedCheck("(theRef.book>0) && (theRef.book<=nBooks)", err::Bible,
                                 err::BookInRange));
        return false;
    }
    return true;
}

std::string Bible::bookName(Reference ref) {
    if (!requireBook(ref)) {
        return {};
    }
    return bookNameList_[ref.book - 1];
}

int Bible::bookNumber(std::string_view text) {
    for (std::size_t i = 0; i < bookNameList_.size(); ++i) {
        const std::string& name = bookNameList_[i];
        if (name.size() >= text.size() &&
            equalNoCase(std::string_view(name).substr(0, text.size()), text)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int Bible::chapterCount(Reference ref) {
    if (!requireBook(ref)) {
        return 0;
    }
    std::string key;
    std::uint32_t value = 0;
    if (ref.book == nBooks()) {
        if (kfLast(chapterIndex_, key, value) != 0) {
            meetKeyedFileFailure(err::ChapterCountLast);
            return 0;
        }
    } else {
        key = chapterKey(ref.book + 1, 1, 1);
        int rc = kfFind(chapterIndex_, key, value, KfFindBelow);
        if (rc < 0) {
            meetKeyedFileFailure(err::ChapterCountFind);
            return 0;
        }
        if (rc > 0) {
            return 0;  // nothing below: the version starts after this book
        }
    }
    // The key found belongs to an earlier book when the version lacks this one.
    return keyByte(key, 0) == ref.book ? keyByte(key, 1) : 0;
}

bool Bible::findChapterKey(Reference ref, std::string& key, std::uint32_t& value) {
    key = chapterKey(ref.book, ref.chapter, 1);
    return kfFind(chapterIndex_, key, value, KfFindAtLeast) == 0;
}

int Bible::verseCount(Reference ref) {
    if (!requireBook(ref)) {
        return 0;
    }
    std::string key;
    std::uint32_t value = 0;
    if (!findChapterKey(ref, key, value)) {
        meetKeyedFileFailure(err::VerseCountFind);
        return 0;
    }
    if (keyByte(key, 0) != ref.book || keyByte(key, 1) != ref.chapter) {
        return 0;
    }
    int n = keyByte(key, 2);
    return n == NoVerses ? 0 : n;
}

bool Bible::expandChapter(std::string& buffer, Reference ref, ByteSink& sink,
                          const bool& sinkStopped, int& verses) {
    buffer.clear();
    verses = 0;
    if (!requireBook(ref)) {
        return false;
    }
    stepWait();
    std::string key = chapterKey(ref.book, ref.chapter, 1);
    std::uint32_t value = 0;
    int rc = kfFind(chapterIndex_, key, value, KfFindAtLeast);
    if (rc < 0) {
        meetKeyedFileFailure(err::GetChapterFind);
        return false;
    }
    if (rc > 0 || keyByte(key, 0) != ref.book || keyByte(key, 1) != ref.chapter) {
        return false;
    }
    verses = keyByte(key, 2);
    const std::string path = versionPath_ + ".ref";
    auto damaged = [&](const char* what) {
        buffer.clear();
        reportDamagedFile(
            path, "the text of " + bookName(ref) + " " + std::to_string(ref.chapter) + " " + what);
        return false;
    };
    if (value >= textFileSize_) {
        return damaged("lies past its end");
    }
    BlockSource source(textBlocks_, value);
    const int end = lzwExpand(source, sink);
    const bool whole = end == 257 && lzwError() == 0;
    std::size_t nul = buffer.find('\0');
    if (!sinkStopped && (!whole || nul == std::string::npos)) {
        return damaged(nul == std::string::npos && whole ? "has no end" : "cannot be expanded");
    }
    // The text ends at its terminator; a stream stopped early may not have
    // reached it.
    buffer.resize(nul != std::string::npos ? nul : std::min(buffer.size(), MaxChapterBytes - 1));
    if (!sinkStopped && !chapterTextIsWhole(buffer, verses)) {
        return damaged("does not hold its verses");
    }
    return true;
}

bool Bible::getChapter(std::string& buffer, Reference ref) {
    StringSink sink(buffer, MaxChapterBytes);
    const bool never = false;
    int verses = 0;
    return expandChapter(buffer, ref, sink, never, verses);
}

bool Bible::getVerseLines(std::string& buffer, Reference ref, std::span<const std::uint8_t> verses,
                          int& verseCount, bool* whole) {
    VerseLinesSink sink(buffer, verses);
    const bool read = expandChapter(buffer, ref, sink, sink.stopped(), verseCount);
    if (whole) {
        *whole = !sink.cutShort();
    }
    return read;
}

std::optional<std::string_view> verseLine(std::string_view chapter, int verse) {
    std::size_t start = 0;
    if (verse >= 2) {
        std::string marker = "\n" + std::to_string(verse) + " ";
        std::size_t at = chapter.find(marker);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        start = at + 1;
    }
    std::size_t end = chapter.find('\n', start);
    return chapter.substr(start, end == std::string_view::npos ? end : end - start);
}

void indexVerseLines(std::string_view chapter, VerseLines& lines) {
    lines.fill(std::nullopt);
    for (std::size_t start = 0; start <= chapter.size();) {
        std::size_t end = chapter.find('\n', start);
        std::string_view line =
            chapter.substr(start, end == std::string_view::npos ? end : end - start);
        if (start == 0) {
            lines[0] = lines[1] = line;
        } else {
            int number = 0;
            std::size_t digits = 0;
            while (digits < line.size() && digits < 4 && line[digits] >= '0' &&
                   line[digits] <= '9') {
                number = number * 10 + (line[digits] - '0');
                ++digits;
            }
            if (digits > 0 && digits < line.size() && line[digits] == ' ' && line[0] != '0' &&
                number >= 2 && number <= 255 && !lines[number]) {
                lines[number] = line;
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

bool Bible::getVerse(std::string& buffer, Reference ref) {
    buffer.clear();
    if (isCommentary_) {
        return true;
    }
    stepWait();
    // The chapter expanded last stays for the next verse asked of it, since a
    // list of verses found takes several from one chapter: a first look reads
    // it as far as the verse's line, a look beyond that the whole chapter.
    const bool sameChapter = verseChapter_.book != 0 && verseChapter_.book == ref.book &&
                             verseChapter_.chapter == ref.chapter;
    std::optional<std::string_view> line;
    if (sameChapter) {
        line = verseLine(chapterText_, ref.verse);
        const char* textEnd = chapterText_.data() + chapterText_.size();
        if (line && !verseChapterWhole_ && line->data() + line->size() == textEnd) {
            line.reset();  // the line may go on past what was read
        }
    }
    if (!line && !(sameChapter && verseChapterWhole_)) {
        verseChapter_ = Reference{};
        if (chapterText_.capacity() < MaxChapterBytes) {
            chapterText_.reserve(MaxChapterBytes);
        }
        bool whole = true;
        if (sameChapter) {
            StringSink sink(chapterText_, MaxChapterBytes);
            const bool never = false;
            if (!expandChapter(chapterText_, ref, sink, never, verseChapterVerses_)) {
                return false;
            }
        } else {
            const std::uint8_t verse = ref.verse;
            if (!getVerseLines(chapterText_, ref, std::span(&verse, 1), verseChapterVerses_,
                               &whole)) {
                return false;
            }
        }
        verseChapter_ = Reference{ref.book, ref.chapter, 0};
        verseChapterWhole_ = whole;
        line = verseLine(chapterText_, ref.verse);
    }
    if (!line) {
        // A verse the chapter counts has its line, if only its number.
        const int verses = verseChapterVerses_;
        if (verses != NoVerses && ref.verse <= verses && !hasVerseLine(chapterText_, ref.verse)) {
            reportDamagedFile(versionPath_ + ".ref",
                              "the text of " + bookName(ref) + " " + std::to_string(ref.chapter) +
                                  " has no line for verse " + std::to_string(ref.verse));
        }
        return false;
    }
    buffer = bookName(ref) + " " + std::to_string(ref.chapter) + ":" + std::string(*line);
    return true;
}

bool Bible::stepChapter(Reference& result, Reference ref, bool forward) {
    if (!requireBook(ref)) {
        return false;
    }
    stepWait();
    std::string key;
    std::uint32_t value = 0;
    if (!findChapterKey(ref, key, value)) {
        meetKeyedFileFailure(forward ? err::NextChapterFind : err::PreviousChapterFind);
        return false;
    }
    int rc = forward ? kfNext(chapterIndex_, key, value) : kfPrev(chapterIndex_, key, value);
    if (rc == KfNotFound) {
        return false;
    }
    if (rc != 0) {
        meetKeyedFileFailure(forward ? err::NextChapterStep : err::PreviousChapterStep);
        return false;
    }
    result = Reference{keyByte(key, 0), keyByte(key, 1), keyByte(key, 2)};
    return true;
}

bool Bible::nextChapter(Reference& result, Reference ref) {
    return stepChapter(result, ref, true);
}

bool Bible::previousChapter(Reference& result, Reference ref) {
    return stepChapter(result, ref, false);
}

std::span<const std::string> Bible::bookNames() {
    int first = std::max(firstBook_, 1);
    int last = std::min(lastBook_, nBooks());
    if (last < first) {
        return {};
    }
    return std::span<const std::string>(bookNameList_).subspan(first - 1, last - first + 1);
}

bool Bible::parseReference(Reference& result, std::string_view text) {
    std::string copy(text.substr(0, 41));
    squeezeSpaces(copy);
    int verse = 0;
    std::size_t scanEnd = copy.size();
    std::size_t colon = copy.find(':');
    if (colon != std::string::npos) {
        verse = smallNumber(copy, colon + 1);
        if (verse < 0) {
            return false;
        }
        scanEnd = colon;
    }
    std::size_t space = copy.rfind(' ', scanEnd == 0 ? 0 : scanEnd - 1);
    if (scanEnd == 0 || space == std::string::npos) {
        return false;
    }
    int chapter = smallNumber(copy, space + 1);
    if (chapter < 0) {
        return false;
    }
    std::string name = copy.substr(0, std::min(space, MaxBookNameLen));
    int book = bookNumber(name);
    if (book <= 0 || book > nBooks()) {
        return false;
    }
    result = Reference{static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(chapter),
                       static_cast<std::uint8_t>(verse)};
    return true;
}
