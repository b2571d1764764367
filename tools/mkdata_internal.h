#pragma once
// The parts of velumi-mkdata that the data set build (mkdata.cpp) and the
// versions added from any SWORD Bible (mkdata_module.cpp) share.

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/util.h"
#include "tools/sword_library.h"

namespace mkdata {

enum class Outcome { Built, Missing, Failed, Refused };

struct Result {
    Result() = default;
    Result(Outcome outcome_, std::string line_, StringList lost_ = {})
        : outcome(outcome_), line(std::move(line_)), lost(std::move(lost_)) {}

    Outcome outcome = Outcome::Missing;
    std::string line;  // for the summary
    // Verses the version lacks although the module has them (left out, or
    // cut off a chapter too long), by name; a build with any ends with
    // ExitMissing, having named them.
    StringList lost;
};

// Names the verses lost in building base on err: "velumi-mkdata: web: 2 verses
// left out or cut: Genesis 1:3, Psalms 119:170".
void printLost(const std::string& base, const StringList& lost, std::ostream& err);

// A text from a module's conf for the terminal: control characters and the
// characters that turn the direction of the text (U+202E and the like)
// written as \x1B and \u{202E}, never as themselves.
std::string printableText(std::string_view utf8);

// A version to write: its base name, the name it shows and its books.
struct VersionPlan {
    std::string base;
    std::string displayName;
    StringList bookNames;
    bool commentary = false;
};

// Reads the module and writes the version's files into dir; a Bible whose
// text is not in Latin letters is refused with nothing written. What it
// finds on the way (books left out, characters beyond Latin-1) goes to out.
Result buildVersion(const VersionPlan& plan, sword::SWModule& module, const std::string& dir,
                    std::ostream& out);

bool makeDirectories(const std::string& path);

struct AddOptions {
    std::string module;  // the module's name as SWORD knows it
    std::string base;    // --as, or empty
    bool replace = false;
};

// velumi-mkdata --module: one version from any Bible module of the library.
int addVersion(const AddOptions& options, const std::string& dir,
               swordsource::SwordLibrary& library, std::ostream& out, std::ostream& err);

// velumi-mkdata --list: the Bible modules the library holds, their languages
// and whether their text fits.
// --list: one line for each Bible module seen; with tsv, for programs, the
// fields name, language, fit (yes, changed or no), description, the words
// of the fit and a base name to offer (the module's abbreviation, or empty),
// separated by tabs, and no heading.
int listBibles(swordsource::SwordLibrary& library, std::ostream& out, bool tsv = false);

}  // namespace mkdata
