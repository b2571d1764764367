#pragma once
// A shipped data file found damaged while it is read: the store says so in a
// message that names the file, and goes on with what still works. The
// message for a file is shown once per action (a command of velumi-cli, a
// command of the reader) however often the action meets the damage; every
// meeting is counted, so that a caller can tell a damaged file from a verse,
// chapter or entry that is not there and keep its own words for the latter.

#include <string>

// "<path> is damaged: <what>" through showMessage, unless the file was
// reported already in this action.
void reportDamagedFile(const std::string& path, const std::string& what);

// The damaged files met so far in this process (every meeting counts).
unsigned long damagedFileReports();

// True when a damaged file was met since the action began.
bool damageMetInThisAction();

// A new action begins: each file's message may be shown again.
void beginDamageAction();

// Runs after a damage message was shown (the reader begins a new action once
// it is back in its event loop). Optional.
void setDamageShownHook(void (*hook)());
