/*
 * Carries one installation from the typed target to an exit code. runInstall first goes through
 * checks and questions that can refuse before anything is written, then gathers the program file
 * and the selected archives under scratch names, moves them into place together, clears what an
 * earlier installation left over and writes the marker. The shared total is set once the space
 * check has passed, and progressFraction measures bytesDone() against it. Messages go through the
 * front end's window, which lets the dialog and the terminal use the same sequence.
 */
#include "installer/install_flow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "archive/archive_reader.h"
#include "archive/extract.h"
#include "common/util.h"
#include "installer/desktop_menu.h"
#include "installer/install_checks.h"

namespace {

// Stays 0 until a run has passed its checks, which progressFraction takes as nothing done yet.
std::uint64_t total = 0;

constexpr const char* SupportSentence =
    " Please tell the supplier of your Versalume media about it.";

// For refusals the user can mend by editing the target: the message comes first, then the focus
// goes back to the target field. The target is handed over as a format argument, so a text without
// %s simply leaves it unused.
void refuse(InstallFrontEnd& frontEnd, const char* text, const std::string& target = {}) {
    showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconExclamation, text,
                target.c_str());
    frontEnd.focusTarget();
}

// Anything but Yes counts as No, including a message box closed some other way.
bool ask(InstallFrontEnd& frontEnd, const char* text, const std::string& target = {}) {
    return showMessage(frontEnd.window(), InstallCaption, mb::YesNo | mb::IconExclamation, text,
                       target.c_str()) == mb::IdYes;
}

std::uint64_t fileSize(const std::string& path) {
    struct stat st {};
    // A file that cannot be examined counts as 0 bytes; the progress then runs a little short, but
    // the installation goes on.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void makeMenu(InstallFrontEnd& frontEnd, const std::string& target) {
    // The message below serves each way of ending up without a menu group: the front end does not
    // want one, the menu cannot be opened, or progmanClose() reports failure. A successful close
    // returns before it.
    if (frontEnd.menuWanted() && progmanOpen(frontEnd.window())) {
        progmanCreateGroup(MenuGroup);
        progmanAddItem(joinPath(target, "velumi"), ReaderTitle);
        progmanAddItem(joinPath(target, "velumi.html"), ManualTitle);
        if (progmanClose()) {
            return;
        }
    }
    showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconExclamation,
                "Installation Complete. You may now add %s/velumi to your desktop's "
                "applications menu with its menu editor. You may also run Versalume immediately "
                "from a terminal as %s/velumi. For information on menus, consult your desktop's "
                "documentation.",
                target.c_str(), target.c_str());
}

}  // namespace

std::uint64_t progressTotal() {
    return total;
}

double progressFraction() {
    // Guards the division, since the display may ask before a run has set the total.
    if (total == 0) {
        return 0.0;
    }
    double fraction = static_cast<double>(bytesDone()) / static_cast<double>(total);
    // The bytes counted can pass the total: 1200 done of 1000 gives 1.2, shown as 1.0.
    return fraction > 1.0 ? 1.0 : fraction;
}

std::string defaultTarget() {
    const char* home = std::getenv("HOME");
    // An unset HOME and an empty one are treated alike and give "/velumi", which is still a whole
    // path.
    return std::string(home != nullptr && *home != '\0' ? home : "") + "/velumi";
}

int runInstall(InstallFrontEnd& frontEnd, const std::string& targetText) {
    auto& rows = modules();
    std::string target = targetText;
    // Works on target in place, from the inside out: trailing blanks, leading blanks, then
    // slashes. " /opt/v/ " becomes "/opt/v". The blanks must go first, or the last slash would not
    // be at the end to be stripped.
    stripTrailing('/', stripLeading(' ', stripTrailing(' ', target)));

    if (!validDirectory(target)) {
        const std::string example = defaultTarget();
        showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconExclamation,
                    "%s is not a valid directory name. Enter the whole path of a directory, "
                    "beginning with /. For example: %s",
                    target.c_str(), example.c_str());
        frontEnd.focusTarget();
        return InstallRefused;
    }
    if (std::string file = fileInTheWay(target); !file.empty()) {
        // The file in the way may be the target itself or one of the directories above it, and
        // each case has its own wording.
        if (file == target) {
            refuse(frontEnd, "%s is a file, not a directory. Please select another directory",
                   target);
        } else {
            std::string text = target + " cannot be made a directory, because " + file +
                               " is a file. Please select another directory";
            // The finished sentence goes in as an argument and not as the format, because a path
            // may contain a percent sign.
            refuse(frontEnd, "%s", text);
        }
        return InstallRefused;
    }
    if (holdsInstaller(target)) {
        refuse(frontEnd,
               "Please select a target directory different than the source installation "
               "directory");
        return InstallRefused;
    }
    // The target may not exist yet, so the test is made on the closest directory above it that
    // does, with a made-up name inside it.
    if (dirReadOnly(nearestExistingDir(target) + "/x")) {
        refuse(frontEnd,
               "I'm sorry but the target installation directory is read only. Please select "
               "another directory");
        return InstallRefused;
    }
    const bool base = rows[0].selected;
    // The target is looked at only when the base module is not selected, and the question comes up
    // only when no program files are found there either.
    if (!base && noProgramFiles(target) &&
        !ask(frontEnd,
             "The installation of optional translations requires that the Base Module be "
             "installed first. The Base Module was not found in the specified installation "
             "directory. Should the installation proceed anyway?")) {
        return InstallRefused;
    }
    // The earlier installation makes way only once the new one is whole.
    const bool replaceEarlier = base && !noProgramFiles(target);
    if (replaceEarlier &&
        !ask(frontEnd, "Versalume already exists in directory %s. Overwrite?", target)) {
        frontEnd.focusTarget();
        return InstallRefused;
    }
    // checkSpace fills in both figures. The needed one serves the message here and later becomes
    // the progress total.
    std::uint64_t needed = 0;
    std::uint64_t available = 0;
    if (!checkSpace(target, needed, available)) {
        std::string mount = mountPointOf(target);
        // Adding 0.05 before printing one decimal rounds upward: 10.01 megabytes becomes 10.06 and
        // is shown as 10.1.
        showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconExclamation,
                    "There is not enough space on %s to install Versalume.  %3.1f megabytes are "
                    "needed.  Only %3.1f megabytes are available",
                    mount.c_str(), static_cast<double>(needed) / 1048576 + 0.05,
                    static_cast<double>(available) / 1048576 + 0.05);
        frontEnd.focusTarget();
        return InstallRefused;
    }

    // From here on the installation runs without further questions. Every
    // file is written under a scratch name; only when all of them are whole
    // do they move into place, so a failed run leaves the target as it was.
    total = needed;
    // Clears the state of an earlier run before the first file is written, since the pending names
    // and byte counts are kept outside this function.
    resetInstallation();
    frontEnd.beginCopy();
    makeDirs(target);
    for (const Module& m : rows) {
        if (!m.selected) {
            continue;
        }
        // The first row is the base module, the only one that brings the program file besides its
        // archive. The test compares addresses, so the loop has to take the rows by reference.
        if (&m == &rows[0]) {
            const std::string source = joinPath(installerDir(), std::string(ReaderProgram));
            std::string failure;
            CopyResult copied =
                copyFile(joinPath(target, std::string(ReaderProgram)), source, failure);
            // Clean-up common to the three failures below. It comes before their messages so that
            // the front end has left its copying state when the message box appears.
            if (copied != CopyResult::Copied) {
                discardInstallation();
                frontEnd.endCopy();
            }
            if (copied == CopyResult::SourceMissing) {
                showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop,
                            "The install program was unable to complete installation because "
                            "velumi was not found on the installation diskette. This probably "
                            "shouldn't be the case.%s",
                            SupportSentence);
                return 255;
            }
            if (copied == CopyResult::DiskFull) {
                showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop,
                            "Disk full. Installation aborted. (%s)", failure.c_str());
                return 1;
            }
            if (copied == CopyResult::Failed) {
                showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop,
                            "Unable to copy velumi (%s). Installation aborted.", failure.c_str());
                return 255;
            }
            // The program file is counted in a single step once it is whole.
            addBytesDone(static_cast<std::uint32_t>(fileSize(source)));
            updateProgress();
        }
        setModuleLabel(std::string(m.info->tag));
        // A nonzero code ends the run and becomes the installer's exit code unchanged.
        int code = extractArchive(joinPath(installerDir(), std::string(m.info->archive)), target);
        if (code != 0) {
            frontEnd.endCopy();
            return code;
        }
    }
    // Noted while the names are still pending; after the commit the list tells which program files
    // belong to the new installation and must stay.
    const std::vector<std::string> installed = pendingNames();
    // The old marker goes before the first file moves and the new one is written last, so no
    // marker vouches for a directory that is part old and part new.
    removeMarker(target);
    std::string failure;
    if (!commitInstallation(failure)) {
        frontEnd.endCopy();
        showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop,
                    "Unable to put the installed files into place (%s). Installation aborted.",
                    failure.c_str());
        return 255;
    }
    // Runs after the commit, so the earlier files are cleared only when their replacements are in
    // place.
    if (replaceEarlier) {
        removeProgramFilesExcept(target, installed);
    }
    if (!writeMarker(target)) {
        frontEnd.endCopy();
        showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop,
                    "Unable to open output file \"%s\".", MarkerName);
        return 255;
    }
    frontEnd.endCopy();
    if (base) {
        makeMenu(frontEnd, target);
    }
    showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconExclamation,
                "Installation complete");
    return 0;
}
