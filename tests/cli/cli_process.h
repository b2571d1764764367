#pragma once
// Runs the built velumi-cli as a separate process on the real data set and
// collects what a user would see: standard output, standard error, exit status.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/data_set.h"
#include "tests/support/temp_dir.h"

struct CliRun {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;

    // The lines of standard output, without their line feeds.
    std::vector<std::string> lines() const;
};

// The installed-system directory of the real data set.
std::filesystem::path dataDir();
// True when the data set and the built program are there.
bool haveDataSet();

// Runs velumi-cli --dir <dir> args..., with input on standard input and
// VELUMI set to topicsDir (the user topics never go into the data set); dir is
// the real data set unless given.
CliRun runCli(const std::vector<std::string>& args, const std::filesystem::path& topicsDir,
              const std::string& input = "", const std::filesystem::path& dir = dataDir());

#define REQUIRE_DATA_SET() \
    REQUIRE_REAL_DATA(haveDataSet(), "kjv or velumi-cli in " + dataDir().string())
