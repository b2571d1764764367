#include "cli/run_cli.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/cli_sink.h"
#include "cli/output_format.h"
#include "cli/session.h"
#include "cli/split_words.h"
#include "common/messages.h"
#include "common/program_path.h"
#include "common/typed_text.h"
#include "common/version.h"

namespace {

// Where options are taken: on the program's command line, or on a line of a
// session, which can change how its command prints but not what the session
// opened.
enum class Scope { Program, SessionLine };

struct Options {
    std::string dir;
    std::string bible;
    bool yes = false;
    bool help = false;
    bool version = false;
    std::optional<OutputFormat> format;
    std::optional<int> limit;
    std::optional<std::string> endMarker;
    std::optional<std::string> range;
    std::vector<std::string> command;
};

// --limit's number: 1 or more, in decimal.
bool parseLimit(const std::string& text, int& limit) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    limit = std::stoi(text);
    return limit > 0;
}

// Takes the options from among the words, before or after the command, and
// leaves the command's own words in order. Words after "--" are the command's.
// Before the command an unknown option is an error; after it, a word that
// begins with "-" is left to the command (search --within). False, after a
// message, on a bad option.
bool takeOptions(std::span<const std::string> words, Scope scope, Options& options, TextOut& err) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& arg = words[i];
        if (arg == "--") {
            options.command.insert(options.command.end(), words.begin() + i + 1, words.end());
            break;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
            name = arg.substr(0, arg.find('='));
            value = arg.substr(arg.find('=') + 1);
        }
        const bool takesValue = name == "--dir" || name == "--bible" || name == "--format" ||
                                name == "--limit" || name == "--end-marker" || name == "--range";
        const bool known = takesValue || name == "--yes" || name == "--help" || name == "-h" ||
                           name == "--version";
        if (!known) {
            if (arg.starts_with("-") && arg != "-" && options.command.empty()) {
                err << "velumi-cli: unknown option " << arg << '\n';
                return false;
            }
            options.command.push_back(arg);
            continue;
        }
        if (scope == Scope::SessionLine &&
            (name == "--dir" || name == "--bible" || name == "--yes" || name == "--end-marker" ||
             name == "--range")) {
            err << "velumi-cli: " << name
                << " is given on the command line, not on a line of a session\n";
            return false;
        }
        if (takesValue && !value) {
            if (i + 1 >= words.size()) {
                err << "velumi-cli: " << name << " needs a value\n";
                return false;
            }
            value = words[++i];
        } else if (!takesValue && value) {
            err << "velumi-cli: " << name << " takes no value\n";
            return false;
        }
        if (name == "--yes") {
            options.yes = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--dir") {
            options.dir = *value;
        } else if (name == "--bible") {
            options.bible = *value;
        } else if (name == "--end-marker") {
            options.endMarker = *value;
        } else if (name == "--range") {
            options.range = *value;
        } else if (name == "--format") {
            OutputFormat format;
            if (!parseOutputFormat(*value, format)) {
                err << "velumi-cli: --format takes plain, tsv or json, not \"" << shownTyped(*value)
                    << "\"\n";
                return false;
            }
            options.format = format;
        } else {
            int limit = 0;
            if (!parseLimit(*value, limit)) {
                err << "velumi-cli: --limit takes a number from 1, not \"" << shownTyped(*value)
                    << "\"\n";
                return false;
            }
            options.limit = limit;
        }
    }
    return true;
}

// The words of a command as the store takes them; false, after a message that
// names the first word refused, when one cannot be taken as typed.
bool takeCommand(const std::vector<std::string>& typed, std::vector<std::string>& words,
                 TextOut& err) {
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

void printVersion(TextOut& out) {
    out << "velumi-cli (Versalume) " << VersalumeVersion << '\n';
}

// Runs one command with the output options of its line (or of the program).
int runCommand(CliSession& session, const Options& program, const Options& line, TextOut& out,
               TextOut& err) {
    if (line.help) {
        CliSession::printUsage(out);
        return status::Found;
    }
    if (line.version) {
        printVersion(out);
        return status::Found;
    }
    std::vector<std::string> words;
    if (!takeCommand(line.command, words, err)) {
        return status::Usage;
    }
    session.setOutput(line.format.value_or(program.format.value_or(OutputFormat::Plain)),
                      line.limit.value_or(program.limit.value_or(0)));
    return session.run(words);
}

// Every line runs, whatever the lines before it gave; the session's status is
// the highest of its lines'. Blank lines and comments are passed over; every
// message of a line begins with the line's number.
int runSession(CliSession& session, const Options& program, FdLineInput& in, TextOut& out,
               PrefixedTextOut& err) {
    int result = status::Found;
    std::string line;
    std::vector<std::string> typed;
    std::string error;
    for (long number = 1; in.getline(line); ++number) {
        err.setPrefix("line " + std::to_string(number) + ": ");
        int lineStatus = status::Found;
        bool ran = true;
        OutputFormat lineFormat = program.format.value_or(OutputFormat::Plain);
        // Quotes and blanks are ASCII, so the line splits before its words
        // become Latin-1, and a refused word is named alone.
        if (in.tooLong()) {
            err << "velumi-cli: the line is longer than " << FdLineInput::MaxLine
                << " bytes and is passed over\n";
            lineStatus = status::Usage;
        } else if (!splitWords(line, typed, error)) {
            err << "velumi-cli: " << error << '\n';
            lineStatus = status::Usage;
        } else if (typed.empty()) {
            ran = false;  // a blank line or a comment
        } else {
            Options options;
            lineStatus = takeOptions(typed, Scope::SessionLine, options, err)
                             ? runCommand(session, program, options, out, err)
                             : status::Usage;
            lineFormat = options.format.value_or(lineFormat);
        }
        if (!ran) {
            continue;
        }
        result = std::max(result, lineStatus);
        setLowestExitStatus(result);
        if (program.endMarker) {
            // After the line's output and messages, so that a program driving
            // the session knows where its answer ends.
            // JSON Lines stay JSON: there the marker is a record of its own.
            err.flush();
            if (lineFormat == OutputFormat::Json) {
                std::string record = "{\"end\":";
                appendJsonString(record, *program.endMarker);
                record += ",\"status\":" + std::to_string(lineStatus) + "}\n";
                out << record;
            } else {
                out << *program.endMarker << ' ' << lineStatus << '\n';
            }
        }
        out.flush();
        if (out.writeError() != 0) {
            break;  // the output is lost; the program ends with a message
        }
    }
    err.setPrefix({});
    return result;
}

// The status after writing out what is held: the output's own when it could
// not be written (a full disk, an I/O error), said on stderr.
int checkOutput(TextOut& out, TextOut& err, int result) {
    out.flush();
    if (const int error = out.writeError(); error != 0) {
        err << "velumi-cli: the output could not be written: " << std::strerror(error) << '\n';
        result = status::Output;
    }
    err.flush();
    return result;
}

}  // namespace

int runCli(int argc, const char* const* argv, FdLineInput& in, TextOut& out, TextOut& err) {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    Options options;
    if (!takeOptions(args, Scope::Program, options, err)) {
        CliSession::printUsage(err);
        err.flush();
        return status::Usage;
    }
    if (options.help || options.version) {
        options.help ? CliSession::printUsage(out) : printVersion(out);
        return checkOutput(out, err, status::Found);
    }
    if (!options.dir.empty()) {
        setProgramPath(options.dir + "/velumi-cli");
    }
    // Messages go through one stream that, in a session, names the line.
    PrefixedTextOut messages(err);
    setMessageSink(makeCliSink(messages, options.yes));
    // What was printed before the store stops the program still reaches the reader.
    setBeforeExitHook([&out] { out.flush(); });
    int result = status::Found;
    {
        CliSession session(out, messages, options.bible);
        if (options.range) {
            // The range of the searches that follow, as the range command sets it.
            const std::string words[] = {"range", *options.range};
            result = session.run(words);
        }
        if (result != status::Found) {
            // the range was refused and said why
        } else if (options.command.empty()) {
            result = runSession(session, options, in, out, messages);
        } else {
            result = runCommand(session, options, options, out, messages);
        }
    }
    result = checkOutput(out, err, result);
    setBeforeExitHook({});
    setLowestExitStatus(0);
    setMessageSink({});
    return result;
}
