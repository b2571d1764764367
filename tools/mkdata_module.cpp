// velumi-mkdata --module and --list: a version from any SWORD Bible module, and
// the Bible modules that can be seen.

#include <swmgr.h>
#include <swmodule.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <ostream>

#include "common/data_format.h"
#include "tools/data_writer.h"
#include "tools/mkdata.h"
#include "tools/mkdata_internal.h"
#include "tools/sword_reader.h"
#include "tools/sword_text.h"

namespace mkdata {

namespace {

// Turns a missing entry, which SWORD gives as a null pointer, into an empty string, so callers
// test with empty(). Building a std::string from null would be undefined.
std::string configEntry(sword::SWModule& module, const char* name) {
    const char* value = module.getConfigEntry(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Changes A to Z only and leaves other bytes alone, whatever the locale, so UTF-8 text from a conf
// passes through unharmed.
std::string lowered(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// Takes lower case only, so callers lower the name first. A slash, a dot or a byte beyond ASCII
// fails, which keeps the base a bare file name inside the output directory.
bool isPlainBaseName(const std::string& base) {
    if (base.empty() || base.size() > MaxAddedVersionName) {
        return false;
    }
    return std::all_of(base.begin(), base.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Names the data set's own files and archives use: the topics (velumi.*), the
// dictionary (eastons.*) and the standard install archives (vl12*.000).
bool isDataSetName(const std::string& base) {
    // The last test is on the beginning of the name, so "vl12" and "vl12web" are both taken.
    return base == "velumi" || base == "eastons" || base.starts_with("vl12");
}

// Compares exactly, so the name must already be lowered: "KJV" would not be found as "kjv".
bool isStandardVersion(const std::string& base) {
    return std::find(StandardVersions.begin(), StandardVersions.end(), base) !=
           StandardVersions.end();
}

// A module without a type counts as no Bible; the null test must come before the string is built.
bool isBible(sword::SWModule& module) {
    const char* type = module.getType();
    return type != nullptr && std::string(type) == sword::SWMgr::MODTYPE_BIBLES;
}

// The directories beside the modules come first and the system's own last, and they are listed
// without testing that they exist.
std::vector<std::string> localeDirs(const swordsource::SwordLibrary& library) {
    std::vector<std::string> dirs;
    for (const std::string& tree : library.paths()) {
        dirs.push_back(tree + "/locales.d");
    }
    dirs.emplace_back("/usr/share/sword/locales.d");
    return dirs;
}

void printSearched(const swordsource::SwordLibrary& library, std::ostream& err) {
    err << "  searched for modules in:";
    for (const std::string& path : library.paths()) {
        err << " " << path;
    }
    err << "\n";
}

double secondsSince(std::chrono::steady_clock::time_point started) {
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return static_cast<int>(s * 10) / 10.0;
}

}  // namespace

// Adds one version in three stages: find the module and settle the base name, plan the names to
// show, then build. All refusals over the name come before anything is read or written. A wrong
// name gives ExitBadArguments; a module that is no Bible, or a standard name without --replace,
// gives ExitRefused.
int addVersion(const AddOptions& options, const std::string& dir,
               swordsource::SwordLibrary& library, std::ostream& out, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    std::string tree;
    sword::SWModule* module = library.find({options.module}, &tree);
    if (module == nullptr) {
        err << "velumi-mkdata: module " << options.module
            << " not found (velumi-mkdata --list shows the Bible modules found)\n";
        printSearched(library, err);
        return ExitMissing;
    }
    if (!isBible(*module)) {
        err << "velumi-mkdata: " << options.module << " is not a Bible but "
            << (module->getType() != nullptr ? module->getType() : "a module of no kind")
            << "; only Bibles become versions\n";
        return ExitRefused;
    }
    // Both sources of the name are lowered, so --as WEB gives "web". Without --as a long module
    // name fails the next test: "engKJV2006eb" has 12 characters where 8 are allowed.
    const std::string base = lowered(options.base.empty() ? module->getName() : options.base);
    if (!isPlainBaseName(base)) {
        err << "velumi-mkdata: \"" << base
            << "\" cannot be a version's base name: it takes 1 to 8 letters and digits";
        const std::string abbreviation = lowered(configEntry(*module, "Abbreviation"));
        // The abbreviation is offered only when no --as was given and when it would itself pass
        // the name tests, so the advice doesn't lead to the same error again.
        if (options.base.empty() && isPlainBaseName(abbreviation) && !isDataSetName(abbreviation)) {
            err << "; name the version with --as, for example --as " << abbreviation;
        } else if (options.base.empty()) {
            err << "; name the version with --as BASE";
        }
        err << "\n";
        return ExitBadArguments;
    }
    // Tested before --replace is looked at, as that option covers the standard versions only and
    // never these files.
    if (isDataSetName(base)) {
        err << "velumi-mkdata: \"" << base
            << "\" names files of the data set itself; choose another with --as\n";
        return ExitBadArguments;
    }
    if (isStandardVersion(base) && !options.replace) {
        err << "velumi-mkdata: " << base
            << " is one of the versions the data set is built with; add --replace to "
               "replace it with "
            << options.module << ", or choose another name with --as\n";
        return ExitRefused;
    }

    VersionPlan plan;
    plan.base = base;
    // Converted to Latin-1 first, where each character is one byte. The cut to MaxDisplayName
    // below then falls between characters, which it might not do in UTF-8.
    plan.displayName =
        swordtext::squeezeBlanks(swordtext::toLatin1(configEntry(*module, "Description")));
    if (plan.displayName.empty()) {
        plan.displayName = module->getName();
    }
    plan.displayName = plan.displayName.substr(0, MaxDisplayName);
    bool localeFound = false;
    StringList keptEnglish;
    // localeFound and keptEnglish are filled by this call and serve only the notes below; the
    // names themselves go into the plan.
    plan.bookNames =
        swordsource::localBookNames(*module, localeDirs(library), localeFound, keptEnglish);
    const std::string lang = configEntry(*module, "Lang");
    out << base << ": reading " << module->getName() << " from " << tree << " ("
        << (lang.empty() ? "language not given" : "language " + lang) << ", markup "
        << configEntry(*module, "SourceType") << ")\n";
    if (localeFound) {
        out << "  note: " << base << ": book names in the module's language from SWORD's locale "
            << lang;
        if (!keptEnglish.empty()) {
            out << "; " << keptEnglish.size() << " written as in English:";
            for (std::size_t i = 0; i < keptEnglish.size(); ++i) {
                out << (i == 0 ? " " : ", ") << keptEnglish[i];
            }
        }
        out << "\n";
    } else if (!lang.empty() && lang != "en") {
        out << "  note: " << base << ": SWORD has no book names in " << lang
            << "; the books keep their English names\n";
    }
    out << std::flush;

    // The plan's commentary flag was left false, so the text goes through the Bible reader and its
    // check for scripts.
    Result result = buildVersion(plan, *module, dir, out);
    // buildVersion doesn't return Missing, so what is left after Built and Refused is a failure.
    const char* state = result.outcome == Outcome::Built     ? "built"
                        : result.outcome == Outcome::Refused ? "REFUSED"
                                                             : "FAILED";
    // The plan holds the name in Latin-1 for the data files; it is turned back into UTF-8 for
    // output.
    out << "\nSummary (" << dir << ", " << secondsSince(started) << " s):\n  " << base << ": "
        << state << ": \"" << swordtext::utf8FromLatin1(plan.displayName) << "\" from "
        << module->getName() << ": " << result.line << "\n";
    if (result.outcome != Outcome::Built) {
        err << "velumi-mkdata: " << base << ": " << result.line << "\n";
        return result.outcome == Outcome::Refused ? ExitRefused : ExitMissing;
    }
    printLost(base, result.lost, err);
    // With lost verses the files have been written and the state says "built", but the exit code
    // tells a calling script that the version is incomplete.
    return result.lost.empty() ? ExitBuilt : ExitMissing;
}

// Reads the whole text of each Bible to judge it, so a long list takes time. The exit code says
// only whether Bibles were found, not whether their texts fit.
int listBibles(swordsource::SwordLibrary& library, std::ostream& out, bool tsv) {
    std::vector<swordsource::SwordLibrary::Seen> bibles = library.bibles();
    // With tsv nothing is written here, so a program sees no rows and goes by the exit code.
    if (bibles.empty()) {
        if (!tsv) {
            out << "No SWORD Bible modules found.\n";
            printSearched(library, out);
        }
        return ExitMissing;
    }
    // Starts at 6, the length of the heading "MODULE", so short names don't make the column
    // narrower than its title.
    std::size_t width = 6;
    for (const auto& seen : bibles) {
        width = std::max(width, seen.name.size());
    }
    if (!tsv) {
        // std::left stays set for the rows below, while setw holds for one item only and is
        // repeated for each.
        out << std::left << std::setw(static_cast<int>(width) + 2) << "MODULE" << std::setw(6)
            << "LANG"
            << "TEXT\n";
    }
    for (const auto& seen : bibles) {
        swordsource::BibleReading reading;
        std::string error;
        std::string fits;
        const char* fit = "yes";  // for scripts: yes, changed (some characters) or no
        // The tests run from worst to mildest and the first that applies decides, so a text in
        // another script is reported as "no" and not as merely changed. They ask the same
        // questions as buildVersion, which refuses on foreignScript and only notes changed texts.
        if (!swordsource::readBible(*seen.module, reading, &error)) {
            fits = "cannot be read: " + error;
            fit = "no";
        } else if (std::string script = reading.check.foreignScript(); !script.empty()) {
            fits = "does not fit: " + script + " letters";
            fit = "no";
        } else if (reading.check.changedTexts() > 0) {
            fits = "fits; " + std::to_string(reading.check.changedTexts()) +
                   " verses hold characters beyond Latin-1";
            fit = "changed";
        } else {
            fits = "fits";
        }
        const std::string lang = configEntry(*seen.module, "Lang");
        const std::string description = configEntry(*seen.module, "Description");
        if (tsv) {
            // A base name to offer: the module's abbreviation when it can be one.
            const std::string abbreviation = lowered(configEntry(*seen.module, "Abbreviation"));
            const bool plain = isPlainBaseName(abbreviation) && !isDataSetName(abbreviation);
            // printableText writes a tab or line break in the name, language or description as
            // \x09 or \x0A, so these can't add columns or rows. The last field is left empty, with
            // its tab kept, when there is no name to offer.
            out << printableText(seen.name) << '\t' << (lang.empty() ? "?" : printableText(lang))
                << '\t' << fit << '\t' << printableText(description) << '\t' << fits << '\t'
                << (plain ? abbreviation : "") << '\n';
            continue;
        }
        out << std::setw(static_cast<int>(width) + 2) << printableText(seen.name) << std::setw(6)
            << (lang.empty() ? "?" : printableText(lang)) << fits << ": "
            << printableText(description) << " (" << printableText(seen.tree) << ")\n";
    }
    return ExitBuilt;
}

}  // namespace mkdata
