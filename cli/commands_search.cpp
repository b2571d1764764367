// The searches and the search range, with the checks and messages of the
// reader's search panel.

#include <array>
#include <string>
#include <vector>

#include "cli/session.h"
#include "common/messages.h"
#include "common/util.h"
#include "store/bible.h"
#include "store/marking.h"
#include "store/reference_checks.h"
#include "store/reference_parser.h"
#include "store/reference_text.h"
#include "store/search_range.h"
#include "store/study_session.h"

namespace {

struct SearchFlags {
    bool within = false;
    bool text = false;
};

// Takes --within and --text from anywhere among the words, leaving the others
// in order in rest; false for another option.
bool takeFlags(Args args, SearchFlags& flags, std::vector<std::string>& rest) {
    rest.clear();
    for (const std::string& word : args) {
        if (word == "--within") {
            flags.within = true;
        } else if (word == "--text") {
            flags.text = true;
        } else if (word.starts_with("--")) {
            return false;
        } else {
            rest.push_back(word);
        }
    }
    return true;
}

// The combination code of an operator word; -1 when it is none.
int operatorCode(const std::string& word) {
    if (equalNoCase(word, "and")) {
        return OpAnd;
    }
    if (equalNoCase(word, "or")) {
        return OpOr;
    }
    if (equalNoCase(word, "andnot")) {
        return OpAndNot;
    }
    return -1;
}

}  // namespace

void CliSession::printReferences(const RefList& refs, bool withText) {
    std::string text;
    StringList words;
    if (withText) {
        words = bible_->lastQueryWords();
    }
    // With their texts, the references of one chapter share one expansion of
    // it; a list in book order meets each chapter once.
    std::string chapter;
    VerseLines lines;
    Reference shownChapter;
    bool haveChapter = false;
    std::string head;
    std::string line;
    std::string verse;
    int printed = 0;
    for (Reference ref : refs) {
        if (!roomForMore(printed++)) {
            break;
        }
        if (!withText) {
            appendReference(text, ref);
        } else if (bible_->isCommentary()) {
            // A commentary has no verse texts: plain has always printed the
            // empty text getVerse gives; the forms for programs give the reference.
            if (format_ == OutputFormat::Plain) {
                bible_->getVerse(verse, ref);
                text += verse;
                text += '\n';
            } else {
                appendReference(text, ref);
            }
        } else {
            if (shownChapter.book != ref.book || shownChapter.chapter != ref.chapter) {
                shownChapter = Reference{ref.book, ref.chapter, 1};
                haveChapter = bible_->getChapter(chapter, shownChapter);
                if (haveChapter) {
                    indexVerseLines(chapter, lines);
                }
                head = formatChapter(*bible_, shownChapter) + ":";
            }
            const std::optional<std::string_view> found =
                haveChapter ? lines[ref.verse] : std::nullopt;
            if (found) {
                // The verse's line, marked as the chapter display marks it.
                line.assign(*found);
                markVerseWords(line, 1, words, false);
                appendVerse(text, head, ref, line);
            } else {
                appendReference(text, ref);  // a verse the version leaves out
            }
        }
        writeBlock(text);
    }
    bible_->freeWordList(words);
    out_ << text;
}

int CliSession::showOutcome(const SearchOutcome& outcome, bool withText) {
    if (outcome.foundAny()) {
        printReferences(outcome.refs, withText);
    }
    if (!outcome.message.empty()) {
        showMessage(mainOwner(), MessageCaption, mb::Ok, "%s", outcome.message.c_str());
    }
    return outcome.foundAny() ? status::Found : status::Nothing;
}

int CliSession::searchCommand(Args typed) {
    SearchFlags flags;
    std::vector<std::string> rest;
    if (!takeFlags(typed, flags, rest) || rest.empty() || rest.size() % 2 == 0) {
        return usage(*current_);
    }
    Args args(rest);
    SearchRequest request;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        request.words.push_back(trimBlanks(args[i]));
        if (request.words.back().empty()) {
            return usage(*current_);
        }
        if (i + 1 < args.size()) {
            int code = operatorCode(args[i + 1]);
            if (code < 0) {
                return usage(*current_);
            }
            request.ops.push_back(code);
        }
    }
    if (!bible()) {
        return status::Nothing;
    }
    request.withinLast = flags.within;
    request.wording = Wording::Terminal;
    request.refuseWithoutWordIndex = true;
    return showOutcome(study_.search(request), flags.text);
}

int CliSession::phraseCommand(Args args) {
    SearchFlags flags;
    std::vector<std::string> rest;
    if (!takeFlags(args, flags, rest)) {
        return usage(*current_);
    }
    SearchRequest request;
    request.phrase = trimBlanks(joinWords(rest));
    if (request.phrase.empty()) {
        return usage(*current_);
    }
    if (!bible()) {
        return status::Nothing;
    }
    request.withinLast = flags.within;
    request.wording = Wording::Terminal;
    request.refuseWithoutWordIndex = true;
    return showOutcome(study_.search(request), flags.text);
}

int CliSession::topicCommand(Args args) {
    SearchFlags flags;
    std::vector<std::string> rest;
    if (!takeFlags(args, flags, rest)) {
        return usage(*current_);
    }
    std::string topic = trimBlanks(joinWords(rest));
    if (topic.empty()) {
        return usage(*current_);
    }
    if (!bible()) {
        return status::Nothing;
    }
    SearchRequest request;
    request.topic = topic;
    request.withinLast = flags.within;
    request.wording = Wording::Terminal;
    return showOutcome(study_.search(request), flags.text);
}

int CliSession::rangeCommand(Args args) {
    std::string text = trimBlanks(joinWords(args));
    if (text.empty()) {
        return usage(*current_);
    }
    Bible* b = bible();
    if (!b) {
        return status::Nothing;
    }
    if (equalNoCase(text, "all")) {
        b->includeAllBooks();
        return status::Found;
    }
    if (std::optional<BookGroup> group = findBookGroup(text)) {
        applyBookGroup(*b, *group);
        return status::Found;
    }
    // A list of books: the Books dialog with exactly these boxes checked.
    std::array<bool, MaxBooks + 1> chosen{};
    bool any = false;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t comma = std::min(text.find(',', from), text.size());
        std::string name = trimBlanks(text.substr(from, comma - from));
        from = comma + 1;
        if (name.empty()) {
            continue;
        }
        // "Matt-John": the books from one to the other.
        const std::size_t dash = name.find('-');
        const std::string firstName = trimBlanks(name.substr(0, dash));
        const std::string lastName =
            dash == std::string::npos ? firstName : trimBlanks(name.substr(dash + 1));
        int first = 0;
        int last = 0;
        for (auto [typed, book] : {std::pair{&firstName, &first}, std::pair{&lastName, &last}}) {
            *book = bookOfTypedName(*b, *typed);
            if (*book <= 0) {
                err_ << "velumi-cli: no book is named \"" << quotedText(*typed) << "\"\n";
                return usage(*current_);
            }
            if (!versionHasBook(*b, *book)) {
                showMessage(mainOwner(), MessageCaption, mb::Ok, "%s does not have %s",
                            b->displayName().c_str(),
                            b->bookName(Reference{static_cast<std::uint8_t>(*book), 0, 0}).c_str());
                return status::Nothing;
            }
        }
        if (last < first) {
            err_ << "velumi-cli: \"" << quotedText(name)
                 << "\" ends before it begins; a span of books runs forward\n";
            return usage(*current_);
        }
        for (int book = first; book <= last; ++book) {
            chosen[static_cast<std::size_t>(book)] = true;
        }
        any = true;
    }
    if (!any) {
        return usage(*current_);
    }
    applyChosenBooks(*b, chosen);
    return status::Found;
}
