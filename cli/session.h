#pragma once
// One run of the command line over the store: the open version, the
// dictionary and the commands. The store's process-wide state (the last
// search's results and the search range) carries from command to command, as
// it carries from action to action in the reader.

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/reference.h"

class Bible;
struct ReadRange;
class BibleDictionary;

// Exit statuses of a command and of the program.
namespace status {
inline constexpr int Found = 0;    // succeeded and found something
inline constexpr int Nothing = 1;  // found nothing, or the input was refused
inline constexpr int Usage = 2;    // the command line itself is wrong
}  // namespace status

using Args = std::span<const std::string>;

class CliSession {
  public:
    // versionName empty: the first installed of kjv, darby, youngs, weymouth,
    // mhenry. The version is opened when a command first needs it.
    CliSession(std::ostream& out, std::ostream& err, std::string versionName);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Runs one command (its name first); returns its exit status.
    int run(Args words);
    // The program's usage: its options, then one line per command.
    static void printUsage(std::ostream& out);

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
    void printReferences(const RefList& refs, bool withText);
    int bookOfVersion(const std::string& name);

    int versionsCommand(Args args);
    int booksCommand(Args args);
    int readCommand(Args args);
    int readRange(Reference first, const ReadRange& range);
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

    std::ostream& out_;
    std::ostream& err_;
    std::string versionName_;
    const Command* current_ = nullptr;  // the command running, for its usage line
    std::unique_ptr<Bible> bible_;
    std::unique_ptr<BibleDictionary> dictionary_;
};

// Joins words with single blanks ("Genesis" "1:3" -> "Genesis 1:3").
std::string joinWords(Args words);
// The text without leading and trailing blanks.
std::string trimBlanks(const std::string& text);
