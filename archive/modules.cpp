/*
 * Decides which version names count as added ones, finds those versions in a directory and builds
 * their module records at run time, in the same ModuleInfo form as the constant table. The
 * directory scan filters file names through the name test; the record builder does not apply that
 * test, so callers pass it a base already checked.
 */
#include "archive/modules.h"

#include <dirent.h>

#include <algorithm>
#include <deque>
#include <memory>

#include "common/data_format.h"

bool isProgramFile(std::string_view name) {
    return name == ReaderProgram || name == "velumi-cli" || name == "installer";
}

bool isAddedVersionName(std::string_view base) {
    // The empty test matters because all_of below is true for an empty range.
    if (base.empty() || base.size() > MaxAddedVersionName || base.starts_with("vl12")) {
        return false;
    }
    for (const char* standard : StandardVersions) {
        if (base == standard) {
            return false;
        }
    }
    return std::all_of(base.begin(), base.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

namespace {

// The owned texts an added module's ModuleInfo points into.
struct AddedModule {
    // info holds views into these members, so they must stay unchanged and at their address once
    // it is filled.
    std::string archive, tag, title;
    std::vector<std::string> files;
    std::vector<std::string_view> fileViews;
    ModuleInfo info{};
};

}  // namespace

const ModuleInfo& addedVersionModule(const std::string& base, const std::string& title,
                                     int controlId) {
    // A deque, since emplace_back leaves existing elements where they are and references returned
    // earlier stay valid.
    static std::deque<AddedModule> made;
    for (const AddedModule& m : made) {
        if (m.archive == base + ".000" && m.title == title && m.info.controlId == controlId) {
            return m.info;
        }
    }
    AddedModule& m = made.emplace_back();
    m.archive = base + ".000";
    m.tag = "\"" + base + "\"";
    m.title = title;
    for (std::string_view extension : VersionFileExtensions) {
        m.files.push_back(base + std::string(extension));
    }
    // Taken after files is complete: a growing vector moves its strings, which can leave views of
    // short ones dangling.
    m.fileViews.assign(m.files.begin(), m.files.end());
    m.info = {m.archive, m.tag, 0, controlId, m.title, m.fileViews};
    return m.info;
}

std::vector<std::string> addedVersionsIn(const std::string& dir) {
    std::vector<std::string> found;
    // If opendir fails, the loop is skipped and the result is empty.
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
    for (dirent* entry = d ? readdir(d.get()) : nullptr; entry != nullptr;
         entry = readdir(d.get())) {
        const std::string_view name = entry->d_name;
        // "abc.ref" gives "abc"; a bare ".ref" is skipped.
        if (name.size() > 4 && name.ends_with(".ref") &&
            isAddedVersionName(name.substr(0, name.size() - 4))) {
            found.emplace_back(name.substr(0, name.size() - 4));
        }
    }
    // readdir promises no order.
    std::sort(found.begin(), found.end());
    return found;
}
