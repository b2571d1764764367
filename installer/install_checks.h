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
// The readable size first, then the exact figure: "30.3 MB (30286888 bytes)";
// below 1000 bytes the figure alone ("512 bytes").
std::string shownSize(std::uint64_t bytes);

// A target typed as "~" or "~/..." with the home directory ($HOME) in its
// place, as a shell gives it; any other text as it is.
std::string expandHome(const std::string& target);

// The nearest directory of path that exists (path itself, or a parent).
std::string nearestExistingDir(const std::string& path);
// The mount point of the file system that holds path's nearest existing directory.
std::string mountPointOf(const std::string& path);

// The list of the files an installation put into its directory: one bare
// name a line. The installer writes it beside the marker; removing the
// installation, or replacing it, takes exactly the files it names.
inline constexpr const char* FileListName = "velumi.files";

// Whether dir holds an installation of Versalume: its marker, its program file
// or its list of files. Files of an installation's names alone (a read.me, a
// kjv.ref of the user's) do not make one.
bool isInstallation(const std::string& dir);

// The names the installation's list in dir gives (bare file names only: a
// name with a '/', "." or "..", and the user topics' files, are never taken).
// false when dir holds no list.
bool readFileList(const std::string& dir, std::vector<std::string>& names);

// The list's text for the names.
std::string fileListText(const std::vector<std::string>& names);

// The package of a package manager that owns dir or the files in it that an
// installation would change, or "" when none does: the marker naming a
// package ("package NAME", as a package's own installation writes it), or
// dpkg's database (dpkg-query -S, DPKG_ADMINDIR honoured) when dpkg is there.
std::string owningPackage(const std::string& dir);
// The program asked (default "dpkg-query", found on PATH); "" asks none.
void setPackageQueryProgram(const std::string& program);

// The part of path that exists and is not a directory (path itself, or a
// level above it), so that nothing can be installed there; empty when none is.
std::string fileInTheWay(const std::string& path);

inline constexpr const char* MarkerName = "VELUMI.SAF";
// The one byte "1", written under a scratch name and renamed into place, so
// that the marker is either the earlier one or the new one; false (errno set)
// when it could not be written whole.
bool writeMarker(const std::string& dir);

enum class CopyResult {
    Copied,
    SourceMissing,  // the source cannot be opened
    SourceDamaged,  // the source cannot be read whole, or differs from its digest
    DiskFull,       // no room left for the copy (or its size limit reached)
    Failed,         // any other failure to write the copy; failure says which
};
// Copies source to destination, creating the destination's directory levels.
// The copy is written as a file of the installation (createPendingFile) and
// moves into place with it; on a failure it is removed. failure names what
// failed and why. With a digest (SHA-256, hex), the bytes read must match it.
CopyResult copyFile(const std::string& destination, const std::string& source,
                    std::string& failure, const std::string& digest = {});

// The directory without leading and trailing spaces, a '/' unless it ends with
// one, and the name.
std::string joinPath(const std::string& dir, const std::string& name);
