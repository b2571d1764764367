#pragma once
// The program's own path, a process-wide setting: the data files lie in its
// directory. Taken from /proc/self/exe unless a front end sets another.

#include <string>

std::string programPath();
void setProgramPath(const std::string& path);

// The directory part of programPath(), without a trailing '/'.
std::string programDir();
