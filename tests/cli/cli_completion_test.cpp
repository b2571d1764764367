// The bash completion of velumi-cli, called as bash calls it: the words of a
// line so far and the word being completed; what it offers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/cli/cli_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;

// Plays the part of bash for the completion function and checks the candidates it leaves behind.
// For each call, complete writes a script that sources the completion file, sets COMP_WORDS and
// COMP_CWORD as bash would, calls the function and prints COMPREPLY one entry a line; the output
// read back through a pipe becomes the result. The script runs with the same topics directory as
// run, so a topic added through the program can be completed afterwards.
class CliCompletion : public CliTest {
  protected:
    // The candidates for the last of words (the word being completed).
    std::vector<std::string> complete(const std::vector<std::string>& words) {
        std::string array =
            "COMP_WORDS=('" VELUMI_BINARY_DIR "/bin/velumi-cli' --dir '" + dataDir().string() + "'";
        // Single quotes keep an empty word as a word of its own and blanks inside a word, so a
        // word given here must not hold a single quote itself.
        for (const std::string& word : words) {
            array += " '" + word + "'";
        }
        // The program, --dir and the directory take indexes 0 to 2, so the last of words is at
        // size + 2: for {"se"} that is 3.
        array += "); COMP_CWORD=" + std::to_string(words.size() + 2) + ";";
        const std::string script = "source '" VELUMI_SOURCE_DIR
                                   "/cli/completion/velumi-cli.bash'\n" +
                                   array + "\n_velumi_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
        TempDir dir;
        dir.write("complete.sh", script);
        const std::string command = "VELUMI='" + topics_.path() + "' bash --norc --noprofile '" +
                                    dir.file("complete.sh") + "'";
        std::FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << script;
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < out.size();) {
            const std::size_t end = std::min(out.find('\n', at), out.size());
            // With no candidates printf still prints one empty line; dropping it makes the result
            // an empty list.
            if (end > at) {
                lines.push_back(out.substr(at, end - at));
            }
            at = end + 1;
        }
        return lines;
    }
};

TEST_F(CliCompletion, OffersCommandsOptionsAndTheirValues) {
    EXPECT_THAT(complete({"se"}), ElementsAre("search"));
    EXPECT_THAT(complete({""}), IsSupersetOf({"versions", "read", "mytopic", "bible"}));
    EXPECT_THAT(complete({"--fo"}), ElementsAre("--format"));
    EXPECT_THAT(complete({"--format", ""}), ElementsAre("plain", "tsv", "json"));
    EXPECT_THAT(complete({"search", "--w"}), ElementsAre("--within"));
    EXPECT_THAT(complete({"read", "--w"}), Not(Contains("--within")));
    EXPECT_THAT(complete({"phrase", "--c"}), ElementsAre("--count"));
    EXPECT_THAT(complete({"topic", "--c"}), ElementsAre());
    EXPECT_THAT(complete({"--bible", "k"}), ElementsAre("kjv"));
    EXPECT_THAT(complete({"bible", "mh"}), ElementsAre("mhenry"));
    // The last of several versions, which read prints side by side.
    EXPECT_THAT(complete({"--bible", "kjv,d"}), ElementsAre("kjv,darby"));
    // Bash replaces the whole word, so the candidate must repeat the versions already typed before
    // the comma.
    EXPECT_THAT(complete({"bible", "darby,kjv,mh"}), ElementsAre("darby,kjv,mhenry"));
}

TEST_F(CliCompletion, OffersBookAndTopicNamesOfTheData) {
    EXPECT_THAT(complete({"read", "Gen"}), ElementsAre("Genesis"));
    // The blank is escaped with a backslash, so the name stays one word on the command line.
    EXPECT_THAT(complete({"read", "1"}), Contains("1\\ John"));
    EXPECT_THAT(complete({"range", "pa"}), ElementsAre("paul"));
    EXPECT_THAT(complete({"topic", "Fai"}), Contains("Faith"));
    ASSERT_EQ(run({"mytopic", "add", "Fruit of the Spirit"}).status, 0);
    EXPECT_THAT(complete({"mytopic", "show", "Fru"}), ElementsAre("Fruit\\ of\\ the\\ Spirit"));
    EXPECT_THAT(complete({"topic", "Fru"}), ElementsAre("Fruit\\ of\\ the\\ Spirit"));
    // This command names a new topic, so the existing ones aren't offered, unlike for show above.
    EXPECT_THAT(complete({"mytopic", "add", "Fru"}), ElementsAre());
    EXPECT_THAT(complete({"mytopic", "addverse", "Fruit", "Gal"}), ElementsAre("Galatians"));
}

}  // namespace
