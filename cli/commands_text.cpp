// The commands that show texts: versions, books, chapters and verses, the
// topic list and dictionary entries, and the switch of versions.

#include <algorithm>
#include <string>

#include "cli/session.h"
#include "common/book_names.h"
#include "common/messages.h"
#include "common/util.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "store/damaged_files.h"
#include "store/reference_checks.h"
#include "store/reference_parser.h"
#include "store/reference_text.h"
#include "store/verse_comparison.h"
#include "store/version_choice.h"

// Opens the installed versions one after another to read each one's title, kind and book range.
// The listing is gathered in text and written in one piece after the loop; an empty one answers
// Nothing.
int CliSession::versionsCommand(Args args) {
    if (!args.empty()) {
        return usage(*current_);
    }
    // The session's own version opens first, so that the search range starts
    // out as its books, whatever the other versions hold.
    if (versionName_.empty() || Bible::versionExists(versionName_)) {
        // Called for its effect alone: the result is not looked at, so the listing goes on even
        // when the session's version does not open. A named version that does not exist skips the
        // call.
        bible();
    }
    closeVersion();
    std::string text;
    int printed = 0;
    for (const std::string& name : installedVersions()) {
        if (!roomForMore(printed)) {
            break;
        }
        // The object lives for one round of the loop, so the versions listed are open one at a
        // time.
        Bible version(name, BibleOpening::OnDemand);
        if (const Status& opened = version.openStatus(); opened.isFatal()) {
            endCliOnFatal(opened);
        }
        version.setFatalConditions(fatal_);
        const char* kind = version.isCommentary() ? "commentary" : "bible";
        if (format_ == OutputFormat::Plain) {
            text += name + '\t' + version.displayName() + '\t' + kind + '\t' +
                    std::to_string(version.firstBook()) + '-' + std::to_string(version.lastBook()) +
                    '\n';
        } else {
            RecordWriter(format_, text)
                .text("name", name)
                .text("title", version.displayName())
                .text("kind", kind)
                .number("first_book", version.firstBook())
                .number("last_book", version.lastBook())
                .end();
        }
        ++printed;
    }
    out_ << text;
    return text.empty() ? status::Nothing : status::Found;
}

int CliSession::booksCommand(Args args) {
    if (!args.empty()) {
        return usage(*current_);
    }
    Bible* b = bible();
    if (!b) {
        return status::Nothing;
    }
    std::string text;
    int printed = 0;
    // Book numbers run beside the names: the first name takes firstBook and each later one the
    // next number. With a first book of 40, the second name is book 41. A name skipped without the
    // step at the end of the loop would shift the numbers of those after it.
    int book = b->firstBook();
    for (const std::string& name : b->bookNames()) {
        if (!roomForMore(printed)) {
            break;
        }
        if (format_ == OutputFormat::Plain) {
            text += name + '\n';
        } else {
            const Reference ref{static_cast<std::uint8_t>(book), 1, 1};
            // The table of OSIS names counts from zero, so book 1 takes entry 0. A book numbered
            // above StandardBookCount gets an empty field instead of a read past the table.
            RecordWriter(format_, text)
                .text("name", name)
                .text("osis", book <= StandardBookCount ? osisBookIdTable()[book - 1] : "")
                .number("book", book)
                .number("chapters", b->chapterCount(ref))
                .end();
        }
        ++printed;
        ++book;
    }
    out_ << text;
    return text.empty() ? status::Nothing : status::Found;
}

// Takes a line that begins with the verse number, and a head that ends in the colon before it:
// "John 3:" and "16 For God" give "John 3:16 For God" in plain output. Records carry the reference
// in their own way and take just the words.
void CliSession::appendVerse(std::string& text, const std::string& head, Reference ref,
                             std::string_view line, const char* list) {
    if (format_ == OutputFormat::Plain) {
        text.append(head).append(line).push_back('\n');
        return;
    }
    // The number up to the first blank is dropped for a record. A line with no blank has a number
    // and no words, so its text is empty; without the test for npos, blank + 1 would wrap to 0 and
    // pass the number off as the text.
    const std::size_t blank = line.find(' ');
    const std::string_view verse =
        blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    records_.append(text, *bible_, ref, &verse, list);
}

void CliSession::appendReference(std::string& text, Reference ref, const char* list) {
    records_.append(text, *bible_, ref, nullptr, list);
}

void CliSession::appendName(std::string& text, const char* field, const std::string& name) {
    if (format_ == OutputFormat::Plain) {
        text.append(name).push_back('\n');
    } else {
        RecordWriter(format_, text).text(field, name).end();
    }
}

// The reference is parsed against the session's version even when other versions are to be shown.
// A list of versions is tried before the commentary case, so it decides the path whatever kind the
// session's version is.
int CliSession::readCommand(Args args) {
    std::string text = trimBlanks(joinWords(args));
    if (text.empty()) {
        return usage(*current_);
    }
    Bible* b = bible();
    if (!b) {
        return status::Nothing;
    }
    TypedPassages typed = parsePassages(*b, text);
    if (!typed) {
        showUnreadableReference(mainOwner(), text, typed.reason);
        return status::Usage;
    }
    if (!readVersions_.empty()) {
        return readInVersions(typed.passages);
    }
    if (b->isCommentary()) {
        return readCommentary(typed.passages);
    }
    // A chapter read alone prints as its text; the verses of a list of passages
    // each carry their reference.
    const bool chapterAsText = typed.passages.size() == 1;
    int result = status::Found;
    int printed = 0;
    for (const Passage& passage : typed.passages) {
        if (!roomForMore(printed)) {
            break;
        }
        // The highest status met is kept, so a passage that was refused still shows in the
        // command's result after later ones have printed.
        result = std::max(result, readPassage(passage, chapterAsText, printed));
    }
    return result;
}

// Says why a passage is refused before returning false, so callers just choose a status and add no
// message of their own. It reads bible_ directly, so a version must be open by then; mytopic
// checks its references through it too.
bool CliSession::checkPassage(const Passage& passage) {
    Bible& b = *bible_;
    // chapterCount and verseCount expect a book that the version holds.
    if (!versionHasBook(b, passage.first.book)) {
        showMissingChapter(b, mainOwner(), passage.first);
        return false;
    }
    const std::string why = passageNotInVersion(b, passage);
    if (!why.empty()) {
        showMessage(mainOwner(), MessageCaption, mb::Ok, "%s is not a valid reference: %s",
                    quotedText(shownPassage(b, passage)).c_str(), why.c_str());
        return false;
    }
    return true;
}

// A commentary has no verses: each chapter that the passages touch prints
// once, in the order first named.
int CliSession::readCommentary(const std::vector<Passage>& passages) {
    // Chapters are gathered before the first is printed, so the messages about refused passages
    // come ahead of the text. Chapters 3-5 followed by chapter 4 give 3, 4, 5.
    std::vector<Reference> chapters;
    int result = status::Found;
    for (const Passage& passage : passages) {
        if (!checkPassage(passage)) {
            result = status::Nothing;
            continue;
        }
        // The counter is an int because an eight-bit one would wrap from 255 to 0 and never pass a
        // last chapter of 255.
        for (int c = passage.first.chapter; c <= passage.last.chapter; ++c) {
            // Verse 0 makes two passages in the same chapter compare equal here, whatever verses
            // were typed.
            const Reference at{passage.first.book, static_cast<std::uint8_t>(c), 0};
            if (std::find(chapters.begin(), chapters.end(), at) == chapters.end()) {
                chapters.push_back(at);
            }
        }
    }
    int printed = 0;
    bool any = false;
    for (Reference at : chapters) {
        if (!roomForMore(printed)) {
            break;
        }
        // The call stands left of the "or" so that it runs for each chapter; with any first, the
        // chapters after the first success would be skipped.
        any = readChapters(Passage{at, at, {}}, printed) == status::Found || any;
    }
    return any ? result : status::Nothing;
}

int CliSession::readPassage(const Passage& passage, bool chapterAsText, int& printed) {
    if (!checkPassage(passage)) {
        return status::Nothing;
    }
    if (passage.isOneChapter() && chapterAsText && format_ == OutputFormat::Plain) {
        return readChapters(passage, printed);
    }
    return readVerses(passage, printed);
}

// The last chapter is checked before any output, so a range that runs past the end of the book
// prints nothing. The count in printed belongs to the caller, which lets one limit span several
// passages.
int CliSession::readChapters(const Passage& passage, int& printed) {
    Bible& b = *bible_;
    Reference last{passage.first.book, passage.last.chapter, 0};
    if (!isValidChapter(b, last)) {
        showInvalidReference(b, mainOwner(), last, last.chapter, 0);
        return status::Nothing;
    }
    bool any = false;
    std::string chapter;
    for (int c = passage.first.chapter; c <= last.chapter && roomForMore(printed); ++c) {
        const Reference at{passage.first.book, static_cast<std::uint8_t>(c), 0};
        if (!isValidChapter(b, at)) {
            showInvalidReference(b, mainOwner(), at, at.chapter, 0);
            continue;
        }
        if (!b.getChapter(chapter, at)) {
            showMissingChapter(b, mainOwner(), at);
            continue;
        }
        any = true;
        if (format_ != OutputFormat::Plain) {
            // A commentary's chapter is free text: one result.
            std::string text;
            RecordWriter(format_, text)
                .text("reference", formatChapter(b, at))
                .text("osis", osisReference(at))
                .number("book", at.book)
                .number("chapter", at.chapter)
                .number("verse", 0)
                .text("text", chapter)
                .end();
            out_ << text;
            ++printed;
            continue;
        }
        // Here a whole chapter counts as one result. A Bible's chapter takes this path when limit_
        // is zero, since no lines need counting.
        if (b.isCommentary() || limit_ == 0) {
            out_ << chapter << '\n';
            ++printed;
            continue;
        }
        // A Bible's chapter: its first verse lines, up to the limit.
        std::size_t end = 0;
        // Each round moves end just past one more line feed. For "a\nb\nc" with room for two, end
        // goes to 2 and then 4, leaving "a\nb\n". A last line without a line feed ends at the size
        // of the text.
        while (end < chapter.size() && roomForMore(printed)) {
            const std::size_t lineFeed = chapter.find('\n', end);
            end = lineFeed == std::string::npos ? chapter.size() : lineFeed + 1;
            ++printed;
        }
        std::string_view shown = std::string_view(chapter).substr(0, end);
        // The line feed is taken off because the output adds one, so a cut chapter and a full one
        // both end in a single line feed.
        if (!shown.empty() && shown.back() == '\n') {
            shown.remove_suffix(1);
        }
        out_ << shown << '\n';
    }
    return any ? status::Found : status::Nothing;
}

int CliSession::readVerses(const Passage& passage, int& printed) {
    Bible& b = *bible_;
    MessageOwner owner = mainOwner();
    Reference first = passage.first;
    // Verse 0 leaves an end of the passage open: the start becomes verse 1 and the end the
    // chapter's last verse. In a chapter of 36 verses, chapter 3 alone becomes 3:1 to 3:36.
    if (first.verse == 0) {
        first.verse = 1;
    }
    Reference last = passage.last;
    if (last.verse == 0) {
        last.verse = static_cast<std::uint8_t>(b.verseCount(last));
    }
    // Compared after the open ends are filled in: a range from 3:16 to the end of chapter 3 has
    // last verse 0 until then, and would be taken for one that runs backward.
    if (last < first) {
        showMessage(owner, MessageCaption, mb::Ok, "%s ends before it begins; a range runs forward",
                    quotedText(passage.typed).c_str());
        return status::Usage;
    }
    std::string text;
    std::string chapter;
    if (first == last) {
        // One verse: the store cuts it from its chapter without expanding the rest.
        if (!b.getVerse(chapter, first)) {
            // The index has the chapter and counts the verse, so a verse that
            // cannot be had is one the version leaves out.
            showVerseLeftOut(b, owner, first);
            return status::Nothing;
        }
        const std::string head = formatChapter(b, first) + ":";
        // The store's text starts with the chapter name and colon, which are cut off by length, so
        // head must match the form the store writes.
        appendVerse(text, head, first, std::string_view(chapter).substr(head.size()));
        out_ << text;
        ++printed;
        return status::Found;
    }
    // Each chapter is expanded once and its verses cut from it.
    VerseLines lines;
    bool any = false;
    for (int c = first.chapter; c <= last.chapter; ++c) {
        Reference at{first.book, static_cast<std::uint8_t>(c), 1};
        if (!b.getChapter(chapter, at)) {
            // Verses gathered so far are written and flushed before the message, so that it
            // appears after the verses that precede the gap.
            out_ << text;
            text.clear();
            out_.flush();
            showMissingChapter(b, owner, at);
            continue;
        }
        // Only the outer chapters are cut short: 3:16 to 5:2 reads chapter 3 from verse 16, all of
        // chapter 4, and verses 1 and 2 of chapter 5.
        const int from = c == first.chapter ? first.verse : 1;
        const int to = c == last.chapter ? last.verse : b.verseCount(at);
        const std::string head = formatChapter(b, at) + ":";
        indexVerseLines(chapter, lines);
        for (int v = from; v <= to && roomForMore(printed); ++v) {
            at.verse = static_cast<std::uint8_t>(v);
            // Slots are indexed by the verse number itself, with no shift by one. An empty slot is
            // reported and does not count toward the limit.
            const std::optional<std::string_view>& line = lines[static_cast<std::size_t>(v)];
            if (!line) {
                out_ << text;
                text.clear();
                out_.flush();
                showVerseLeftOut(b, owner, at);
                continue;
            }
            appendVerse(text, head, at, *line);
            writeBlock(text);
            ++printed;
            any = true;
        }
    }
    out_ << text;
    return any ? status::Found : status::Nothing;
}

int CliSession::topicsCommand(Args args) {
    if (!args.empty()) {
        return usage(*current_);
    }
    Bible* b = bible();
    if (!b) {
        return status::Nothing;
    }
    std::string text;
    int printed = 0;
    for (const std::string& name : b->topicNames()) {
        std::string shown = trimBlanks(name);
        // The list's "All Topics" entry stands for no topic chosen, not for a topic.
        if (shown.empty() || startsWithNoCase(shown, "All Topics")) {
            continue;
        }
        // Counted after the skip above, so blank names and the "All Topics" entry use up none of
        // the limit.
        if (!roomForMore(printed++)) {
            break;
        }
        appendName(text, "topic", shown);
    }
    out_ << text;
    return text.empty() ? status::Nothing : status::Found;
}

int CliSession::defineCommand(Args args) {
    std::string word = joinWords(args);
    stripPunctuation(word);
    // Punctuation is stripped first, so a word made of nothing else gets the usage text and the
    // dictionary is not asked for.
    if (trimBlanks(word).empty()) {
        return usage(*current_);
    }
    BibleDictionary& dic = dictionary();
    if (!dic.isOpen() && dic.isDamaged()) {
        return status::Damaged;  // said when it was opened
    }
    if (!dic.isOpen()) {
        showMessage(mainOwner(), MessageCaption, mb::Ok,
                    "Easton's 1897 dictionary was not found and therefore has not been opened. "
                    "Please make sure that the files eastons.dic and eastons.dnx are installed "
                    "beside the program.");
        return status::Nothing;
    }
    const std::string& entry = dic.lookup(word);
    // Damage is tested before the message below, so that an entry lost to a damaged file is not
    // reported as a word the dictionary lacks.
    if (entry.empty() && damageMetInThisAction()) {
        return status::Damaged;
    }
    if (entry.empty()) {
        squeezeSpaces(word);
        showMessage(mainOwner(), MessageCaption, mb::Ok, "\"%s\" was not found in the dictionary",
                    quotedText(word).c_str());
        return status::Nothing;
    }
    if (format_ == OutputFormat::Plain) {
        out_ << entry << '\n';
        return status::Found;
    }
    // The entry's first line is its head word, the rest its definition.
    const std::size_t lineEnd = std::min(entry.find('\n'), entry.size());
    std::string text;
    // Both cuts are clamped to the entry's size. In "Aaron\nText" the line ends at 5 and the
    // definition starts at 6; in "Aaron" alone the second start is held at 5, giving an empty
    // definition where substr would otherwise throw.
    RecordWriter(format_, text)
        .text("entry", std::string_view(entry).substr(0, lineEnd))
        .text("text", std::string_view(entry).substr(std::min(lineEnd + 1, entry.size())))
        .end();
    out_ << text;
    return status::Found;
}

int CliSession::bibleCommand(Args args) {
    if (args.size() != 1) {
        return usage(*current_);
    }
    // A version that cannot be opened leaves the session as it was.
    const std::vector<std::string> names = versionList(args[0]);
    // The test for an empty list comes first because front() on an empty vector is undefined. The
    // first version named becomes the session's own, and the full list is taken over once that one
    // has opened.
    if (names.empty() || !openVersion(names.front())) {
        return names.empty() ? usage(*current_) : status::Nothing;
    }
    takeVersionList(names);
    return status::Found;
}

// Resolves the typed version names, then goes verse by verse and, within each verse, version by
// version. An unknown name ends the command before anything is printed. Two typed forms of the
// same installed name count once.
int CliSession::readInVersions(const std::vector<Passage>& passages) {
    std::vector<std::string> names;
    for (const std::string& typed : readVersions_) {
        const std::string name = installedVersionName(typed);
        if (name.empty()) {
            showVersionNotOpened(nullptr, typed);
            versionUnknown_ = true;
            return status::Usage;
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    // The comparison is kept from one command to the next and rebuilt when the names or their
    // order change.
    if (!comparison_ || comparison_->names() != names) {
        comparison_ = std::make_unique<VerseComparison>(names);
    }
    MessageOwner owner = mainOwner();
    std::string text;
    int printed = 0;
    bool any = false;
    // What a version lacks is said once for its chapter; a comment once for
    // the verses it covers.
    std::vector<std::pair<std::string, std::string>> said;
    // The version is part of the key, so two versions may each say the same line. Gathered text is
    // flushed first to keep messages in their place among the verses.
    auto sayOnce = [&](const std::string& version, const std::string& line) {
        if (std::find(said.begin(), said.end(), std::pair{version, line}) == said.end()) {
            said.emplace_back(version, line);
            out_ << text;
            text.clear();
            out_.flush();
            showMessage(owner, MessageCaption, mb::Ok, "%s", line.c_str());
        }
    };
    std::vector<std::pair<std::string, std::string>> commented;
    for (const Passage& passage : passages) {
        const Reference first = passage.first;
        const Reference last = passage.last;
        // A last verse of 0 means the end of the chapter and so passes; a first verse of 0 counts
        // as 1. 3:16 to 3:14 is refused, 3:16 to the end of chapter 3 is not.
        if (last.chapter < first.chapter || (last.chapter == first.chapter && last.verse != 0 &&
                                             last.verse < std::max<int>(first.verse, 1))) {
            showMessage(owner, MessageCaption, mb::Ok,
                        "%s ends before it begins; a range runs forward",
                        quotedText(passage.typed).c_str());
            return status::Usage;
        }
        for (int c = first.chapter; c <= last.chapter && roomForMore(printed); ++c) {
            const Reference chapter{first.book, static_cast<std::uint8_t>(c), 0};
            const int verses = comparison_->versesIn(chapter);
            const int from = c == first.chapter && first.verse != 0 ? first.verse : 1;
            // At least one verse is asked for even when the count is 0, so that compare gets the
            // chance to report which versions lack the chapter.
            const int to = c == last.chapter && last.verse != 0 ? last.verse : std::max(verses, 1);
            for (int v = from; v <= to && roomForMore(printed); ++v) {
                const Reference at{first.book, static_cast<std::uint8_t>(c),
                                   static_cast<std::uint8_t>(v)};
                for (const VersionVerse& verse : comparison_->compare(at)) {
                    if (!roomForMore(printed)) {
                        break;
                    }
                    if (verse.kind == VersionVerse::Kind::NoChapter) {
                        // Cutting at the last colon turns "John 3:16" into "John 3", so each verse
                        // of the chapter yields the same line and sayOnce can drop the repeats.
                        const std::string chapterName =
                            verse.reference.substr(0, verse.reference.rfind(':'));
                        sayOnce(verse.version, verse.displayName + " does not have " + chapterName);
                        continue;
                    }
                    if (!verse.hasText()) {
                        sayOnce(verse.version, verse.text);
                        continue;
                    }
                    if (verse.kind == VersionVerse::Kind::Comment) {
                        // Compared by version and text, so a comment prints at the first verse
                        // that brings it up. The list outlives the passage loop, which also keeps
                        // it from printing again for a later passage.
                        const std::pair comment{verse.version, verse.text};
                        if (std::find(commented.begin(), commented.end(), comment) !=
                            commented.end()) {
                            continue;
                        }
                        commented.push_back(comment);
                    }
                    records_.appendInVersion(text, verse, at);
                    writeBlock(text);
                    ++printed;
                    any = true;
                }
            }
        }
    }
    out_ << text;
    return any ? status::Found : status::Nothing;
}
