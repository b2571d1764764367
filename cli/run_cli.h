#pragma once
// velumi-cli [--dir DIR] [--bible NAME] [--yes] [COMMAND ARG...]
// With no command, commands are read from in, one per line, and run in one
// session until an empty line or the end of the input.

#include <istream>
#include <ostream>

// Texts are written to out and err as UTF-8 and arguments are taken as UTF-8.
// Returns the exit status of the last command run (0 found, 1 nothing found
// or refused, 2 usage error).
int runCli(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err);
