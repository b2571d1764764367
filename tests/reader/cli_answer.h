#pragma once
// What velumi-cli answers, for the reader's tests that compare the two on the
// same data set (the tests built with VELUMI_CLI_PROGRAM).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// The lines velumi-cli prints for its arguments on the data set in dir (and
// the same user topics: VELUMI is the session's).
inline std::vector<std::string> cliAnswer(const std::string& dir, const std::string& args) {
    const std::string command =
        std::string(VELUMI_CLI_PROGRAM) + " --dir '" + dir + "' " + args + " 2>/dev/null";
    std::vector<std::string> lines;
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        ADD_FAILURE() << "cannot run " << command;
        return lines;
    }
    std::string line;
    for (int c; (c = fgetc(out)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    pclose(out);
    return lines;
}
