#pragma once
// Removing an installation: exactly the files an installation puts into its
// directory (the program file list and the install marker) and the menu group
// and icons that start it; never the user's topics or any other file.

#include <string>

#include "installer/install_flow.h"

// Asks first (Yes only under --yes on a terminal), then removes. The exit
// code: 0 removed, 1 refused (no such installation, not a valid directory,
// answered No) or not everything could be removed.
int runUninstall(InstallFrontEnd& frontEnd, const std::string& targetText);
