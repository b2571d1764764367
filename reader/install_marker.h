#pragma once
// The installer writes the marker VELUMI.SAF beside the program once every file
// has been copied; the reader refuses to run a copy without it.

#include <string>

// The marker's name for the program at programPath: its file name with the
// extension replaced by ".saf" ("velumi" gives "velumi.saf").
std::string installMarkerName(const std::string& programPath);

// True when the program's directory holds the marker, its name compared without
// regard to letter case. The marker counts when it can be opened for reading or
// exists with access denied; its content is never read.
bool installMarkerPresent(const std::string& programPath);

// The same test in dataDir, the program's data directory (which is the
// program's own directory in an installation made by the installer).
bool installMarkerPresent(const std::string& dataDir, const std::string& programPath);
