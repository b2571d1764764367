/*
 * Removes an installation by the list of files it left in its directory, so files not on that list
 * stay. runUninstall refuses until the target has proved to be an installation with a readable
 * list that no package manager owns, and then asks once. After a Yes it removes the marker, the
 * listed files, the list, the menu group and finally the directory if it is empty. A refusal, a No
 * and an incomplete removal all return 1.
 */
#include "installer/uninstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "archive/archive_reader.h"
#include "common/util.h"
#include "installer/desktop_menu.h"
#include "installer/install_checks.h"

namespace {

// lstat looks at the name itself, so a symbolic link whose target is gone still counts as present.
bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Removes the file (a read-only one too); true when it is gone.
bool removeFile(const std::string& path) {
    struct stat st {};
    // A file that is already gone counts as removed, which lets a second try run through the same
    // list.
    if (::lstat(path.c_str(), &st) != 0) {
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        return false;  // no installation puts a directory under a file's name
    }
    // Only for regular files: chmod follows a symbolic link and would change the mode of the file
    // it points to.
    if (S_ISREG(st.st_mode)) {
        ::chmod(path.c_str(), st.st_mode | S_IWUSR);
    }
    // A failed unlink is still a success if the name has meanwhile disappeared.
    return ::unlink(path.c_str()) == 0 || !present(path);
}

}  // namespace

int runUninstall(InstallFrontEnd& frontEnd, const std::string& targetText) {
    std::string target = expandHome(targetText);
    stripTrailing('/', stripLeading(' ', stripTrailing(' ', target)));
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
    if (const std::string owner = owningPackage(target); !owner.empty()) {
        say(mb::Ok | mb::IconExclamation,
            "%s holds files of the package %s, which its package manager keeps: remove the "
            "package with it instead.",
            target, owner);
        return 1;
    }
    if (!isInstallation(target)) {
        say(mb::Ok | mb::IconExclamation, "No installation of Versalume was found in %s.", target);
        return 1;
    }
    std::vector<std::string> files;
    if (!readFileList(target, files)) {
        say(mb::Ok | mb::IconExclamation,
            "The installation in %s has no list of the files it put there (%s), so nothing "
            "was removed.",
            target, FileListName);
        return 1;
    }
    if (say(mb::YesNo | mb::IconExclamation,
            "Remove Versalume from %s? Your topics files there are kept.", target) != mb::IdYes) {
        return 1;
    }
    // The marker first, so that the reader refuses what is left if the
    // removal stops; the list last, so that a second try finds what is left.
    bool whole = removeFile(joinPath(target, MarkerName));
    for (const std::string& name : files) {
        if (name != FileListName) {
            // removeFile stands on the left of && so that it runs for every name, even after an
            // earlier one has failed.
            whole = removeFile(joinPath(target, name)) && whole;
        }
    }
    if (whole) {
        whole = removeFile(joinPath(target, FileListName));
    }
    // The menu group goes even when some files could not be removed.
    const bool menu = removeMenu(target, MenuGroup, {ReaderTitle, ManualTitle, EarlierManualTitle});
    if (!whole) {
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
    // Whether the directory went too only chooses the wording; files of the user's own left in it
    // are no failure.
    say(mb::Ok | mb::IconInformation,
        gone ? "Versalume was removed from %s."
             : "Versalume was removed from %s. The files "
               "that are not its own are still there.",
        target);
    return 0;
}
