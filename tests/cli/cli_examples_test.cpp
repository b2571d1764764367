// The velumi-cli examples that README.md and the manual page give, run as
// they are written: each exits with 0 and prints something.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/cli/cli_fixture.h"

namespace {

// Takes the example command lines out of two documents and runs them through bash. linesOf reads a
// document, each test picks the lines that are examples, withBuiltProgram puts the built program
// in place of the documented name, and runExample checks the status and the output. The counts at
// the end of each test keep it from passing when a change of layout means that no examples are
// recognised.
std::vector<std::string> linesOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The command line with the program named as the built one, on the data set.
std::string withBuiltProgram(const std::string& example, const std::string& name) {
    const std::string program = std::string("'") + VELUMI_BINARY_DIR + "/bin/velumi-cli' --dir '" +
                                dataDir().string() + "'";
    std::string line;
    std::size_t at = 0;
    for (std::size_t found; (found = example.find(name, at)) != std::string::npos;) {
        line += example.substr(at, found - at) + program;
        // The search goes on behind the name in the original text, so the name inside the path
        // just inserted isn't replaced again.
        at = found + name.size();
    }
    return line + example.substr(at);
}

class CliExamples : public CliTest {
  protected:
    void runExample(const std::string& example, const std::string& name) {
        // With pipefail an example such as "velumi-cli ... | head" fails when the program fails,
        // not just when the last command does.
        const std::string command = "VELUMI='" + topics_.path() + "' bash -o pipefail -c " +
                                    quoted(withBuiltProgram(example, name)) + " 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        EXPECT_EQ(pclose(pipe), 0) << example << "\n" << out.substr(0, 2000);
        EXPECT_FALSE(out.empty()) << example;
    }
    static std::string quoted(const std::string& text) {
        std::string q = "'";
        for (char c : text) {
            // A single quote can't stand inside single quotes, so the string is closed, an escaped
            // quote added and the string opened again: it's becomes 'it'\''s'.
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return q + "'";
    }
};

TEST_F(CliExamples, TheReadmesExamplesRun) {
    std::size_t examples = 0;
    for (const std::string& line :
         linesOf(std::filesystem::path(VELUMI_SOURCE_DIR) / "README.md")) {
        // Four blanks mark a code block in Markdown; they are cut off before the line is run.
        if (line.starts_with("    ") && line.find("build/velumi/velumi-cli") != std::string::npos) {
            runExample(line.substr(4), "build/velumi/velumi-cli");
            ++examples;
        }
    }
    EXPECT_GE(examples, 7u);
}

TEST_F(CliExamples, TheManualPagesExamplesRun) {
    bool inExamples = false;
    std::size_t examples = 0;
    for (std::string line :
         linesOf(std::filesystem::path(VELUMI_SOURCE_DIR) / "docs/man/velumi-cli.1")) {
        if (line.starts_with(".SH")) {
            // Each section heading sets the flag anew, so the heading after EXAMPLES ends the
            // examples.
            inExamples = line == ".SH EXAMPLES";
            continue;
        }
        if (!inExamples || line.starts_with(".")) {
            continue;
        }
        // The page's escapes for a backslash and a minus sign.
        line = std::regex_replace(line, std::regex(R"(\\e)"), "\\");
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        if (line.find("velumi-cli") != std::string::npos) {
            runExample(line, "velumi-cli");
            ++examples;
        }
    }
    EXPECT_GE(examples, 12u);
}

}  // namespace
