#pragma once
// The installer's state and its checks before anything is written: the module
// rows, packing.lst, the target directory's name, free space, an earlier
// installation and the install marker.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/modules.h"

struct Module {
    const ModuleInfo* info = nullptr;
    bool available = false;
    bool selected = false;
    std::uint64_t size = 0;  // bytes needed on the target
};

// Check boxes of the added versions' modules: AddedControlFirst + i for the
// i-th of them.
inline constexpr int AddedControlFirst = 150;
inline constexpr std::size_t MaxAddedModules = 20;

// The module rows: the module table's, then one for each version added beside
// the five that the media carry (findModules).
std::vector<Module>& modules();

// Makes the rows afresh, none available: the module table's, then the added
// versions' of the media: each packing.lst line with an added version's tag
// ("\"sparv\" 3112233 Reina Valera 1909"), or without packing.lst each
// archive BASE.000 of an added version beside the installer, in name order.
void findModules();

// The installer's own path; its directory holds packing.lst, the archives and
// the program file.
void setInstallerPath(const std::string& path);
const std::string& installerPath();
std::string installerDir();

// Marks the modules of packing.lst (each line that begins with a module's tag,
// letter case ignored; a size after the tag replaces the table's figure) or,
// without it, the modules whose first volume lies beside the installer, as
// available and selected. false when none is available.
bool readPackingList();

// The sum of the selected modules' sizes and the bytes free for this user on
// the file system of dir (its nearest existing directory). false when the
// free space cannot be had (both 0) or is less than needed.
bool checkSpace(const std::string& dir, std::uint64_t& needed, std::uint64_t& available);

// An absolute path that the file system can hold: any characters but control
// characters (spaces and letters beyond ASCII included), at most PATH_MAX - 1
// bytes and NAME_MAX a part, no part "." or "..", not the root itself.
// Leading and trailing spaces do not count; repeated '/' count as one.
bool validDirectory(const std::string& dir);

// Whether target is the directory the installer runs from or one above it,
// compared part by part ("/x/med" is not above "/x/media"), also once links
// are followed.
bool holdsInstaller(const std::string& target);

// A size as people read it: "512 bytes", "42.6 MB", "1.2 GB" (powers of 1000).
std::string readableSize(std::uint64_t bytes);

// The nearest directory of path that exists (path itself, or a parent).
std::string nearestExistingDir(const std::string& path);
// The mount point of the file system that holds path's nearest existing directory.
std::string mountPointOf(const std::string& path);

// true when none of the program files is in dir.
bool noProgramFiles(const std::string& dir);
// Removes every program file from dir (read-only ones too); missing ones are skipped.
void removeProgramFiles(const std::string& dir);
// The same, but the files named in keep stay.
void removeProgramFilesExcept(const std::string& dir, const std::vector<std::string>& keep);

// The part of path that exists and is not a directory (path itself, or a
// level above it), so that nothing can be installed there; empty when none is.
std::string fileInTheWay(const std::string& path);

inline constexpr const char* MarkerName = "VELUMI.SAF";
void removeMarker(const std::string& dir);
// The one byte "1"; false when it could not be written whole.
bool writeMarker(const std::string& dir);

enum class CopyResult {
    Copied,
    SourceMissing,  // the source cannot be opened
    DiskFull,       // no room left for the copy (or its size limit reached)
    Failed,         // any other failure to read or write; failure says which
};
// Copies source to destination, creating the destination's directory levels.
// The copy is written as a file of the installation (createPendingFile) and
// moves into place with it; on a failure it is removed. failure names what
// failed and why.
CopyResult copyFile(const std::string& destination, const std::string& source,
                    std::string& failure);

// The directory without leading and trailing spaces, a '/' unless it ends with
// one, and the name.
std::string joinPath(const std::string& dir, const std::string& name);
