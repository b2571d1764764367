/*
 * Finds which versions are installed and picks or checks one by name. installedVersions is the
 * full list, made from the probe order and a scan of the data directories; firstInstalledVersion
 * and installedVersionName try the cheaper direct test first and fall back on that list. The
 * remaining functions word and show the message for a version that is not there.
 */
#include "store/version_choice.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

#include "common/data_dirs.h"
#include "common/util.h"
#include "store/bible.h"

std::string firstInstalledVersion() {
    for (const char* name : VersionProbeOrder) {
        if (Bible::versionExists(name)) {
            return name;
        }
    }
    // Without any of the five, the first added version opens.
    const std::vector<std::string> all = installedVersions();
    return all.empty() ? std::string() : all.front();
}

std::vector<std::string> installedVersions() {
    std::vector<std::string> versions;
    for (const char* name : VersionProbeOrder) {
        if (Bible::versionExists(name)) {
            versions.emplace_back(name);
        }
    }
    // The others, from the program's data directory and the user's; a name in
    // both is one version (the user's, Bible::versionExists tells).
    std::vector<std::pair<std::string, std::string>> added;  // display name, base name
    std::vector<std::string> dirs{programDataDir()};
    // An empty user directory, or one equal to the program's, is left out, so no directory is
    // scanned twice.
    if (const std::string user = userDataDir(); !user.empty() && user != dirs.front()) {
        dirs.push_back(user);
    }
    for (const std::string& where : dirs) {
        // When the directory cannot be opened dir is null: the loop is skipped, closedir is not
        // called, and the other directory still counts.
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(where.c_str()), closedir);
        for (dirent* entry = dir ? readdir(dir.get()) : nullptr; entry != nullptr;
             entry = readdir(dir.get())) {
            std::string file = entry->d_name;
            // A file named just ".ref" would leave an empty name, hence the length test; "abc.ref"
            // gives "abc".
            if (file.size() <= 4 || !file.ends_with(".ref")) {
                continue;
            }
            std::string name = file.substr(0, file.size() - 4);
            // Looks in both lists: the probed versions have .ref files here too, and a name may
            // turn up in the second directory again.
            const bool known =
                std::find(versions.begin(), versions.end(), name) != versions.end() ||
                std::any_of(added.begin(), added.end(),
                            [&](const auto& version) { return version.second == name; });
            if (!known && Bible::versionExists(name)) {
                added.emplace_back(Bible::displayNameOf(name), name);
            }
        }
    }
    std::sort(added.begin(), added.end(), [](const auto& a, const auto& b) {
        const int order = compareNoCase(a.first, b.first);
        // Equal display names fall back on the base name, so the order does not depend on how
        // readdir lists the files.
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (auto& [display, name] : added) {
        versions.push_back(std::move(name));
    }
    return versions;
}

std::string installedVersionName(const std::string& typed) {
    if (Bible::versionExists(typed)) {
        return typed;
    }
    // Spares the directory scan for input that cannot be a version name.
    if (!Bible::isVersionName(typed)) {
        return {};
    }
    // If several names differ from typed in letter case alone, the first in the order of
    // installedVersions is taken.
    for (const std::string& name : installedVersions()) {
        if (compareNoCase(name, typed) == 0) {
            return name;
        }
    }
    return {};
}

std::string versionNotOpenedText(const std::string& name) {
    return formatText("Unable to open %s bible. Please remedy this problem and try again",
                      quotedText(name).c_str());
}

void showVersionNotOpened(MessageOwner owner, const std::string& name) {
    // The text goes through "%s", so a percent sign in the name is not read as a format.
    showMessage(owner, MessageCaption, mb::SystemModal, "%s", versionNotOpenedText(name).c_str());
}

bool checkVersionExists(MessageOwner owner, const std::string& name) {
    if (Bible::versionExists(name)) {
        return true;
    }
    showVersionNotOpened(owner, name);
    return false;
}
