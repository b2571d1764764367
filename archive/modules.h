#pragma once
// The installable modules and the files that make up an installation: one
// table for the installer and for the tool that makes its media.

#include <array>
#include <cstdint>
#include <string_view>

struct ModuleInfo {
    std::string_view archive;  // first volume of the module's archive
    std::string_view tag;      // marks the module in packing.lst and names it in prompts
    std::uint32_t size;        // bytes needed on the target when packing.lst gives none
    int controlId;             // its check box in the install dialog
    std::string_view title;    // the check box text
};

inline constexpr std::array<ModuleInfo, 4> Modules{{
    {"vl12base.000", "\"Base Module\"", 8811571, 120, "Base Module"},
    {"vl12weym.000", "\"Weymouth's\"", 1087980, 121, "Weymouth New Testament"},
    {"vl12drby.000", "\"The Darby\"", 3700000, 122, "The Darby"},
    {"vl12yngs.000", "\"Youngs Literal\"", 3900000, 123, "Young's Literal"},
}};

// The program file the base module installs beside its archive's files.
inline constexpr std::string_view ReaderProgram = "velumi";

// Every file an installation may hold: an earlier installation is found and
// removed by these names.
inline constexpr std::array<std::string_view, 53> ProgramFiles{{
    "velumi",       "velumi.html",  "velumi.hlp",   "read.me",      "kjv.ref",      "kjv.wnx",
    "kjv.wlc",      "kjv.vnx",      "kjv.cnt",      "kjv.tnx",      "kjv.tlc",      "kjv.wix",
    "kjv.vix",      "kjv.tix",      "velumi.tnx",   "velumi.tlc",   "kjv.bnm",      "kjv.msk",
    "kjv.nam",      "softc.dll",    "bwcc.dll",     "darby.bnm",    "darby.msk",    "darby.nam",
    "darby.ref",    "darby.vnx",    "darby.wlc",    "darby.wnx",    "mhenry.bnm",   "mhenry.msk",
    "mhenry.nam",   "mhenry.ref",   "mhenry.vnx",   "mhenry.wlc",   "mhenry.wnx",   "weymouth.bnm",
    "weymouth.msk", "weymouth.nam", "weymouth.ref", "weymouth.vnx", "weymouth.wlc", "weymouth.wnx",
    "youngs.bnm",   "youngs.msk",   "youngs.nam",   "youngs.ref",   "youngs.vnx",   "youngs.wlc",
    "youngs.wnx",   "velumi.tnm",   "eastons.dic",  "eastons.dnx",  "velumi-cli",
}};

// Files installed as programs (executable); every other file is data.
bool isProgramFile(std::string_view name);
