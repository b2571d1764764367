// The commands that show texts: versions, books, chapters and verses, the
// topic list and dictionary entries, and the switch of versions.

#include <string>

#include "cli/read_range.h"
#include "cli/session.h"
#include "common/messages.h"
#include "common/util.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "store/reference_checks.h"
#include "store/reference_text.h"
#include "store/version_choice.h"

int CliSession::versionsCommand(Args args) {
    if (!args.empty()) {
        return usage(*current_);
    }
    // The session's own version opens first, so that the search range starts
    // out as its books, whatever the other versions hold.
    if (versionName_.empty() || Bible::versionExists(versionName_)) {
        bible();
    }
    bible_.reset();
    std::string text;
    for (const char* name : VersionProbeOrder) {
        if (!Bible::versionExists(name)) {
            continue;
        }
        Bible version(name, BibleOpening::OnDemand);
        text += std::string(name) + '\t' + version.displayName() + '\t' +
                (version.isCommentary() ? "commentary" : "bible") + '\t' +
                std::to_string(version.firstBook()) + '-' + std::to_string(version.lastBook()) +
                '\n';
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
    for (const std::string& name : b->bookNames()) {
        text += name + '\n';
    }
    out_ << text;
    return text.empty() ? status::Nothing : status::Found;
}

int CliSession::readCommand(Args args) {
    std::string text = trimBlanks(joinWords(args));
    if (text.empty()) {
        return usage(*current_);
    }
    ReadRange range;
    RangeForm form = splitReadRange(text, range);
    if (form == RangeForm::AcrossBooks) {
        err_ << "velumi-cli: a range of verses stays within one book: \"" << quotedText(text)
             << "\"\n";
        return usage(*current_);
    }
    if (form == RangeForm::TrailingText) {
        err_ << "velumi-cli: a reference is \"BOOK C\", \"BOOK C:V\", \"BOOK C:V-V\" or "
                "\"BOOK C:V-C:V\", with nothing after it: \""
             << quotedText(text) << "\"\n";
        return usage(*current_);
    }
    Bible* b = bible();
    if (!b) {
        return status::Nothing;
    }
    Reference ref;
    if (!b->parseReference(ref, range.start)) {
        showMessage(mainOwner(), MessageCaption, mb::Ok, "%s is not a valid reference",
                    quotedText(range.start).c_str());
        return status::Nothing;
    }
    // chapterCount and verseCount expect a book that the version holds.
    if (!versionHasBook(*b, ref.book)) {
        showMissingChapter(*b, mainOwner(), ref);
        return status::Nothing;
    }
    // A reference without a verse reads its whole chapter.
    bool wholeChapter = ref.verse == 0 || b->isCommentary();
    if (wholeChapter ? !isValidChapter(*b, ref) : !isValidReference(*b, ref)) {
        showInvalidReference(*b, mainOwner(), ref, ref.chapter, ref.verse);
        return status::Nothing;
    }
    if (range.isRange) {
        return readRange(ref, range);
    }
    std::string buffer;
    if (wholeChapter ? !b->getChapter(buffer, ref) : !b->getVerse(buffer, ref)) {
        // The index has the chapter and counts the verse, so a verse that
        // cannot be had is one the version leaves out.
        if (wholeChapter) {
            showMissingChapter(*b, mainOwner(), ref);
        } else {
            showVerseLeftOut(*b, mainOwner(), ref);
        }
        return status::Nothing;
    }
    out_ << buffer << '\n';
    return status::Found;
}

int CliSession::readRange(Reference first, const ReadRange& range) {
    Bible& b = *bible_;
    if (b.isCommentary()) {
        showMessage(mainOwner(), MessageCaption, mb::Ok,
                    "%s has no verses, so it is read a chapter at a time", b.displayName().c_str());
        return status::Nothing;
    }
    const int endChapter = range.endChapter < 0 ? first.chapter : range.endChapter;
    Reference last{first.book, 0, 0};
    if (endChapter <= MaxReferenceNumber && range.endVerse <= MaxReferenceNumber) {
        last.chapter = static_cast<std::uint8_t>(endChapter);
        last.verse = static_cast<std::uint8_t>(range.endVerse);
    }
    if (last.chapter == 0 || !isValidReference(b, last)) {
        showInvalidReference(b, mainOwner(), last, endChapter, range.endVerse);
        return status::Nothing;
    }
    if (last < first) {
        showMessage(mainOwner(), MessageCaption, mb::Ok,
                    "%s ends before it begins; a range runs forward",
                    quotedText(range.typed).c_str());
        return status::Nothing;
    }
    // Each chapter is expanded once and its verses cut from it.
    std::string text;
    std::string chapter;
    VerseLines lines;
    bool any = false;
    for (int c = first.chapter; c <= last.chapter; ++c) {
        Reference at{first.book, static_cast<std::uint8_t>(c), 1};
        if (!b.getChapter(chapter, at)) {
            showMissingChapter(b, mainOwner(), at);
            continue;
        }
        const int from = c == first.chapter ? first.verse : 1;
        const int to = c == last.chapter ? last.verse : b.verseCount(at);
        const std::string head = formatChapter(b, at) + ":";
        indexVerseLines(chapter, lines);
        for (int v = from; v <= to; ++v) {
            at.verse = static_cast<std::uint8_t>(v);
            const std::optional<std::string_view>& line = lines[static_cast<std::size_t>(v)];
            if (!line) {
                out_ << text;
                text.clear();
                out_.flush();
                showVerseLeftOut(b, mainOwner(), at);
                continue;
            }
            text.append(head).append(*line).push_back('\n');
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
    for (const std::string& name : b->topicNames()) {
        std::string shown = trimBlanks(name);
        // The list's "All Topics" entry stands for no topic chosen, not for a topic.
        if (shown.empty() || startsWithNoCase(shown, "All Topics")) {
            continue;
        }
        text += shown + '\n';
    }
    out_ << text;
    return text.empty() ? status::Nothing : status::Found;
}

int CliSession::defineCommand(Args args) {
    std::string word = joinWords(args);
    stripPunctuation(word);
    if (trimBlanks(word).empty()) {
        return usage(*current_);
    }
    BibleDictionary& dic = dictionary();
    if (!dic.isOpen()) {
        showMessage(mainOwner(), MessageCaption, mb::Ok,
                    "Easton's 1897 dictionary was not found and therefore has not been opened. "
                    "Please make sure that the files eastons.dic and eastons.dnx are installed "
                    "beside the program.");
        return status::Nothing;
    }
    const std::string& entry = dic.lookup(word);
    if (entry.empty()) {
        squeezeSpaces(word);
        showMessage(mainOwner(), MessageCaption, mb::Ok, "\"%s\" was not found in the dictionary",
                    quotedText(word).c_str());
        return status::Nothing;
    }
    out_ << entry << '\n';
    return status::Found;
}

int CliSession::bibleCommand(Args args) {
    if (args.size() != 1) {
        return usage(*current_);
    }
    return openVersion(args[0]) ? status::Found : status::Nothing;
}
