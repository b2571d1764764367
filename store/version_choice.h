#pragma once
// Which version opens: the order in which the versions are tried when none is
// named, and the message that refuses a version that cannot be opened. The
// reader's start-up and velumi-cli choose their version here.

#include <array>
#include <string>
#include <vector>

#include "common/data_format.h"
#include "common/messages.h"

// The versions tried, in order, when none is named.
inline constexpr std::array<const char*, 5> VersionProbeOrder = StandardVersions;

// Every version there is: those of VersionProbeOrder that are installed, in
// that order, then the others found in the program's data directory and in the
// user's (a file NAME.ref with a plain version name), in the order of their
// display names. A name in both directories is listed once.
std::vector<std::string> installedVersions();

// The first installed version of VersionProbeOrder; without any of them the
// first of installedVersions(); empty when there is no version at all.
std::string firstInstalledVersion();

// The installed version that typed names: itself when installed, else the
// one whose base name it equals in another letter case ("KJV"); empty when
// none.
std::string installedVersionName(const std::string& typed);

// "Unable to open %s bible. Please remedy this problem and try again" for the
// version name, and the same as a system-modal message.
std::string versionNotOpenedText(const std::string& name);
void showVersionNotOpened(MessageOwner owner, const std::string& name);

// True when name is an installed version; false, after showVersionNotOpened,
// when it is not.
bool checkVersionExists(MessageOwner owner, const std::string& name);
