#pragma once
// A test of the built program with its own user topics directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override { REQUIRE_DATA_SET(); }

    CliRun run(const std::vector<std::string>& args, const std::string& input = "") {
        return runCli(args, topics_.path(), input);
    }
    // The lines of a run that must have found something.
    std::vector<std::string> found(const std::vector<std::string>& args) {
        CliRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.lines();
    }

    TempDir topics_;
};

inline std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return text;
}

// The book of a "Book C:V" line: the text before its last blank.
inline std::string bookOf(const std::string& line) {
    return line.substr(0, line.rfind(' '));
}
