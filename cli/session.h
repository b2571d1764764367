#pragma once
// One run of the command line over the store: the study session (the open
// version, the dictionary, the last search's results and the search range,
// which carry from command to command, as they carry from action to action in
// the reader) and the commands.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/output_format.h"
#include "cli/program_end.h"
#include "cli/text_out.h"
#include "cli/verse_records.h"
#include "common/questions.h"
#include "common/reference.h"
#include "store/study_session.h"
#include "store/verse_comparison.h"

class Bible;
class BibleDictionary;
struct Passage;

// Exit statuses of a command and of the program; a session exits with the
// highest of its lines.
namespace status {
inline constexpr int Found = 0;    // succeeded and found something
inline constexpr int Nothing = 1;  // found nothing, or the input was refused
inline constexpr int Usage = 2;    // the command line is wrong or a reference cannot be read
inline constexpr int Damaged = 3;  // a data file is damaged (and was named)
inline constexpr int Output = 4;   // standard output could not be written (a full disk)
inline constexpr int NotRun = 5;   // a search that asks first was answered No (no --yes)
}  // namespace status

using Args = std::span<const std::string>;

class CliSession {
  public:
    // How a search's results are printed.
    struct ResultForm {
        bool text = false;   // with the verses' texts
        bool marked = true;  // the words found in braces
        bool count = false;  // the number found, not the verses
        bool lists = false;  // which topic list each verse is on (topic)
    };

    // versionName empty: the first installed of kjv, darby, youngs, weymouth,
    // mhenry. The version is opened when a command first needs it. Several
    // names with commas between ("kjv,darby,web"): read prints each verse in
    // each of them; the first is the version of every other command.
    CliSession(TextOut& out, TextOut& err, std::string versionName);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Runs one command (its name first); returns its exit status.
    int run(Args words);
    // How the commands that follow print, and how many results each prints at
    // most (0: all).
    void setOutput(OutputFormat format, int limit) {
        format_ = format;
        limit_ = limit;
    }
    // The program's usage: its options, then one line per command.
    static void printUsage(TextOut& out);

  private:
    struct Command {
        const char* name;
        const char* usage;
        int (CliSession::*handler)(Args args);
    };
    static const std::vector<Command>& commands();

    int usage(const Command& command);
    Bible* bible();
    BibleDictionary& dictionary();
    bool openVersion(const std::string& name);
    void printReferences(const RefList& refs, const ResultForm& form,
                         const std::vector<const char*>& lists = {});
    int bookOfVersion(const std::string& name);
    // Writes text out once it holds a block, so that a long list is printed
    // through one small buffer rather than grown in memory whole.
    void writeBlock(std::string& text) {
        if (text.size() >= OutputBlock) {
            out_ << text;
            text.clear();
        }
    }
    static constexpr std::size_t OutputBlock = 16384;
    // True while the command may print another result (--limit).
    bool roomForMore(int printed) const { return limit_ == 0 || printed < limit_; }
    // A verse as a result: head is its chapter's "John 3:", line its line of
    // the chapter ("16 For God ..."), perhaps marked. Plain: "John 3:16 For God
    // ..."; tsv and json: its fields.
    void appendVerse(std::string& text, const std::string& head, Reference ref,
                     std::string_view line, const char* list = nullptr);
    // A reference without its text, in the output's form.
    void appendReference(std::string& text, Reference ref, const char* list = nullptr);
    // A result of one text field ("topic", a topic name) in the output's form.
    void appendName(std::string& text, const char* field, const std::string& name);

    int versionsCommand(Args args);
    int booksCommand(Args args);
    int readCommand(Args args);
    int readPassage(const Passage& passage, bool chapterAsText, int& printed);
    // True when the version holds the passage; false after saying why not.
    bool checkPassage(const Passage& passage);
    int readCommentary(const std::vector<Passage>& passages);
    int readChapters(const Passage& passage, int& printed);
    int readVerses(const Passage& passage, int& printed);
    // Each verse of the passages in each version that --bible or bible named.
    int readInVersions(const std::vector<Passage>& passages);
    // The versions read (several, else none: the one version).
    void takeVersionList(const std::vector<std::string>& names);
    int defineCommand(Args args);
    int bibleCommand(Args args);
    int topicsCommand(Args args);
    int searchCommand(Args args);
    int phraseCommand(Args args);
    int topicCommand(Args args);
    int rangeCommand(Args args);
    int mytopicCommand(Args args);

    int topicList();
    int topicShow(const std::string& name);
    int topicAdd(const std::string& name);
    int topicRename(const std::string& oldName, const std::string& newName);
    int topicDelete(const std::string& name);
    int topicAddVerse(const std::string& name, const std::string& refText);
    int topicDeleteVerse(const std::string& name, const std::string& refText);
    int versesNamed(const std::string& refText, std::vector<Reference>& verses);

    TextOut& out_;
    TextOut& err_;
    std::string versionName_;
    std::vector<std::string> readVersions_;        // as named; empty: the one version
    std::unique_ptr<VerseComparison> comparison_;  // of readVersions_, kept open
    const Command* current_ = nullptr;             // the command running, for its usage line
    OutputFormat format_ = OutputFormat::Plain;
    int limit_ = 0;
    VerseRecords records_{OutputFormat::Plain};  // made afresh for each command
    // Questions go to the error stream, answered as --yes says; a No is
    // noted, so that a search it stopped says it was not run.
    class NotingQuestions final : public Questions {
      public:
        bool askYesNo(const std::string& question) override {
            const bool yes = asked_.askYesNo(question);
            declined_ = declined_ || !yes;
            return yes;
        }
        bool declined() const { return declined_; }
        void forget() { declined_ = false; }

      private:
        MessageBoxQuestions asked_;
        bool declined_ = false;
    };
    NotingQuestions questions_;
    CliEndOnFatal fatal_;
    StudySession study_{questions_, fatal_};
    Bible* bible_ = nullptr;  // study_'s open version, null when none
    void closeVersion() {
        study_.closeVersion();
        bible_ = nullptr;
    }
    // Shows what a search found, or its message; the command's exit status.
    int showOutcome(const SearchOutcome& outcome, const ResultForm& form);
    int declinedSearch(const std::string& phrase);
    std::string lastTopic_;  // the topic the command searches, for topicListsOf
    // Which list of the topic each verse is on: "index", "user" or "both".
    std::vector<const char*> topicListsOf(const std::string& topic, const RefList& refs);
    bool versionUnknown_ = false;  // the version named is not installed (a usage error)
};

// The names of a list with commas between ("kjv,darby,web"), in order.
std::vector<std::string> versionList(const std::string& names);
// Joins words with single blanks ("Genesis" "1:3" -> "Genesis 1:3").
std::string joinWords(Args words);
// The text without leading and trailing blanks.
std::string trimBlanks(const std::string& text);
