/*
 * Finds a command by its first word in one table, runs its handler and turns what happened on the
 * way into an exit status. Construction only records the version names; bible() opens the version
 * when a handler first asks for it, through openVersion, which checks the name before it touches
 * the open version. The handlers share bible_, the output format and the records, so setOutput has
 * to come before the run it is meant for. Small helpers for joining, trimming and splitting text
 * come first.
 */
#include "cli/session.h"

#include <algorithm>

#include "common/data_dirs.h"
#include "common/messages.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "store/damaged_files.h"
#include "store/reference_checks.h"
#include "store/version_choice.h"

std::string joinWords(Args words) {
    std::string text;
    for (const std::string& word : words) {
        // Tests the text so far, not the position: "" then "a" gives "a" with no leading blank,
        // while "a", "", "b" gives two blanks between the letters.
        if (!text.empty()) {
            text += ' ';
        }
        text += word;
    }
    return text;
}

std::string trimBlanks(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::vector<std::string> versionList(const std::string& names) {
    std::vector<std::string> list;
    // For "kjv,,web" start goes 0, 4, 5: the names are cut at 0-3 and 5-8, the empty one at 4 is
    // skipped, and start 9 passes the size 8 and ends the loop. The min makes the end of the text
    // serve as the last comma.
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        // An empty name between commas ("kjv,,web", "kjv,") names nothing.
        if (comma > start) {
            list.push_back(names.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return list;
}

CliSession::CliSession(TextOut& out, TextOut& err, std::string versionName) : out_(out), err_(err) {
    const std::vector<std::string> names = versionList(versionName);
    // Text of commas alone yields no names but is kept as typed, since an empty versionName_ would
    // make bible() choose the first installed version.
    versionName_ = names.empty() ? versionName : names.front();
    takeVersionList(names);
}

void CliSession::takeVersionList(const std::vector<std::string>& names) {
    // A single name is stored as an empty list, which stands for the one open version.
    readVersions_ = names.size() > 1 ? names : std::vector<std::string>{};
    // The comparison belongs to the list just replaced, so it must not outlive it.
    comparison_.reset();
}

CliSession::~CliSession() = default;

const std::vector<CliSession::Command>& CliSession::commands() {
    // Built once and never changed, because current_ keeps a pointer to one of its entries between
    // commands.
    static const std::vector<Command> table{
        {"versions", "versions", &CliSession::versionsCommand},
        {"books", "books", &CliSession::booksCommand},
        {"read",
         "read REFERENCE  (\"Jude\", \"John 3\", \"Jn 3:16-18\", \"Gen 1:1,3; John 1:1\", "
         "\"John.3.16\")",
         &CliSession::readCommand},
        {"search",
         "search [--within] [--text[=plain]] [--count] WORD [and|or|andnot|and not WORD | "
         "-WORD]...",
         &CliSession::searchCommand},
        {"phrase", "phrase [--within] [--text[=plain]] [--count] PHRASE",
         &CliSession::phraseCommand},
        {"topic", "topic [--within] [--text[=plain]] NAME", &CliSession::topicCommand},
        {"range",
         "range all|ot|nt|pentateuch|history|poetry|major|minor|gospels|paul|general|"
         "BOOK[-BOOK][,BOOK...]",
         &CliSession::rangeCommand},
        {"topics", "topics", &CliSession::topicsCommand},
        {"define", "define WORD", &CliSession::defineCommand},
        {"mytopic",
         "mytopic list | show NAME | add NAME | rename OLD NEW | delete NAME | "
         "addverse NAME REF | delverse NAME REF",
         &CliSession::mytopicCommand},
        {"bible", "bible NAME[,NAME...]", &CliSession::bibleCommand},
    };
    return table;
}

int CliSession::run(Args words) {
    // Reached when a line holds options but no command, such as "--format json" alone.
    if (words.empty()) {
        return status::Nothing;
    }
    for (const Command& command : commands()) {
        if (words[0] == command.name) {
            current_ = &command;
            records_ = VerseRecords(format_);
            // Has to precede the handler, so that the check after it concerns this command only.
            beginDamageAction();
            versionUnknown_ = false;
            int result = (this->*command.handler)(words.subspan(1));
            // A damaged data file was named on the way: the answer cannot be trusted.
            if (damageMetInThisAction()) {
                return status::Damaged;
            }
            // Raises a handler's 0 or 1 to 2 when a version name was unknown, yet leaves a higher
            // status such as 5 as it is.
            return versionUnknown_ ? std::max(result, status::Usage) : result;
        }
    }
    // One line, so that a program reading the messages of a session is not
    // handed the whole usage.
    err_ << "velumi-cli: unknown command \"" << quotedText(words[0])
         << "\"; velumi-cli --help gives the usage\n";
    return status::Usage;
}

void CliSession::printUsage(TextOut& out) {
    out << "usage: velumi-cli [--dir DIR] [--bible NAME[,NAME...]] [--yes]\n"
           "                  [--format plain|tsv|json]\n"
           "                  [--limit N] [--range GROUP|BOOKS] [--end-marker TEXT]\n"
           "                  [COMMAND ARG...]\n"
           "       velumi-cli --help | --version\n"
           "Without a command, commands are read from standard input, one per line, to the\n"
           "end of the input; blank lines and comments (from a \"#\" that begins a word)\n"
           "are passed over, and each message names its line. Options may also follow the\n"
           "command. With several versions (--bible kjv,darby) read prints each verse in\n"
           "each of them; every other command uses the first.\n"
           "Exit status: 0 found, 1 nothing found, 2 usage error or unreadable reference,\n"
           "3 damaged data file, 4 output not written, 5 search not run (asked first; --yes).\n"
           "See velumi-cli(1).\n"
           "Commands:\n";
    for (const Command& command : commands()) {
        out << "  " << command.usage << '\n';
    }
}

int CliSession::usage(const Command& command) {
    err_ << "usage: " << command.usage << '\n';
    return status::Usage;
}

// Null after a message when no version could be opened, so callers must test the result. The name
// chosen here is kept in versionName_, and a later call tries it again.
Bible* CliSession::bible() {
    if (bible_) {
        return bible_;
    }
    if (versionName_.empty()) {
        versionName_ = firstInstalledVersion();
        if (versionName_.empty()) {
            showMessage(nullptr, MessageCaption, mb::IconStop,
                        "Hmm... no bibles were found to open. Please make sure that the data "
                        "files are installed in %s.",
                        programDataDir().c_str());
            return nullptr;
        }
    }
    if (!openVersion(versionName_)) {
        return nullptr;
    }
    return bible_;
}

bool CliSession::openVersion(const std::string& typed) {
    // The store ends the program when a version cannot be opened; a session
    // keeps its open version instead, so the name is checked first. A
    // version is named in any letter case.
    const std::string name = installedVersionName(typed);
    if (name.empty()) {
        showVersionNotOpened(nullptr, typed);
        versionUnknown_ = true;
        return false;
    }
    // Cleared before the store changes versions, so that no pointer to the former one is left; it
    // is set again only after both checks below, whose failure branches do not return.
    bible_ = nullptr;
    const Status opened = study_.openVersion(name, BibleOpening::OnDemand);
    if (opened.isFatal()) {
        endCliOnFatal(opened);
    }
    if (!opened.ok()) {
        showMessage(nullptr, MessageCaption, mb::SystemModal, "%s", opened.message().c_str());
        endCli(1);
    }
    bible_ = &study_.bible();
    versionName_ = name;
    return true;
}

BibleDictionary& CliSession::dictionary() {
    return study_.dictionary();
}

// Uses bible_ directly, so bible() must have succeeded earlier in the command. 0 means that the
// version has no such book.
int CliSession::bookOfVersion(const std::string& name) {
    int book = bible_->bookNumber(name);
    return versionHasBook(*bible_, book) ? book : 0;
}
