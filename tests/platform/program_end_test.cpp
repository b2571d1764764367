// The way out of the reader and the installer: what the user sees of a
// fatal condition, what runs before the end, and the exit status.

#include "platform/program_end.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/messages.h"
#include "common/program_path.h"
#include "tests/support/message_recorder.h"

namespace {

// EXPECT_EXIT runs the block in a child process, so the hook and the exit do not reach the test
// program. The hook writes to the same stderr as the message, which makes the order of the two
// visible.
TEST(FatalDeathTest, FatalMessageShowsItsTextThenEndsWithCode1) {
    EXPECT_EXIT(
        {
            showMessagesOnStderr();
            setBeforeExitHook([] { std::fputs("before exit\n", stderr); });
            fatalMessage("BIBLE", 101, "key not found");
        },
        testing::ExitedWithCode(1),
        literally("<WRITE THIS MESSAGE DOWN!|16|File: BIBLE  Line: 101  Error: key not found>\n"
                  "before exit"));
}

// The caption is the last part of the path given to setProgramPath, so that call has to come
// before the failed check.
TEST(FatalDeathTest, FailedCheckIsCaptionedWithTheProgramNameAndEndsWithCode3) {
    EXPECT_EXIT(
        {
            showMessagesOnStderr();
            setProgramPath("/opt/velumi/velumi");
            setBeforeExitHook([] { std::fputs("before exit\n", stderr); });
            failedCheck("theText!=NULL", "MISC\\UTIL", 312);
        },
        testing::ExitedWithCode(3),
        literally("<velumi|4112|Assertion failed: theText!=NULL, file MISC\\UTIL, line 312>\n"
                  "before exit"));
}

// The exit status is the 2 passed to setLowestExitStatus, while the text has the same form as
// fatalMessage gives, filled from the file, line and error held in the Status.
TEST(FatalDeathTest, AConditionMetByTheStoreEndsTheProgramAsItsStatusSays) {
    EXPECT_EXIT(
        {
            showMessagesOnStderr();
            setLowestExitStatus(2);
            EndOnFatal fatal;
            fatal.met(Status::fatal(StatusCode::Damaged, "BIBLE", 93, "kjv.vnx is damaged"));
        },
        testing::ExitedWithCode(2),
        literally(
            "<WRITE THIS MESSAGE DOWN!|16|File: BIBLE  Line: 93  Error: kjv.vnx is damaged>"));
}

}  // namespace
