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
    // Versification=KJV are added unless given.
    const char* conf;
    const char* source;  // the .imp text, or the OSIS document for osis2mod
};

// Makes the module in the library tree at root; returns what failed, or "".
std::string buildSwordModule(const std::string& root, const SwordModule& m);

}  // namespace testdata
