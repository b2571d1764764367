/*
 * Carries out one installation from the typed target text to the final message. runInstall first
 * runs the checks that can refuse, then reads the checksum list, then copies and unpacks under
 * scratch names, and only then moves the files into place and writes the marker. The order
 * matters: a refusal costs nothing, a failed copy can be discarded, and a marker that cannot be
 * written is answered by undoing the move. The byte total set here and the count kept by the
 * extraction code together give the progress shown by both front ends.
 */
#include "installer/install_flow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "archive/archive_reader.h"
#include "archive/checksums.h"
#include "archive/extract.h"
#include "common/util.h"
#include "installer/desktop_menu.h"
#include "installer/install_checks.h"

namespace {

// Zero until runInstall has passed its checks, then the space that checkSpace found necessary. It
// keeps its value after the run, and a later run overwrites it.
std::uint64_t total = 0;

constexpr const char* SupportSentence =
    " Please tell the supplier of your Versalume media about it.";

// Shows the text with the target filled in for its %s, then sends the user back to the target
// field. A text without %s leaves the target unused. The caller still has to return InstallRefused
// itself.
void refuse(InstallFrontEnd& frontEnd, const char* text, const std::string& target = {}) {
    showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconExclamation, text,
                target.c_str());
    frontEnd.focusTarget();
}

// True only for an explicit Yes, so a closed or otherwise answered box counts as No. Unlike
// refuse, it leaves the focus to the caller.
bool ask(InstallFrontEnd& frontEnd, const char* text, const std::string& target = {}) {
    return showMessage(frontEnd.window(), InstallCaption, mb::YesNo | mb::IconExclamation, text,
                       target.c_str()) == mb::IdYes;
}

// A file that cannot be examined counts as 0 bytes. The size only feeds the progress count, so the
// installation itself does not depend on it.
std::uint64_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Falls back to the message on adding the entry by hand in three cases: the front end wants no
// menu, the menu cannot be opened, or progmanClose reports failure. The result of progmanClose
// decides whether the menu counts as made.
void makeMenu(InstallFrontEnd& frontEnd, const std::string& target) {
    if (frontEnd.menuWanted() && progmanOpen(frontEnd.window())) {
        progmanCreateGroup(MenuGroup);
        progmanAddItem(joinPath(target, "velumi"), ReaderTitle);
        progmanAddItem(joinPath(target, "velumi.html"), ManualTitle);
        if (progmanClose()) {
            return;
        }
    }
    showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconInformation,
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

// With 50 of 200 bytes done the result is 0.5; with 210 of 200 it is held at 1.0. The test for
// zero keeps a display that is painted before any installation from dividing by zero.
double progressFraction() {
    if (total == 0) {
        return 0.0;
    }
    double fraction = static_cast<double>(bytesDone()) / static_cast<double>(total);
    return fraction > 1.0 ? 1.0 : fraction;
}

// An unset HOME and an empty one are treated alike, and both give "/velumi".
std::string defaultTarget() {
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : "") + "/velumi";
}

// Returns InstallRefused while nothing has been written and the user can try again, 0 on success,
// and another code when the installation has failed. The module selection is read from the shared
// module table, so it must be settled before the call.
int runInstall(InstallFrontEnd& frontEnd, const std::string& targetText) {
    auto& rows = modules();
    std::string target = expandHome(targetText);
    // The blanks go before the slash, working from the innermost call outwards: " /opt/velumi/ "
    // becomes "/opt/velumi". Taken the other way round, the trailing blank would shield the slash.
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
    // The file found may be the target itself or something on the way to it. With a file /opt/a
    // and the target /opt/a/b, the second message names both.
    if (std::string file = fileInTheWay(target); !file.empty()) {
        if (file == target) {
            refuse(frontEnd, "%s is a file, not a directory. Please select another directory",
                   target);
        } else {
            std::string text = target + " cannot be made a directory, because " + file +
                               " is a file. Please select another directory";
            // The finished text goes in as an argument of "%s", not as the format, because a path
            // may itself contain a percent sign.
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
    // The target may not exist yet, so the question is put to the nearest directory above it that
    // does.
    if (dirReadOnly(nearestExistingDir(target) + "/x")) {
        refuse(frontEnd,
               "I'm sorry but the target installation directory is read only. Please select "
               "another directory");
        return InstallRefused;
    }
    if (const std::string owner = owningPackage(target); !owner.empty()) {
        const std::string text = target + " holds files of the package " + owner +
                                 ", which its package manager keeps. Please select another "
                                 "directory";
        refuse(frontEnd, "%s", text);
        return InstallRefused;
    }
    // These two flags decide the kind of run. Base with an earlier installation replaces it, base
    // alone is a new installation, no base with an earlier one adds translations, and neither
    // needs the user's consent.
    const bool base = rows[0].selected;
    const bool earlier = isInstallation(target);
    if (!base && !earlier &&
        !ask(frontEnd,
             "The installation of optional translations requires that the Base Module be "
             "installed first. The Base Module was not found in the specified installation "
             "directory. Should the installation proceed anyway?")) {
        return InstallRefused;
    }
    // The earlier installation makes way only once the new one is whole.
    const bool replaceEarlier = base && earlier;
    if (replaceEarlier &&
        !ask(frontEnd, "Versalume already exists in directory %s. Overwrite?", target)) {
        frontEnd.focusTarget();
        return InstallRefused;
    }
    std::uint64_t needed = 0;
    std::uint64_t available = 0;
    if (!checkSpace(target, needed, available)) {
        std::string mount = mountPointOf(target);
        // Adding 0.05 before printing one decimal rounds upwards: a need of 10.42 megabytes is
        // shown as 10.5, where plain rounding would show 10.4.
        showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconExclamation,
                    "There is not enough space on %s to install Versalume.  %3.1f megabytes are "
                    "needed.  Only %3.1f megabytes are available",
                    mount.c_str(), static_cast<double>(needed) / 1048576 + 0.05,
                    static_cast<double>(available) / 1048576 + 0.05);
        frontEnd.focusTarget();
        return InstallRefused;
    }

    // Media that carry a checksum list have every volume and the program
    // checked against it as they are read; a list that cannot be read is
    // damage itself.
    std::optional<std::map<std::string, std::string>> digests;
    // Without a list on the media, digests stays without a value and no checksums are compared.
    // Once the list opens, digests has a value, and from then on a program missing from it is an
    // error.
    if (std::ifstream list{joinPath(installerDir(), ChecksumListName), std::ios::binary}) {
        std::ostringstream text;
        text << list.rdbuf();
        digests.emplace();
        if (list.bad() || !parseChecksumList(text.str(), *digests)) {
            const std::string path = joinPath(installerDir(), ChecksumListName);
            showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop,
                        "The checksum list \"%s\" is damaged, so the installation cannot "
                        "complete.%s",
                        path.c_str(), SupportSentence);
            // Returns directly instead of through stop, since beginCopy has not been called and
            // there are no scratch files to discard.
            return 255;
        }
    }
    // Also called when there is no list, so that each run states its own case and does not lean on
    // what an earlier attempt in the same process had set.
    setVolumeChecksums(digests);

    // From here on the installation runs without further questions. Every
    // file is written under a scratch name; only when all of them are whole
    // do they move into place, so a failed run leaves the target as it was.
    total = needed;
    resetInstallation();
    frontEnd.beginCopy();
    makeDirs(target);
    // The way out for failures before the files move into place: drop the scratch files, give the
    // front end its normal state back, and only then show the message. After the move, discarding
    // is no longer enough and this must not be used.
    auto stop = [&](int code, const std::string& text) {
        discardInstallation();
        frontEnd.endCopy();
        showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop, "%s",
                    text.c_str());
        return code;
    };
    for (const Module& m : rows) {
        if (!m.selected) {
            continue;
        }
        // Recognises the base module by its address, which works only because the loop variable is
        // a reference into the table. A copy would never match, and the program would not be
        // installed.
        if (&m == &rows[0]) {
            const std::string source = joinPath(installerDir(), std::string(ReaderProgram));
            std::string digest;
            if (digests) {
                auto listed = digests->find(std::string(ReaderProgram));
                // A program that the list does not name gets 64 dashes, which no hexadecimal
                // digest can equal. It therefore fails as damaged instead of passing as if the
                // media had no list.
                digest = listed == digests->end() ? std::string(64, '-') : listed->second;
            }
            std::string failure;
            CopyResult copied =
                copyFile(joinPath(target, std::string(ReaderProgram)), source, failure, digest);
            // A missing or damaged source ends with 255 and sends the user to the supplier; a full
            // disk or another copying failure ends with 1.
            switch (copied) {
                case CopyResult::Copied:
                    break;
                case CopyResult::SourceMissing:
                    return stop(255, std::string("The install program was unable to complete "
                                                 "installation because velumi was not found on "
                                                 "the installation diskette. This probably "
                                                 "shouldn't be the case.") +
                                         SupportSentence);
                case CopyResult::SourceDamaged:
                    return stop(255, "The file \"" + source +
                                         "\" is damaged, so the installation cannot complete "
                                         "(" +
                                         failure + ")." + SupportSentence);
                case CopyResult::DiskFull:
                    return stop(1, "Disk full. Installation aborted. (" + failure + ")");
                case CopyResult::Failed:
                    return stop(1, "Unable to copy velumi (" + failure + "). Installation aborted.");
            }
            addBytesDone(static_cast<std::uint32_t>(fileSize(source)));
            updateProgress();
        }
        setModuleLabel(std::string(m.info->tag));
        int code = extractArchive(joinPath(installerDir(), std::string(m.info->archive)), target);
        if (code != 0) {
            frontEnd.endCopy();
            return code;
        }
    }

    // The installation's own list: what it put here, and for translations
    // added to an earlier installation, what that one had put here too.
    std::vector<std::string> installed = pendingNames();
    std::vector<std::string> earlierFiles;
    readFileList(target, earlierFiles);
    std::vector<std::string> listed = installed;
    std::vector<std::string> retire;
    // Suppose the earlier list has a and b. A new base installation of a and c retires b and lists
    // a and c; translations that add only c list c, a and b. The list and the marker are skipped
    // because both are handled separately.
    for (const std::string& name : earlierFiles) {
        const bool kept = std::find(installed.begin(), installed.end(), name) != installed.end();
        if (kept || name == FileListName || name == MarkerName) {
            continue;
        }
        if (replaceEarlier) {
            retire.push_back(joinPath(target, name));  // of the installation replaced
        } else {
            listed.push_back(name);
        }
    }
    listed.push_back(FileListName);
    {
        const std::string text = fileListText(listed);
        const int fd = createPendingFile(target, FileListName, 0666);
        const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                            static_cast<ssize_t>(text.size());
        // Saved because close may change errno. The condition below closes the file even after a
        // failed write, and the message uses the saved value unless close itself was what failed.
        const int error = errno;
        if (fd < 0 || ::close(fd) != 0 || !written) {
            return stop(1, "Unable to write \"" + joinPath(target, FileListName) + "\" (" +
                               std::strerror(fd < 0 || !written ? error : errno) +
                               "). Installation aborted.");
        }
    }
    // The earlier marker goes aside first, so that the reader never starts on
    // a mixture; it comes back if anything fails, and the new one is the last
    // thing written.
    retire.insert(retire.begin(), joinPath(target, MarkerName));
    std::string failure;
    if (!moveIntoPlace(failure, retire)) {
        frontEnd.endCopy();
        showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop,
                    "Unable to put the installed files into place (%s). Installation aborted.",
                    failure.c_str());
        return 1;
    }
    if (!writeMarker(target)) {
        // The reason is copied before undoInstallation, whose own system calls could overwrite
        // errno.
        const std::string reason = std::strerror(errno);
        undoInstallation();
        frontEnd.endCopy();
        const std::string path = joinPath(target, MarkerName);
        showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconStop,
                    "Unable to open output file \"%s\" (%s). Installation aborted.", path.c_str(),
                    reason.c_str());
        return 1;
    }
    // Comes after the marker is written, the last step whose failure still calls for
    // undoInstallation.
    finishInstallation();
    frontEnd.endCopy();
    // Translations added on their own leave the menu as it is.
    if (base) {
        makeMenu(frontEnd, target);
    }
    showMessage(frontEnd.window(), InstallCaption, mb::Ok | mb::IconInformation,
                "Installation complete");
    return 0;
}
