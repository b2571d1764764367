#pragma once
// Extraction of one install archive into the target directory, with the
// progress of the whole installation and the failures that end it. Every
// failure has shown its message when extractArchive returns; the caller ends
// the program with the code returned.

#include <cstdint>
#include <functional>
#include <string>

// Repaints the progress display; the install flow sets it (default: nothing).
void setProgressHook(std::function<void()> hook);
void updateProgress();

// Bytes written by the whole installation so far.
std::uint32_t bytesDone();
void addBytesDone(std::uint32_t bytes);
// The file being written, for the status line.
const std::string& nameBeingWritten();

// Extracts every file of the archive whose first volume is archivePath into
// targetDir, creating the directory if needed. 0 when all files are written,
// otherwise the exit code: 1 (disk full, a prompt cancelled, a missing volume)
// or 255 (not an archive, a damaged archive, a file that cannot be created;
// every file this installation created is deleted first).
int extractArchive(const std::string& archivePath, const std::string& targetDir);

// Creates every directory level of path that does not exist yet.
void makeDirs(const std::string& path);

// Deletes every file the installation has created so far.
void deleteCreatedFiles();
// A new installation: no files created, nothing written.
void resetInstallation();

// Makes a damaged compressed stream, which ends the program at once, first print
// "Error during code expansion" and delete the files created.
void installExpansionFailureHook();
