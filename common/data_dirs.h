#pragma once
// Where the data lie. The program's data (the versions that come with it, the
// topic index, the dictionary, help and the install marker) lie in one
// directory; the versions a user adds lie in the user's data directory and
// are found beside the program's. The reader, velumi-cli and velumi-mkdata
// take these rules from here.

#include <string>

// The program's data directory: <prefix>/share/versalume when the program is
// <prefix>/bin/NAME and that directory exists (a system installation, such as
// the Debian package); else the program's own directory (an installation made
// by the installer or ./run, or the build tree). No trailing '/'.
std::string programDataDir();

// The user's data directory: $XDG_DATA_HOME/versalume when XDG_DATA_HOME is an
// absolute path, else $HOME/.local/share/versalume. Empty when neither
// XDG_DATA_HOME nor HOME is an absolute path: there is no such directory then,
// and nothing may be made at / in its stead. No trailing '/'.
std::string userDataDir();

// The words that say why userDataDir() is empty, for the message that refuses
// to keep a user's files.
inline constexpr const char* NoUserDataDirText =
    "HOME is not set to an absolute path (and XDG_DATA_HOME is not one either), so there is "
    "no directory for your own files";

// Makes dir and every missing directory above it, each for this user alone
// (mode 0700), as the desktop's data directories are. True when dir is a
// directory afterwards.
bool makeUserDirectory(const std::string& dir);

// The directory that holds the version `name` (its NAME.ref): the user's data
// directory when the user has that version there (the user's own wins for
// that user), else the program's data directory.
std::string versionDirectory(const std::string& name);
