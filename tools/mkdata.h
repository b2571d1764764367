#pragma once
// velumi-mkdata: builds the data set (versions, topics, dictionary) from SWORD
// modules into one directory.

#include <iosfwd>
#include <string>
#include <vector>

namespace mkdata {

inline constexpr int ExitBuilt = 0;
inline constexpr int ExitMissing = 1;
inline constexpr int ExitBadArguments = 2;
// A module whose text cannot become a version (not in Latin letters, not a
// Bible), or a base name that would replace one of the standard versions.
inline constexpr int ExitRefused = 3;

// Runs the program on its arguments (without the program name); progress and
// the summary go to out, problems to err. Returns the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mkdata
