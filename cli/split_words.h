#pragma once
// Splits a line of the standard-input session into words the way a shell does:
// blanks separate words, '...' keeps everything literally, "..." keeps blanks
// and lets a backslash escape '"' and '\', and a backslash outside quotes takes
// the next character literally.

#include <string>
#include <string_view>
#include <vector>

// False when a quote is left open or the line ends in a lone backslash; error
// then says which.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error);
