#pragma once
// velumi-cli [--dir DIR] [--bible NAME] [--yes] [--format plain|tsv|json]
//            [--limit N] [COMMAND ARG...]
// With no command, commands are read from in, one per line, and run in one
// session until an empty line or the end of the input. The options may come
// before or after the command; a session's line may give its own --format
// and --limit.

#include "cli/text_out.h"

// Texts are written to out and err as UTF-8 and arguments are taken as UTF-8.
// Returns the exit status (0 found, 1 nothing found or refused, 2 usage error
// or a reference that cannot be read); a session's is the highest of its
// lines'.
int runCli(int argc, const char* const* argv, FdLineInput& in, TextOut& out, TextOut& err);
