/*
 * Checks that printf-style messages reach the installed sink whole and that the sink's answer
 * comes back to the caller, and covers the main owner, the error text, the program path and the
 * wait hooks. Sink, owner, path and hooks are settings shared by the whole process, so the tests
 * that change them set them back before they end.
 */
#include "common/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/program_path.h"
#include "common/wait.h"
#include "tests/support/message_recorder.h"

namespace {

TEST(ShowMessage, FormatsAndReturnsTheButtonChosen) {
    MessageRecorder recorder({mb::IdYes});
    int owner = 0;
    int answer = showMessage(&owner, "Versalume", mb::YesNo, "Delete topic \"%s\" (%d verses)?",
                             "Faith", 12);
    EXPECT_EQ(answer, mb::IdYes);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Versalume");
    EXPECT_EQ(recorder.messages()[0].style, mb::YesNo);
    EXPECT_EQ(recorder.messages()[0].text, "Delete topic \"Faith\" (12 verses)?");
}

TEST(ShowMessage, TextIsWholeHoweverLong) {
    MessageRecorder recorder;
    const std::string path = "/" + std::string(2000, 'd') + "/velumi.UTX";
    showMessage(nullptr, "Versalume", mb::Ok, "%s is damaged: %s", path.c_str(), "it ends early");
    EXPECT_EQ(recorder.messages().at(0).text, path + " is damaged: it ends early");
    EXPECT_EQ(formatText("%s %d:%d", std::string(3000, 'b').c_str(), 3, 16),
              std::string(3000, 'b') + " 3:16");
    EXPECT_EQ(formatText("%s", ""), "");
}

TEST(ShowMessage, DefaultSinkWritesToStderrAndAnswersQuestionsNo) {
    setMessageSink(nullptr);
    testing::internal::CaptureStderr();
    int question = showMessage(nullptr, "Versalume", mb::YesNo, "Replace %s?", "it");
    int notice = showMessage(nullptr, "Versalume", mb::IconStop, "Stop.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Versalume: Replace it?\nVersalume: Stop.\n");
    // Nobody can answer on stderr, so a question gets the answer that changes nothing, while a
    // plain notice counts as acknowledged.
    EXPECT_EQ(question, mb::IdNo);
    EXPECT_EQ(notice, mb::IdOk);
}

TEST(MainOwner, IsWhatWasSet) {
    int window = 0;
    setMainOwner(&window);
    EXPECT_EQ(mainOwner(), &window);
    setMainOwner(nullptr);
    EXPECT_EQ(mainOwner(), nullptr);
}

TEST(LastErrorText, IsTheTextOfErrno) {
    // Set directly before the call, since other library calls may change errno.
    errno = ENOENT;
    EXPECT_EQ(lastErrorText(), "No such file or directory");
}

TEST(ProgramPath, IsThisProgramUnlessSet) {
    setProgramPath("");
    std::string own = programPath();
    // The last slash divides the path: the name lies behind it, and programDir() ends before it,
    // without the slash.
    EXPECT_EQ(own.substr(own.rfind('/') + 1), "common_messages_test");
    EXPECT_EQ(programDir(), own.substr(0, own.rfind('/')));
    setProgramPath("/opt/velumi/velumi");
    EXPECT_EQ(programPath(), "/opt/velumi/velumi");
    EXPECT_EQ(programDir(), "/opt/velumi");
    setProgramPath("");
}

TEST(Wait, CallsTheHooksThatAreSet) {
    std::string seen;
    setWaitHooks(
        {[&] { seen += "b"; }, [&](int f) { seen += std::to_string(f); }, [&] { seen += "e"; }});
    waitBegin();
    waitFrame(3);
    waitEnd();
    // Also drops the lambdas, which refer to the local string.
    setWaitHooks({});
    waitBegin();  // without hooks nothing happens
    waitFrame(1);
    waitEnd();
    EXPECT_EQ(seen, "b3e");
}

}  // namespace
