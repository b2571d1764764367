// What a user types: typographic characters taken as their plain forms, and
// text that cannot be meant refused by name with exit status 2.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the command-line program with an argument list, or with a session line as its input, and
// compares exit status, output and error text. Accepted odd spellings are checked against a run of
// their plain form, so the expected text comes from the program itself. Refused text is checked
// for status 2, an empty output and a message that shows bad bytes as escapes. The last tests
// cover very long arguments, and paths or version names holding unusual bytes.
TEST_F(CliTest, TypographicFormsFindWhatTheirPlainFormsFind) {
    struct Case {
        std::vector<std::string> typographic;
        std::vector<std::string> plain;
    } cases[] = {
        {{"phrase", "lord\xE2\x80\x99s house"}, {"phrase", "lord's house"}},
        {{"phrase", "\xE2\x80\x9Cin the beginning\xE2\x80\x9D"}, {"phrase", "in the beginning"}},
        {{"read",
          "John 3:16\xE2\x80\x93"
          "18"},
         {"read", "John 3:16-18"}},
        {{"search", "C\xC3\xA6sar"}, {"search", "caesar"}},
    };
    for (const Case& c : cases) {
        CliRun plain = run(c.plain);
        // The plain run has to succeed first, or two runs that failed alike would compare as
        // equal.
        ASSERT_EQ(plain.status, 0) << c.plain[1] << plain.err;
        CliRun typed = run(c.typographic);
        EXPECT_EQ(typed.status, 0) << c.plain[1] << typed.err;
        EXPECT_EQ(typed.out, plain.out) << c.plain[1];
    }
    // A session line too, its typographic quotes taken as plain ones.
    CliRun session = run({}, "phrase \xE2\x80\x9Clord\xE2\x80\x99s house\xE2\x80\x9D\n");
    EXPECT_EQ(session.out, run({"phrase", "lord's house"}).out) << session.err;
}

// Each case goes through the same checks whether its text came as arguments or as a session line.
// The message fragments use a doubled backslash because they expect the visible text \x1B, not the
// byte itself.
TEST_F(CliTest, TextThatCannotBeMeantIsRefusedByNameAndNothingIsStored) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // empty: input is a session
        std::string input;
        const char* message;
    } cases[] = {
        {"greek",
         {"search", "\xCE\xB1\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7"},
         "",
         "\"\xCE\xB1\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7\" is refused: it holds \xCE\xB1 (U+03B1), a "
         "character outside Latin-1"},
        {"escape",
         {"read", "Gen\x1B[2J 1:1"},
         "",
         "\"Gen\\x1B[2J 1:1\" is refused: it holds the control character \\x1B"},
        {"bell in a topic name",
         {"mytopic", "add", "Grace\a"},
         "",
         "\"Grace\\x07\" is refused: it holds the control character \\x07"},
        {"delete", {"phrase", "in the\x7F beginning"}, "", "control character \\x7F"},
        {"c1", {"search", "love\xC2\x9B"}, "", "control character \\x9B"},
        {"latin1 bytes", {"search", "caf\xE9"}, "", "\"caf\\xE9\" is refused: it is not UTF-8"},
        {"overlong", {"mytopic", "add", "A\xC0\x80"}, "", "it is not UTF-8 text (byte \\xC0)"},
        {"nul in a session",
         {},
         std::string("mytopic add Gr\0ace\n", 20),
         "\"Gr\\x00ace\" is refused: it holds the control character \\x00"},
        {"escape in a session", {}, "mytopic add \"Lo\x1Bve\"\n", "control character \\x1B"},
    };
    for (const Case& c : cases) {
        CliRun r = run(c.args, c.input);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.name;
        // Shown safely: no raw control byte reaches the terminal.
        for (char byte : r.err) {
            // Where char is signed, a UTF-8 byte such as 0xCE is negative and would fail the
            // comparison with 0x20, so it is widened as unsigned.
            auto u = static_cast<unsigned char>(byte);
            EXPECT_TRUE(u >= 0x20 || u == '\n') << c.name << ": byte " << int(u);
        }
    }
    // None of the refused topic names was stored.
    CliRun list = run({"mytopic", "list"});
    // Four of the cases above try to add a topic, two by arguments and two by session, so one
    // stored by mistake would be listed here.
    EXPECT_EQ(list.out, "");
}

TEST_F(CliTest, AMessageAboutALongArgumentKeepsItsOwnWords) {
    const std::string longWord(100000, 'x');
    CliRun search = run({"search", longWord});
    EXPECT_EQ(search.status, 1);
    // The echoed word is cut to 100 characters and marked with dots inside the quotes; the
    // program's own advice after it must survive whole.
    EXPECT_THAT(search.err, HasSubstr("\"" + std::string(100, 'x') + "...\""));
    EXPECT_THAT(search.err, EndsWith("You might also try the search without --within\n"));

    CliRun read = run({"read", "John " + longWord + ":1"});
    EXPECT_EQ(read.status, 2);
    // The text before ":1" is taken as the book name, so the long word is echoed twice, once as
    // the reference and once as the book, and both are cut.
    EXPECT_THAT(read.err, HasSubstr("... is not a valid reference: no book is named \"John xx"));
    EXPECT_THAT(read.err, EndsWith("...\"\n"));

    CliRun topic = run({"mytopic", "add", longWord});
    EXPECT_EQ(topic.status, 1);
    EXPECT_THAT(topic.err, EndsWith("... is longer than 30 characters, the most a topic name "
                                    "holds\n"));

    CliRun phrase = run({"phrase", "in " + longWord});
    EXPECT_EQ(phrase.status, 1);
    EXPECT_THAT(phrase.err, EndsWith("You might also try the phrase without --within\n"));
    // The phrase is over 100000 characters, so this bound fails if any echo of it is left uncut.
    EXPECT_LT(phrase.err.size(), 1000u);
}

TEST_F(CliTest, DirectoryPathsPassAsFileSystemBytes) {
    // A directory whose name is not UTF-8 holds the data set as well as any.
    TempDir parent;
    // The byte 0xE9 opens a three-byte UTF-8 sequence but "j" cannot continue it, so this name is
    // not valid UTF-8. The path must still reach the file system unchanged.
    std::filesystem::path odd = std::filesystem::path(parent.path()) / "d\xE9j\xE0";
    std::filesystem::create_directory_symlink(dataDir(), odd);
    CliRun r = runCli({"--dir", odd.string(), "read", "Genesis 1:1"}, topics_.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("In the beginning"));

    // A version name is echoed when its data cannot be opened, so its escape byte must be written
    // out visibly there too.
    CliRun unsafe = run({"--bible", "kjv\x1B[2J", "books"});
    EXPECT_EQ(unsafe.status, 2);
    EXPECT_THAT(unsafe.err, HasSubstr("Unable to open kjv\\x1B[2J bible"));
    EXPECT_THAT(unsafe.err, Not(HasSubstr("\x1B")));
}

}  // namespace
