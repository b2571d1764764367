// The searches and the search range, with the checks and messages of the
// reader's search panel.

#include <algorithm>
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
#include "store/search_query.h"
#include "store/search_range.h"
#include "store/study_session.h"

namespace {

// Turns typed words into searches of the open Bible and prints what they find. The three search
// commands share one path: takeFlags() splits options from words, the words fill a SearchRequest,
// study_.search() runs it, and showOutcome() prints a count or hands the references to
// printReferences(), then returns the exit status. Their arguments are checked before bible() is
// asked for, so a mistyped command ends in the usage text without it. rangeCommand() searches
// nothing; it sets which books of the Bible are included.
struct SearchFlags {
    bool within = false;
    bool text = false;
    bool plainText = false;  // --text=plain: the verses without braces
    bool count = false;
};

// Takes --within, --text[=marked|plain] and (where allowed) --count from
// anywhere among the words, leaving the others in order in rest; false for
// another option.
bool takeFlags(Args args, SearchFlags& flags, std::vector<std::string>& rest, bool countAllowed) {
    rest.clear();
    for (const std::string& word : args) {
        if (word == "--within") {
            flags.within = true;
        } else if (word == "--text" || word == "--text=marked") {
            // plainText is left as it is, so --text=plain wins over a plain --text in either
            // order.
            flags.text = true;
        } else if (word == "--text=plain") {
            flags.text = true;
            flags.plainText = true;
        } else if (word == "--count" && countAllowed) {
            flags.count = true;
        } else if (word.starts_with("--")) {
            // A --count that is not allowed ends here as well, because the branch above turns it
            // down. Words with a single dash, such as "-works", are no options and go to rest.
            return false;
        } else {
            rest.push_back(word);
        }
    }
    return !(flags.count && flags.text);  // a number has no texts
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

// marked is true even without --text, which does no harm because printReferences() looks at text
// first. lists is not set here; topicCommand() sets it itself.
CliSession::ResultForm formOf(const SearchFlags& flags) {
    CliSession::ResultForm form;
    form.text = flags.text;
    form.marked = !flags.plainText;
    form.count = flags.count;
    return form;
}

}  // namespace

void CliSession::printReferences(const RefList& refs, const ResultForm& form,
                                 const std::vector<const char*>& lists) {
    const bool withText = form.text;
    std::string text;
    StringList words;
    // The words are fetched only when verses will be marked; otherwise the list stays empty, and
    // freeWordList() at the end is called on it all the same.
    if (withText && form.marked) {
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
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const Reference ref = refs[i];
        // lists runs parallel to refs and is empty when the lists are not wanted; each reference
        // then gets a null list.
        const char* list = i < lists.size() ? lists[i] : nullptr;
        // Passes the number of references printed before this one, 0 for the first. The loop is
        // left with break, not return, so that the text gathered so far is still written and the
        // word list freed.
        if (!roomForMore(printed++)) {
            break;
        }
        if (!withText) {
            appendReference(text, ref, list);
        } else if (bible_->isCommentary()) {
            // A commentary has no verse texts: plain has always printed the
            // empty text getVerse gives; the forms for programs give the reference.
            if (format_ == OutputFormat::Plain) {
                bible_->getVerse(verse, ref);
                text += verse;
                text += '\n';
            } else {
                appendReference(text, ref, list);
            }
        } else {
            // Expands a chapter only when the book or chapter changes: 3:16, 3:17 and 4:1 of one
            // book take two expansions. haveChapter keeps a failure too, so further verses of an
            // unreadable chapter do not try again and are printed as bare references.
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
            // found is only a view, so the verse is copied into line before marking changes it;
            // the chapter's text stays as it was for the verses that follow.
            if (found) {
                // The verse's line, marked as the chapter display marks it.
                line.assign(*found);
                if (form.marked) {
                    markVerseWords(line, 1, words, false);
                }
                appendVerse(text, head, ref, line, list);
            } else {
                appendReference(text, ref, list);  // a verse the version leaves out
            }
        }
        writeBlock(text);
    }
    // Reached on every way out of the loop. The write below puts out what is still in text after
    // the last writeBlock().
    bible_->freeWordList(words);
    out_ << text;
}

int CliSession::showOutcome(const SearchOutcome& outcome, const ResultForm& form) {
    if (form.count) {
        // The whole number found in the range, also where the list is cut.
        const std::size_t n = outcome.foundAny() ? outcome.found : 0;
        std::string text;
        if (format_ == OutputFormat::Json) {
            text = "{\"count\":" + std::to_string(n) + "}\n";
        } else {
            text = std::to_string(n) + '\n';
        }
        // A refused search prints no number, since a 0 would read as a search that ran and found
        // nothing.
        if (outcome.kind != SearchOutcome::Kind::Refused) {
            out_ << text;
        }
        // The message of a list cut at its limit is left out, because the number printed is the
        // whole one and not the length of the cut list.
        if (!outcome.message.empty() && !outcome.atLimit) {
            showMessage(mainOwner(), MessageCaption, mb::Ok, "%s", outcome.message.c_str());
        }
        return outcome.foundAny() ? status::Found : status::Nothing;
    }
    if (outcome.foundAny()) {
        // The lists are worked out only for a topic search in a form for programs. They are looked
        // up under lastTopic_, which must therefore already name the topic of this outcome.
        printReferences(outcome.refs, form,
                        form.lists && format_ != OutputFormat::Plain && !outcome.refs.empty()
                            ? topicListsOf(lastTopic_, outcome.refs)
                            : std::vector<const char*>{});
    }
    if (!outcome.message.empty()) {
        // The message is passed as an argument and not as the format, so a percent sign in the
        // user's words is printed as it stands.
        showMessage(mainOwner(), MessageCaption, mb::Ok, "%s", outcome.message.c_str());
    }
    return outcome.foundAny() ? status::Found : status::Nothing;
}

std::vector<const char*> CliSession::topicListsOf(const std::string& topic, const RefList& refs) {
    RefList index;
    RefList mine;
    bible_->topicIndexVerses(topic, index);
    // Without open user topics mine stays empty, and every reference is then called "index".
    if (study_.userTopics().isOpen()) {
        study_.userTopics().getVerses(topic, mine);
    }
    std::vector<const char*> lists;
    lists.reserve(refs.size());
    for (Reference ref : refs) {
        // binary_search() needs index and mine in ascending order. A verse in both gives "both",
        // one only in mine gives "user", and the rest give "index". These are string literals, so
        // the pointers stay valid after the return.
        const bool inIndex = std::binary_search(index.begin(), index.end(), ref);
        const bool inMine = std::binary_search(mine.begin(), mine.end(), ref);
        lists.push_back(inIndex && inMine ? "both" : inMine ? "user" : "index");
    }
    return lists;
}

// The answer of a search that asked first and was told No: it was not run.
int CliSession::declinedSearch(const std::string& phrase) {
    showMessage(mainOwner(), MessageCaption, mb::Ok,
                "The search for \"%s\" was not run: its verses were not checked. Run it with "
                "--yes to check them",
                quotedText(phrase).c_str());
    return status::NotRun;
}

int CliSession::searchCommand(Args typed) {
    SearchFlags flags;
    std::vector<std::string> rest;
    if (!takeFlags(typed, flags, rest, true) || rest.empty()) {
        return usage(*current_);
    }
    Args args(rest);
    SearchRequest request;
    // The words and joiners as the reader's word field reads them ("faith and
    // not works", "faith -works"); otherwise word, operator, word, ... as given.
    const std::optional<WordQuestion> question = parseWordQuestion(joinWords(args));
    if (question) {
        request.words = question->words;
        request.ops = question->ops;
    } else if (args.size() % 2 == 0) {
        // Word, operator, word always makes an odd number; "faith and" has two arguments and lacks
        // its last word.
        return usage(*current_);
    }
    // Words stand at even places and operators at odd ones: five arguments give words 0, 2 and 4
    // and operators 1 and 3, so ops is always one shorter than words. The loop is skipped when
    // parseWordQuestion() has already filled both.
    for (std::size_t i = 0; !question && i < args.size(); i += 2) {
        request.words.push_back(trimBlanks(args[i]));
        // A quoted argument may hold nothing but blanks, which leaves no word to search for.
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
    return showOutcome(study_.search(request), formOf(flags));
}

int CliSession::phraseCommand(Args args) {
    SearchFlags flags;
    std::vector<std::string> rest;
    if (!takeFlags(args, flags, rest, true)) {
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
    // Must come before the search: declined() is read after it and would otherwise still tell of a
    // No given to an earlier question.
    questions_.forget();
    const SearchOutcome outcome = study_.search(request);
    // Told No before the verses were checked: nothing was searched, which is
    // not "no phrases were found".
    if (!outcome.foundAny() && outcome.kind != SearchOutcome::Kind::Refused &&
        questions_.declined()) {
        return declinedSearch(request.phrase);
    }
    return showOutcome(outcome, formOf(flags));
}

int CliSession::topicCommand(Args args) {
    SearchFlags flags;
    std::vector<std::string> rest;
    // The last argument turns --count down, so it ends in the usage text here.
    if (!takeFlags(args, flags, rest, false)) {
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
    ResultForm form = formOf(flags);
    form.lists = true;
    // Set before showOutcome(), which reads it to tell which list each verse comes from.
    lastTopic_ = topic;
    return showOutcome(study_.search(request), form);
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
    // "Matt,John" is 9 long: the commas are taken at 4 and then, for want of another, at 9, and
    // from becomes 10 and ends the loop. After a trailing comma from equals the size, where
    // substr() still gives an empty name.
    while (from <= text.size()) {
        std::size_t comma = std::min(text.find(',', from), text.size());
        std::string name = trimBlanks(text.substr(from, comma - from));
        from = comma + 1;
        // Empty items are passed over, so "Matt,,John" is accepted; a text of commas alone leaves
        // any false and ends in the usage text.
        if (name.empty()) {
            continue;
        }
        // "Matt-John": the books from one to the other.
        const std::size_t dash = name.find('-');
        // Without a dash, find() gives npos and substr() takes the whole name; the last name is
        // then the same and the span is one book.
        const std::string firstName = trimBlanks(name.substr(0, dash));
        const std::string lastName =
            dash == std::string::npos ? firstName : trimBlanks(name.substr(dash + 1));
        int first = 0;
        int last = 0;
        // Both ends go through the same checks, and the pointers carry the numbers back into first
        // and last. An unknown name is a usage error, while a known book this version lacks gets a
        // message and counts as nothing found.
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
        // "Matt-John" marks books 40 to 43. Spans may overlap, since marking a book twice changes
        // nothing.
        for (int book = first; book <= last; ++book) {
            chosen[static_cast<std::size_t>(book)] = true;
        }
        any = true;
    }
    if (!any) {
        return usage(*current_);
    }
    // The range is changed only here, after the whole list has been read, so an error in a later
    // name leaves the earlier range in force.
    applyChosenBooks(*b, chosen);
    return status::Found;
}
