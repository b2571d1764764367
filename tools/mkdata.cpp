/*
 * Builds a directory of data files from SWORD modules, as the command line asks. Control starts in
 * run, which parses the arguments, answers the help, version and list requests at once, then makes
 * the output directory and either hands one added version to addVersion or walks the table of
 * sources. For the table, the module of each wanted source is looked up and given to the builder
 * for its kind. Builders read first and write after, and report through a Result. The Results are
 * kept to the end, because the summary and the exit code depend on all of them together.
 */
#include "tools/mkdata.h"

#include <swmodule.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <set>

#include "common/data_dirs.h"
#include "common/keyed_file.h"
#include "common/text_map.h"
#include "common/version.h"
#include "tools/data_writer.h"
#include "tools/mkdata_internal.h"
#include "tools/sword_library.h"
#include "tools/sword_reader.h"

namespace mkdata {

namespace {

// Selects the builder in run. Bible and Commentary both go through buildVersion and differ there
// by the plan's commentary flag; the other two have builders of their own.
enum class Kind { Bible, Commentary, Topics, Dictionary };

// One row of the data set. The id serves as the name accepted by --only and as the label in
// messages, and for versions it becomes the base name in the plan.
struct Source {
    const char* id;  // also the base name of a version's files
    // Alternative names for the same text: the lookup gets the whole list and one module found is
    // enough.
    std::vector<std::string> modules;
    Kind kind;
    // Empty for topics and dictionary, whose builders take no name to show.
    const char* displayName;
};

// The table is made on the first call and lives to the end of the program, so run may keep
// pointers to its rows. Its order is the order of building and of the summary. A new row must also
// be added by hand to the --only list in the usage text.
const std::vector<Source>& sources() {
    static const std::vector<Source> all = {
        {"kjv", {"KJV", "engKJV2006eb"}, Kind::Bible, "Authorized Version"},
        {"darby", {"Darby"}, Kind::Bible, "1890 Darby Translation"},
        {"youngs", {"YLT"}, Kind::Bible, "1898 Young's Literal Translation"},
        {"weymouth", {"Weymouth"}, Kind::Bible, "Weymouth New Testament in Modern Speech"},
        {"mhenry", {"MHCC"}, Kind::Commentary, "Matthew Henry's Concise Commentary"},
        {"topics", {"Nave"}, Kind::Topics, ""},
        {"eastons", {"Easton"}, Kind::Dictionary, ""},
    };
    return all;
}

// Written to out for --help, and to err after the specific message when the arguments are wrong.
const char* const Usage =
    "usage: velumi-mkdata --out DIR [--sword-path DIR]... [--only LIST]\n"
    "       velumi-mkdata [--out DIR] --module NAME [--as BASE] [--replace] [--sword-path DIR]...\n"
    "       velumi-mkdata --list [--tsv] [--sword-path DIR]...\n"
    "  --out DIR         directory to write the data set into (made if missing); with\n"
    "                    --module by default your own data directory, $XDG_DATA_HOME/versalume\n"
    "                    (~/.local/share/versalume), where the reader and velumi-cli find it\n"
    "  --sword-path DIR  a SWORD module tree, searched before SWORD_PATH, ~/.sword and\n"
    "                    /usr/share/sword; may be given more than once\n"
    "  --only LIST       build only these, comma-separated:\n"
    "                    kjv,darby,youngs,weymouth,mhenry,topics,eastons\n"
    "  --module NAME     add a version from the SWORD Bible module NAME (see --list)\n"
    "  --as BASE         its base name: 1 to 8 letters and digits (default: NAME in\n"
    "                    lower case)\n"
    "  --replace         let BASE replace one of kjv,darby,youngs,weymouth,mhenry\n"
    "  --list            list the Bible modules found, their languages and whether\n"
    "                    their text fits\n"
    "  --tsv             with --list: for programs, tab-separated fields: module,\n"
    "                    language, fit (yes, changed or no), description, the fit\n"
    "                    in words, a base name to offer (or nothing)\n"
    "  --help            show this text\n"
    "  --version         show the version\n";

// What parse gathers. A nonempty add.module is what marks the mode that adds one version; there is
// no separate flag for it.
struct Options {
    std::string out;
    std::vector<std::string> swordPaths;
    std::set<std::string> only;
    AddOptions add;
    bool list = false;
    bool tsv = false;
    bool help = false;
    bool version = false;
};

// Fills options from left to right, then checks which options go together, since they may come in
// any order. Returns false after writing one message to err. A single-value option given twice
// keeps its last value, while --sword-path and --only accumulate.
bool parse(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i past it, so the loop doesn't read the
        // value as an option. An empty value counts as a missing one. The next argument is taken
        // whatever it looks like, so "--out --list" makes "--list" the directory.
        auto value = [&](std::string& target) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "velumi-mkdata: " << arg << " needs a value\n";
                return false;
            }
            target = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--out") {
            if (!value(options.out)) {
                return false;
            }
        } else if (arg == "--sword-path") {
            if (!value(text)) {
                return false;
            }
            options.swordPaths.push_back(text);
        } else if (arg == "--module") {
            if (!value(options.add.module)) {
                return false;
            }
        } else if (arg == "--as") {
            if (!value(options.add.base)) {
                return false;
            }
        } else if (arg == "--replace") {
            options.add.replace = true;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--tsv") {
            options.tsv = true;
        } else if (arg == "--only") {
            if (!value(text)) {
                return false;
            }
            std::size_t start = 0;
            // The bound is <= so that the piece after a trailing comma is looked at too: "kjv,"
            // gives "kjv" and then an empty name, which is refused as unknown. For "kjv,darby"
            // start goes 0, 4 and then 10, one past the size of 9, which ends the loop.
            while (start <= text.size()) {
                std::size_t comma = text.find(',', start);
                std::string id =
                    text.substr(start, comma == std::string::npos ? comma : comma - start);
                bool known = false;
                for (const Source& s : sources()) {
                    known = known || id == s.id;
                }
                if (!known) {
                    err << "velumi-mkdata: --only: unknown name \"" << id << "\"\n";
                    return false;
                }
                // A set, so naming a source twice builds it once; the order in the list has no
                // effect on the order of building.
                options.only.insert(id);
                start = comma == std::string::npos ? text.size() + 1 : comma + 1;
            }
        } else {
            err << "velumi-mkdata: unknown argument \"" << arg << "\"\n";
            return false;
        }
    }
    const bool adding = !options.add.module.empty();
    if ((!options.add.base.empty() || options.add.replace) && !adding) {
        err << "velumi-mkdata: --as and --replace go with --module\n";
        return false;
    }
    // --only picks rows of the source table, which neither --module nor --list goes through.
    if ((adding || options.list) && !options.only.empty()) {
        err << "velumi-mkdata: --only builds the data set; it does not go with "
            << (adding ? "--module" : "--list") << "\n";
        return false;
    }
    if (options.tsv && !options.list) {
        err << "velumi-mkdata: --tsv goes with --list\n";
        return false;
    }
    if (adding && options.list) {
        err << "velumi-mkdata: --module and --list do not go together\n";
        return false;
    }
    // Only a build of the data set must name its directory. With --module an empty out is allowed
    // here, because run then falls back to the user's data directory.
    if (!options.help && !options.version && !options.list && !adding && options.out.empty()) {
        err << "velumi-mkdata: --out DIR is required\n";
        return false;
    }
    return true;
}

}  // namespace

// Makes each missing directory along the path, from the top down, since mkdir makes one level at a
// time. Directories already made stay when a later one fails. An empty path gives false.
bool makeDirectories(const std::string& path) {
    std::string partial;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // Stops at each slash and at the end: "a/b" tries "a" at i = 1 and "a/b" at i = 3. A slash
        // at index 0 is passed over, as the prefix before it would be empty.
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            partial = path.substr(0, i);
            struct stat st {};
            // mkdir is tried only where stat finds nothing, so existing directories are no error.
            // The process's umask still narrows the 0777.
            if (stat(partial.c_str(), &st) != 0 && mkdir(partial.c_str(), 0777) != 0) {
                return false;
            }
        }
    }
    // The loop accepts anything that exists, even a plain file, so the whole path is checked once
    // more to be a directory.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

void printNotes(const StringList& notes, std::ostream& out) {
    for (const std::string& note : notes) {
        out << "  note: " << note << "\n";
    }
}

// Writes one line with the count of texts, the first places and the characters met, or nothing
// when the count is zero.
void printControls(const std::string& base, const swordtext::TextCheck& check,
                   std::ostream& out) {
    if (check.controlTexts() == 0) {
        return;
    }
    out << "  note: " << base << ": control characters left out of " << check.controlTexts()
        << (check.controlTexts() == 1 ? " verse" : " verses") << ", first at";
    for (std::size_t i = 0; i < check.firstControlPlaces().size(); ++i) {
        out << (i == 0 ? " " : ", ") << check.firstControlPlaces()[i];
    }
    out << ":";
    const std::vector<std::string> controls = check.controls(8);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        out << (i == 0 ? " " : ", ") << controls[i];
    }
    out << "\n";
}

// What the build met in a Bible's text, as notes.
void printReading(const std::string& base, const swordsource::BibleReading& reading,
                  std::ostream& out) {
    if (!reading.booksLeftOut.empty()) {
        out << "  note: " << base << ": books beyond the 66 of the data format left out:";
        for (std::size_t i = 0; i < reading.booksLeftOut.size(); ++i) {
            out << (i == 0 ? " " : ", ") << reading.booksLeftOut[i];
        }
        out << "\n";
    }
    const swordtext::TextCheck& check = reading.check;
    printControls(base, check, out);
    if (check.changedTexts() == 0) {
        return;
    }
    out << "  note: " << base << ": " << check.changedTexts()
        << (check.changedTexts() == 1 ? " verse holds" : " verses hold")
        << " characters beyond Latin-1, which the reader's texts cannot hold; a letter is "
           "written as its base letter, any other such character is left out; first at";
    for (std::size_t i = 0; i < check.firstPlaces().size(); ++i) {
        out << (i == 0 ? " " : ", ") << check.firstPlaces()[i];
    }
    out << "\n  note: " << base << ": the characters:";
    const std::vector<std::string> characters = check.characters(8);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        out << (i == 0 ? " " : ", ") << characters[i];
    }
    out << "\n";
}


}  // namespace

// Reads everything into memory, decides whether the text can be held, and only then writes.
// Reading or writing that fails gives Failed with the error text; a Bible in another script gives
// Refused. A successful build may still carry lost verses, so callers must look at lost as well as
// at outcome.
Result buildVersion(const VersionPlan& plan, sword::SWModule& module, const std::string& dir,
                    std::ostream& out) {
    datawriter::Version version;
    version.name = plan.base;
    version.displayName = plan.displayName;
    version.bookNames = plan.bookNames;
    version.commentary = plan.commentary;
    std::string error;
    swordsource::BibleReading reading;
    // A commentary is read straight into version.chapters and leaves reading in its empty state; a
    // Bible goes into reading first, because its check must be consulted before the chapters are
    // used.
    bool read = version.commentary ? swordsource::readCommentary(module, version.chapters, &error)
                                   : swordsource::readBible(module, reading, &error);
    if (!read) {
        return {Outcome::Failed, error};
    }
    // This must stay ahead of writeVersion: the refusal promises that nothing was written.
    if (!version.commentary) {
        const std::string script = reading.check.foreignScript();
        if (!script.empty()) {
            return {Outcome::Refused,
                    std::string("the text of ") + module.getName() + " is written in " + script +
                        " letters (first at " + reading.check.foreignScriptPlace() +
                        "), and the reader holds texts in Latin letters (Latin-1) only; "
                        "nothing written"};
        }
        printReading(plan.base, reading, out);
        // Only the chapters are moved out. The check and versesLeftOut of reading are still needed
        // for the result below.
        version.chapters = std::move(reading.chapters);
    }
    out << plan.base << ": writing " << version.chapters.size() << " chapters\n" << std::flush;
    datawriter::VersionSummary summary;
    if (!datawriter::writeVersion(dir, version, &summary, &error)) {
        return {Outcome::Failed, error};
    }
    printNotes(summary.notes, out);
    // Joins the two places where verses can drop out: those the reader left out and those the
    // writer reports. For a commentary the first list is empty, so only the writer's count.
    StringList lost = reading.versesLeftOut;
    lost.insert(lost.end(), summary.lost.begin(), summary.lost.end());
    std::string line =
        std::to_string(summary.books) + " books, " + std::to_string(summary.chapters) + " chapters";
    if (!version.commentary) {
        line += ", " + std::to_string(summary.verses) + " verses, " +
                std::to_string(summary.indexedWords) + " indexed words, " +
                std::to_string(summary.maskedWords) + " left-out words";
        if (reading.check.changedTexts() > 0) {
            line += ", " + std::to_string(reading.check.changedTexts()) +
                    " verses with characters beyond Latin-1";
        }
    }
    if (!lost.empty()) {
        line += ", " + std::to_string(lost.size()) +
                (lost.size() == 1 ? " verse left out or cut" : " verses left out or cut");
    }
    return {Outcome::Built, line, std::move(lost)};
}

// Shared by the data set build and addVersion. Goes to err, as a loss also changes the exit code;
// an empty list writes nothing, so callers needn't test for it.
void printLost(const std::string& base, const StringList& lost, std::ostream& err) {
    if (lost.empty()) {
        return;
    }
    err << "velumi-mkdata: " << base << ": " << lost.size()
        << (lost.size() == 1 ? " verse" : " verses")
        << " of the module left out or cut, which the version lacks:";
    for (std::size_t i = 0; i < lost.size(); ++i) {
        err << (i == 0 ? " " : ", ") << lost[i];
    }
    err << "\n";
}

// Walks the text one code point at a time and copies those that need no escape byte for byte. ESC
// followed by "[31m" comes out as the visible text \x1B[31m, and a tab as \x09.
std::string printableText(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        const long cp = decodeUtf8(utf8, i);
        char escaped[32];
        // A negative value from decodeUtf8 means the bytes at start don't decode. Just the one
        // byte is escaped, by its own value, so a lone byte FF becomes \xFF.
        if (cp < 0) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X",
                          static_cast<unsigned char>(utf8[start]));
            out += escaped;
            // Sets i itself, wherever the decoder left it: the loop always moves on by a byte, and
            // good text right after a bad byte is still decoded.
            i = start + 1;
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            // Covers the C0 controls, DEL and the C1 controls U+0080 to U+009F. The last are two
            // bytes in UTF-8, which is why the test is on the code point and not on bytes.
            std::snprintf(escaped, sizeof escaped, "\\x%02lX", cp);
            out += escaped;
        } else if (cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
                   (cp >= 0x2066 && cp <= 0x2069)) {
            // The marks, embeddings, overrides and isolates of bidirectional text. They are
            // invisible, yet could make the terminal show the rest of the line in another order.
            std::snprintf(escaped, sizeof escaped, "\\u{%04lX}", cp);
            out += escaped;
        } else {
            out.append(utf8.substr(start, i - start));
        }
    }
    return out;
}

namespace {

// Reads all topics and lets writeTopics choose among them, so the number in the progress line can
// differ from the one in the result. The result has no lost list, so topics don't turn the exit
// code by way of losses.
Result buildTopics(sword::SWModule& module, const std::string& dir, std::ostream& out) {
    std::vector<datawriter::Topic> topics = swordsource::readTopics(module);
    // The size has to be read before the vector is moved into writeTopics.
    out << "topics: choosing from " << topics.size() << " topics\n" << std::flush;
    datawriter::TopicSummary summary;
    std::string error;
    if (!datawriter::writeTopics(dir, std::move(topics), &summary, &error)) {
        return {Outcome::Failed, error};
    }
    printNotes(summary.notes, out);
    return {Outcome::Built, std::to_string(summary.topics) + " topics, " +
                                std::to_string(summary.references) + " references"};
}

// Same course as buildTopics: read all, report the count, move the entries into the writer, and
// turn its error into Failed.
Result buildDictionary(sword::SWModule& module, const std::string& dir, std::ostream& out) {
    std::vector<datawriter::DictionaryEntry> entries = swordsource::readDictionary(module);
    out << "eastons: writing " << entries.size() << " head words\n" << std::flush;
    datawriter::DictionarySummary summary;
    std::string error;
    if (!datawriter::writeDictionary(dir, std::move(entries), &summary, &error)) {
        return {Outcome::Failed, error};
    }
    printNotes(summary.notes, out);
    return {Outcome::Built, std::to_string(summary.entries) + " entries"};
}

// Joins the alternatives for the message about a missing module: "KJV or engKJV2006eb".
std::string moduleNames(const Source& source) {
    std::string names;
    for (const std::string& name : source.modules) {
        names += (names.empty() ? "" : " or ") + name;
    }
    return names;
}

}  // namespace

// Requests that need no output directory are answered first, so that help, version and list make
// no directory. After that the directory is made ahead of any reading, and a path that cannot be
// used is reported before the long work starts.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (!parse(args, options, err)) {
        err << Usage;
        return ExitBadArguments;
    }
    if (options.help) {
        out << Usage;
        return ExitBuilt;
    }
    if (options.version) {
        out << "velumi-mkdata (Versalume) " << VersalumeVersion << "\n";
        return ExitBuilt;
    }
    // The library is opened only for this request, and the exit code is the listing's own.
    if (options.list) {
        swordsource::SwordLibrary library(options.swordPaths);
        return listBibles(library, out, options.tsv);
    }
    // Reached with an empty out only when --module was given; parse has turned away a data set
    // build without --out.
    if (options.out.empty()) {
        // A version added without --out goes to the user's own data directory.
        options.out = userDataDir();
        if (options.out.empty()) {
            err << "velumi-mkdata: " << NoUserDataDirText << "; name one with --out DIR\n";
            return ExitBadArguments;
        }
        if (!makeUserDirectory(options.out)) {
            err << "velumi-mkdata: cannot make the directory " << options.out << "\n";
            return ExitMissing;
        }
    } else if (!makeDirectories(options.out)) {
        err << "velumi-mkdata: cannot make the directory " << options.out << "\n";
        return ExitMissing;
    }
    // Done once, ahead of both ways of building below.
    kfInit();
    swordsource::SwordLibrary library(options.swordPaths);
    if (!options.add.module.empty()) {
        return addVersion(options.add, options.out, library, out, err);
    }
    auto started = std::chrono::steady_clock::now();
    std::vector<std::pair<const Source*, Result>> results;
    for (const Source& source : sources()) {
        // An empty set means that everything is wanted, not that nothing is.
        if (!options.only.empty() && options.only.count(source.id) == 0) {
            continue;
        }
        std::string tree;
        sword::SWModule* module = library.find(source.modules, &tree);
        Result result;
        // The outcome needs no setting here, as a fresh Result starts as Missing. The build goes
        // on with the next source, so one absent module doesn't cost the others.
        if (module == nullptr) {
            result.line = "module " + moduleNames(source) + " not found";
            err << "velumi-mkdata: " << source.id << ": " << result.line << "\n";
        } else {
            out << source.id << ": reading " << module->getName() << " from " << tree << "\n"
                << std::flush;
            switch (source.kind) {
                case Kind::Bible:
                case Kind::Commentary:
                    // The id becomes the base name, and the books get the standard names, where
                    // addVersion asks for names in the module's language.
                    result = buildVersion(
                        {source.id, source.displayName, datawriter::standardBookNames(),
                         source.kind == Kind::Commentary},
                        *module, options.out, out);
                    break;
                case Kind::Topics:
                    result = buildTopics(*module, options.out, out);
                    break;
                case Kind::Dictionary:
                    result = buildDictionary(*module, options.out, out);
                    break;
            }
            // Told on err at once, and again in the summary on out, so that either stream alone
            // shows the problem.
            if (result.outcome == Outcome::Failed || result.outcome == Outcome::Refused) {
                err << "velumi-mkdata: " << source.id << ": " << result.line << "\n";
            }
            printLost(source.id, result.lost, err);
        }
        // Skipped sources are not recorded, so the summary and allBuilt speak only of those asked
        // for. The pointer stays valid because the table is static.
        results.emplace_back(&source, result);
    }

    // Cut, not rounded, to one decimal when printed: 12.37 gives 123 and then 12.3.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << "\nSummary (" << options.out << ", " << static_cast<int>(seconds * 10) / 10.0
        << " s):\n";
    // Starts true and is cleared by the first source not built; the two flags after it work the
    // other way round and are set by the first case found.
    bool allBuilt = true;
    bool versionBuilt = false;
    bool losses = false;
    for (const auto& [source, result] : results) {
        const char* state = result.outcome == Outcome::Built     ? "built"
                            : result.outcome == Outcome::Missing ? "MISSING"
                            : result.outcome == Outcome::Refused ? "REFUSED"
                                                                 : "FAILED";
        out << "  " << source->id << ": " << state << ": " << result.line << "\n";
        allBuilt = allBuilt && result.outcome == Outcome::Built;
        losses = losses || !result.lost.empty();
        // Topics and the dictionary don't count here: without a Bible or commentary, a full build
        // has nothing to read.
        versionBuilt =
            versionBuilt || (result.outcome == Outcome::Built &&
                             (source->kind == Kind::Bible || source->kind == Kind::Commentary));
    }
    // The trees searched are shown after a failure of whatever kind, not just for a missing
    // module.
    if (!allBuilt) {
        out << "  searched for modules in:";
        for (const std::string& path : library.paths()) {
            out << " " << path;
        }
        out << "\n";
    }
    // A build that lost verses built less than the modules hold.
    if (losses) {
        return ExitMissing;
    }
    // Sources asked for by name must all be built. This also lets "--only topics" succeed,
    // although versionBuilt stays false for it.
    if (!options.only.empty()) {
        return allBuilt ? ExitBuilt : ExitMissing;
    }
    // A full build is content with one version: if Darby is built and the other modules are
    // missing, the exit code is still ExitBuilt, and the summary names what is absent.
    return versionBuilt ? ExitBuilt : ExitMissing;
}

}  // namespace mkdata
