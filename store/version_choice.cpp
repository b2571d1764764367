#include "store/version_choice.h"

#include "store/bible.h"

std::string firstInstalledVersion() {
    for (const char* name : VersionProbeOrder) {
        if (Bible::versionExists(name)) {
            return name;
        }
    }
    return {};
}

void showVersionNotOpened(MessageOwner owner, const std::string& name) {
    showMessage(owner, MessageCaption, mb::SystemModal,
                "Unable to open %s bible. Please remedy this problem and try again",
                quotedText(name).c_str());
}

bool checkVersionExists(MessageOwner owner, const std::string& name) {
    if (Bible::versionExists(name)) {
        return true;
    }
    showVersionNotOpened(owner, name);
    return false;
}
