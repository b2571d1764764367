/*
 * Checks that a marker beside a program is found by its name alone: the program's name with .SAF
 * in place of its extension, in upper or lower case, whatever the file holds. Each parameterized
 * case writes a program and at most one marker into its own scratch directory and compares the
 * answer. A separate test takes away the right to read the marker and asks again as an
 * unprivileged user.
 */
#include "reader/install_marker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/reader/reader_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

struct MarkerCase {
    const char* program;  // file name of the program
    const char* marker;   // file written beside it ("" for none)
    const char* content;
    bool present;
};

class InstallMarker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(InstallMarker, CountsOnlyTheMarkerOfTheProgramsOwnName) {
    const MarkerCase& c = GetParam();
    TempDir dir;
    dir.write(c.program, "program");
    if (*c.marker) {
        dir.write(c.marker, c.content);
    }
    EXPECT_EQ(installMarkerPresent(dir.file(c.program)), c.present);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallMarker,
    ::testing::Values(MarkerCase{"velumi", "VELUMI.SAF", "x", true},
                      MarkerCase{"velumi", "velumi.saf", "x", true},
                      MarkerCase{"velumi", "Velumi.Saf", "", true},  // empty marker
                      MarkerCase{"velumi", "", "", false},
                      MarkerCase{"velumi", "VELUMI.SAF.bak", "x", false},
                      MarkerCase{"velumi", "VELUMI", "x", false},
                      // A program given another name no longer meets the old marker.
                      MarkerCase{"reader", "VELUMI.SAF", "x", false},
                      MarkerCase{"reader", "READER.SAF", "x", true},
                      MarkerCase{"velumi.bin", "VELUMI.SAF", "x", true}));

TEST(InstallMarkerFile, AMarkerThatCannotBeReadStillCounts) {
    TempDir dir;
    // Opens the directory to other users, so that only the marker's own mode stands in the way.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    dir.write("VELUMI.SAF", "x");
    // Mode 0 does not stop root from reading, hence the call through asUnprivileged. The program
    // itself is not written: its path is enough.
    ASSERT_EQ(chmod(dir.file("VELUMI.SAF").c_str(), 0), 0);
    EXPECT_EQ(asUnprivileged([&]() -> std::string {
                  return installMarkerPresent(dir.file("velumi")) ? "" : "no marker seen";
              }),
              "");
}

}  // namespace
