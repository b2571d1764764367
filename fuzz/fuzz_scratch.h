#pragma once
// The scratch directory of a fuzz target: under $VELUMI_FUZZ_TMP (for long
// runs, a memory-backed place such as /dev/shm), else $TMPDIR, else /tmp;
// made once per process and removed with everything in it when the process
// ends normally.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::string fuzzScratchDir(const char* what) {
    static std::vector<std::string> made;
    const char* base = std::getenv("VELUMI_FUZZ_TMP");
    if (base == nullptr || *base == '\0') {
        base = std::getenv("TMPDIR");
    }
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/velumi-fuzz-" + what + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    if (made.empty()) {
        std::atexit([] {
            for (const std::string& dir : made) {
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
            }
        });
    }
    made.push_back(pattern);
    return pattern;
}
