#pragma once
// The installable modules and the files that make up an installation: the one
// table from which velumi-pack packs each module and the installer finds, checks
// and removes an installation's files.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The files of each module's archive, in the order they are packed. The base
// module also installs the reader program beside them (ReaderProgram).
inline constexpr std::array<std::string_view, 23> BaseModuleFiles{{
    "velumi-cli", "kjv.nam",     "kjv.ref",      "kjv.vnx",      "kjv.wnx",      "kjv.wlc",
    "kjv.msk",    "kjv.bnm",     "mhenry.nam",   "mhenry.ref",   "mhenry.vnx",   "mhenry.msk",
    "mhenry.bnm", "velumi.tnm",  "velumi.tnx",   "velumi.tlc",   "eastons.dic",  "eastons.dnx",
    "velumi.hlp", "velumi.html", "help-win.png", "help-vse.png", "help-abt.png",
}};
inline constexpr std::array<std::string_view, 7> WeymouthModuleFiles{{
    "weymouth.nam",
    "weymouth.ref",
    "weymouth.vnx",
    "weymouth.wnx",
    "weymouth.wlc",
    "weymouth.msk",
    "weymouth.bnm",
}};
inline constexpr std::array<std::string_view, 7> DarbyModuleFiles{{
    "darby.nam",
    "darby.ref",
    "darby.vnx",
    "darby.wnx",
    "darby.wlc",
    "darby.msk",
    "darby.bnm",
}};
inline constexpr std::array<std::string_view, 7> YoungsModuleFiles{{
    "youngs.nam",
    "youngs.ref",
    "youngs.vnx",
    "youngs.wnx",
    "youngs.wlc",
    "youngs.msk",
    "youngs.bnm",
}};

struct ModuleInfo {
    std::string_view archive;  // first volume of the module's archive
    std::string_view tag;      // marks the module in packing.lst and names it in prompts
    std::uint32_t size;        // bytes needed on the target when packing.lst gives none
    int controlId;             // its check box in the install dialog
    std::string_view title;    // the check box text
    std::span<const std::string_view> files;  // what its archive carries
};

inline constexpr std::array<ModuleInfo, 4> Modules{{
    {"vl12base.000", "\"Base Module\"", 8811571, 120, "Base Module", BaseModuleFiles},
    {"vl12weym.000", "\"Weymouth's\"", 1087980, 121, "Weymouth New Testament", WeymouthModuleFiles},
    {"vl12drby.000", "\"The Darby\"", 3700000, 122, "The Darby", DarbyModuleFiles},
    {"vl12yngs.000", "\"Youngs Literal\"", 3900000, 123, "Young's Literal", YoungsModuleFiles},
}};

// A version added beside the five (velumi-mkdata --module) travels as a module
// of its own: its archive is BASE.000, its tag "\"BASE\"" (a packing.lst line
// gives the installed size and then the version's display name after it), its
// files those of a version, as many of them as the version has.
inline constexpr std::array<std::string_view, 7> VersionFileExtensions{
    {".nam", ".ref", ".vnx", ".wnx", ".wlc", ".msk", ".bnm"}};

// True for an added version's base name: 1 to 8 lower-case letters and digits,
// none of the standard versions' and none that begins as the standard
// archives do ("vl12").
bool isAddedVersionName(std::string_view base);

// The module of the added version base, made on first use and kept for the
// program's run; title is its check box text (the version's display name),
// controlId its check box (0: none).
const ModuleInfo& addedVersionModule(const std::string& base, const std::string& title,
                                     int controlId = 0);

// The added versions that dir holds (each BASE.ref of an added version name),
// in name order.
std::vector<std::string> addedVersionsIn(const std::string& dir);

// The program file the base module installs beside its archive's files.
inline constexpr std::string_view ReaderProgram = "velumi";

// Files installed as programs (executable); every other file is data.
bool isProgramFile(std::string_view name);
