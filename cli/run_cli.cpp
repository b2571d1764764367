#include "cli/run_cli.h"

#include <string>
#include <vector>

#include "cli/cli_sink.h"
#include "cli/session.h"
#include "cli/split_words.h"
#include "cli/utf8_boundary.h"
#include "common/messages.h"
#include "common/program_path.h"

namespace {

struct Options {
    std::string dir;
    std::string bible;
    bool yes = false;
    bool help = false;
    std::vector<std::string> command;
};

// Takes the options before the command; false (with a message) on a bad one.
bool parseOptions(int argc, const char* const* argv, Options& options, std::ostream& err) {
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--yes") {
            options.yes = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--dir" || arg == "--bible") {
            if (i + 1 >= argc) {
                err << "velumi-cli: " << arg << " needs a value\n";
                return false;
            }
            (arg == "--dir" ? options.dir : options.bible) = argv[++i];
        } else if (arg.starts_with("--dir=")) {
            options.dir = arg.substr(6);
        } else if (arg.starts_with("--bible=")) {
            options.bible = arg.substr(8);
        } else if (arg == "--") {
            ++i;
            break;
        } else if (arg.starts_with("-")) {
            err << "velumi-cli: unknown option " << arg << '\n';
            return false;
        } else {
            break;
        }
    }
    for (; i < argc; ++i) {
        options.command.push_back(argv[i]);
    }
    return true;
}

// The words of a command as the store takes them; false, after a message that
// names the first word refused, when one cannot be taken as typed.
bool takeCommand(const std::vector<std::string>& typed, std::vector<std::string>& words,
                 std::ostream& err) {
    words.assign(typed.size(), {});
    std::string reason;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (!takeTyped(typed[i], words[i], reason)) {
            err << "velumi-cli: \"" << shownTyped(typed[i]) << "\" is refused: " << reason << '\n';
            return false;
        }
    }
    return true;
}

int runSession(CliSession& session, std::istream& in, std::ostream& out, std::ostream& err) {
    int result = status::Found;
    std::string line;
    std::vector<std::string> typed;
    std::vector<std::string> words;
    std::string error;
    while (std::getline(in, line)) {
        // Quotes and blanks are ASCII, so the line splits before its words
        // become Latin-1, and a refused word is named alone.
        if (!splitWords(line, typed, error)) {
            err << "velumi-cli: " << error << '\n';
            result = status::Usage;
            continue;
        }
        if (typed.empty()) {
            break;
        }
        if (!takeCommand(typed, words, err)) {
            result = status::Usage;
            continue;
        }
        result = session.run(words);
        out.flush();
    }
    return result;
}

}  // namespace

int runCli(int argc, const char* const* argv, std::istream& in, std::ostream& utf8Out,
           std::ostream& utf8Err) {
    Utf8OutBuf outBuf(utf8Out.rdbuf());
    Utf8OutBuf errBuf(utf8Err.rdbuf());
    std::ostream out(&outBuf);
    std::ostream err(&errBuf);
    Options options;
    if (!parseOptions(argc, argv, options, err)) {
        CliSession::printUsage(err);
        return status::Usage;
    }
    if (options.help) {
        CliSession::printUsage(out);
        return status::Found;
    }
    if (!options.dir.empty()) {
        setProgramPath(options.dir + "/velumi-cli");
    }
    setMessageSink(makeCliSink(err, options.yes));
    int result;
    {
        CliSession session(out, err, options.bible);
        std::vector<std::string> words;
        if (options.command.empty()) {
            result = runSession(session, in, out, err);
        } else if (!takeCommand(options.command, words, err)) {
            result = status::Usage;
        } else {
            result = session.run(words);
        }
    }
    out.flush();
    setMessageSink({});
    return result;
}
