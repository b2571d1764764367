#pragma once
// Tests on the real data set that scripts/dataset builds. Where a part of it is
// missing they are skipped, saying what is missing, in a developer's own build;
// where the environment sets VELUMI_REQUIRE_DATA_SET (./test does), the data
// set must be there and a missing part fails the test instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// True when this run must have the real data set.
inline bool dataSetRequired() {
    const char* value = std::getenv("VELUMI_REQUIRE_DATA_SET");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// In a test body or SetUp: unless present holds, fails (data set required) or
// skips the test, naming what is missing.
#define REQUIRE_REAL_DATA(present, what)                                                 \
    do {                                                                                 \
        if (!(present)) {                                                                \
            if (dataSetRequired()) {                                                     \
                FAIL() << "the real data set lacks " << (what)                           \
                       << "; VELUMI_REQUIRE_DATA_SET asks for it (run scripts/dataset)"; \
            }                                                                            \
            GTEST_SKIP() << "the real data set lacks " << (what);                        \
        }                                                                                \
    } while (0)
