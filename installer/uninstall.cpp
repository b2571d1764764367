/*
 * Removes an installation after one question and reports how far it got. runUninstall checks that
 * the target holds something of ours, asks, deletes the program files, marker and menu entries,
 * and then looks at the directory again to decide the message and exit code.
 */
#include "installer/uninstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive_reader.h"
#include "common/util.h"
#include "installer/desktop_menu.h"
#include "installer/install_checks.h"

namespace {

bool present(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link that leads nowhere still counts as
    // present.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

int runUninstall(InstallFrontEnd& frontEnd, const std::string& targetText) {
    std::string target = targetText;
    stripTrailing('/', stripLeading(' ', stripTrailing(' ', target)));
    // Both strings are passed every time; a text with fewer %s leaves the rest unused.
    auto say = [&](int style, const char* text, const std::string& a = {},
                   const std::string& b = {}) {
        return showMessage(frontEnd.window(), InstallCaption, style, text, a.c_str(), b.c_str());
    };
    if (!validDirectory(target)) {
        say(mb::Ok | mb::IconExclamation,
            "%s is not a valid directory name. Enter the whole path of a directory, beginning "
            "with /. For example: %s",
            target, defaultTarget());
        return 1;
    }
    // Either trace is enough to go on, so a removal that stopped halfway can be run again.
    if (noProgramFiles(target) && !present(joinPath(target, MarkerName))) {
        say(mb::Ok | mb::IconExclamation, "No installation of Versalume was found in %s.", target);
        return 1;
    }
    if (say(mb::YesNo | mb::IconExclamation,
            "Remove Versalume from %s? Your topics files there are kept.", target) != mb::IdYes) {
        return 1;
    }
    removeProgramFiles(target);
    // The marker goes after the files, so a removal interrupted earlier still leaves it to be
    // recognised by.
    removeMarker(target);
    // The result is kept for later, because files left behind are reported first.
    const bool menu = removeMenu(target, MenuGroup, {ReaderTitle, ManualTitle});
    // Success is judged by looking at the directory again, not by what the removal calls return.
    if (!noProgramFiles(target) || present(joinPath(target, MarkerName))) {
        say(mb::Ok | mb::IconStop,
            "Versalume could not be removed from %s whole: some of its files are still there.",
            target);
        return 1;
    }
    // The directory goes only when the installation was all it held.
    const bool gone = ::rmdir(target.c_str()) == 0;
    if (!menu) {
        say(mb::Ok | mb::IconExclamation,
            "Versalume was removed from %s, but its group could not be removed from the "
            "applications menu.",
            target);
        return 1;
    }
    say(mb::Ok | mb::IconExclamation,
        gone ? "Versalume was removed from %s."
             : "Versalume was removed from %s. The files "
               "that are not its own are still there.",
        target);
    return 0;
}
