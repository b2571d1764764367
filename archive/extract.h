#pragma once
// Extraction of one install archive into the target directory, with the
// progress of the whole installation and the failures that end it. Every
// failure has shown its message when extractArchive returns; the caller ends
// the program with the code returned.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/status.h"

// Repaints the progress display; the install flow sets it (default: nothing).
void setProgressHook(std::function<void()> hook);
void updateProgress();

// Bytes written by the whole installation so far.
std::uint32_t bytesDone();
void addBytesDone(std::uint32_t bytes);
// The file being written, for the status line.
const std::string& nameBeingWritten();

// Extracts every file of the archive whose first volume is archivePath into
// targetDir, creating the directory if needed. The files are written under
// scratch names beside their places and stay there until commitInstallation()
// moves every file of the installation into place at once, so an earlier
// installation stays whole until the new one is. 0 when all files are read,
// otherwise the exit code: 1 (a failure of the target: disk full, an I/O error
// writing, a file that cannot be created; a prompt cancelled, a missing
// volume) or 255 (damaged media: not an archive, a damaged archive, a volume
// that is not a file); every failure first removes what this installation
// created (discardInstallation()).
int extractArchive(const std::string& archivePath, const std::string& targetDir);

// Creates a scratch file in dir for the file name, to be moved into place by
// commitInstallation(): never through a link, never over an existing file. The
// open descriptor, or -1 (errno set).
int createPendingFile(const std::string& dir, const std::string& name, unsigned mode);

// Moves every file written so far into place, each replacing the file of its
// name, and sets aside the files named in retire (full paths; missing ones are
// skipped). What stood in the places is kept aside, under scratch names, until
// finishInstallation() or undoInstallation(). false, with the failure in
// failure (the path and the system's reason), when a file cannot be moved:
// everything is then put back as it was (undoInstallation()).
bool moveIntoPlace(std::string& failure, const std::vector<std::string>& retire);
// The installation stands: the files set aside are deleted.
void finishInstallation();
// Every file moved is moved back, every file set aside is put back in its
// place, and the scratch files and the directories made are removed.
void undoInstallation();
// moveIntoPlace with nothing to retire, then finishInstallation.
bool commitInstallation(std::string& failure);
// The names of the files waiting to be moved into place.
std::vector<std::string> pendingNames();

// Creates every directory level of path that does not exist yet; the levels
// it makes belong to the installation (discardInstallation removes them).
void makeDirs(const std::string& path);

// Removes every scratch file of the installation and the directories it
// made, so that the target is as it was before the installation began.
void discardInstallation();
// A new installation: no files created, nothing written.
void resetInstallation();

// Beyond the message extractArchive showed, what its caller is to report of
// the last extraction: a compressed stream whose code chains run longer than a
// sound one's is Damaged, with the line "Error during code expansion" that the
// installer prints before it ends with exit code 255. Ok otherwise.
const Status& extractionFailure();
