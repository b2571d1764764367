#pragma once
// Small SWORD modules made inside a test with libsword's own tools (imp2vs,
// imp2ld, osis2mod from Debian's libsword-utils), in a library tree that
// libsword reads like /usr/share/sword.

#include <string>

namespace testdata {

struct SwordModule {
    const char* name;
    const char* tool;  // imp2vs, imp2ld or osis2mod
    const char* options;
    const char* dataDir;  // under modules/
    // The conf lines after [name] and DataPath; Encoding=UTF-8 and
    // Versification=KJV are added unless given (a conf that holds the word
    // "Encoding" anywhere gets no Encoding line).
    const char* conf;
    const char* source;  // the .imp text, or the OSIS document for osis2mod
};

// Makes the module in the library tree at root; returns what failed, or "".
std::string buildSwordModule(const std::string& root, const SwordModule& m);

// A GBF Bible as old e-texts are: Strong's numbers and morphology after the
// words, notes inside the verse, italics, a paragraph mark; Genesis 1:1-2 and
// John 3:16. Its description is "GBF Test Bible"; the conf names none of
// libsword's option filters.
extern const SwordModule GbfTestModule;

// Adds GbfTestModule to the data set in dir as the version "gbftest" the way
// a user does: the module made with imp2vs in a scratch tree, then
// velumi-mkdata --out dir --module GbfTest. Returns what failed, or "".
std::string addGbfTestVersion(const std::string& dir);

}  // namespace testdata
