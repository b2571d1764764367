#pragma once
// The parts of velumi-mkdata that the data set build (mkdata.cpp) and the
// versions added from any SWORD Bible (mkdata_module.cpp) share.

#include <iosfwd>
#include <string>
#include <vector>

#include "common/util.h"
#include "tools/sword_library.h"

namespace mkdata {

enum class Outcome { Built, Missing, Failed, Refused };

struct Result {
    Outcome outcome = Outcome::Missing;
    std::string line;  // for the summary
};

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
int listBibles(swordsource::SwordLibrary& library, std::ostream& out);

}  // namespace mkdata
