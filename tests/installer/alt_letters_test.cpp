// Every Alt letter of the installer's window reaches one thing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "installer/install_dialog.h"
#include "tests/support/alt_letters.h"

namespace {

TEST(InstallerAltLetters, NoTwoControlsOfTheInstallDialogShareALetter) {
    InstallDialog dialog;
    EXPECT_THAT(altletters::clashesIn(dialog), testing::IsEmpty());
}

}  // namespace
