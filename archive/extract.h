#pragma once
// Extraction of one install archive into the target directory, with the
// progress of the whole installation and the failures that end it. Every
// failure has shown its message when extractArchive returns; the caller ends
// the program with the code returned.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
// otherwise the exit code: 1 (disk full, a prompt cancelled, a missing volume)
// or 255 (not an archive, a damaged archive, a file that cannot be created, a
// volume that is not a file); every failure first removes what this
// installation created (discardInstallation()).
int extractArchive(const std::string& archivePath, const std::string& targetDir);

// Creates a scratch file in dir for the file name, to be moved into place by
// commitInstallation(): never through a link, never over an existing file. The
// open descriptor, or -1 (errno set).
int createPendingFile(const std::string& dir, const std::string& name, unsigned mode);

// Moves every file written so far into place (each replaces the file of its
// name). false, with the failure in failure, when one cannot be moved; the
// files not yet moved are then removed.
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

// Makes a damaged compressed stream, which ends the program at once, first print
// "Error during code expansion", remove what the installation created and end
// with exit code 255 (damaged media).
void installExpansionFailureHook();
