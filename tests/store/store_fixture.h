#pragma once
// Shared set-up of the store tests: a temporary program directory holding a
// small data set written by the data writer, a separate user topics directory
// named by VELUMI, a fresh process state and a message sink that records every
// message, answers questions from a script and echoes "caption|style|text" on
// stderr, so that death tests can match what the user would have seen.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/reference.h"
#include "tools/data_writer.h"

namespace storetest {

struct Message {
    std::string caption;
    int style = 0;
    std::string text;
};

// A directory under the system's temporary directory, removed with its contents.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The fixture versions: "tiny" (a few chapters of a full Bible), "nt" (books 40
// to 66 only) and "comm" (a commentary, no word index).
datawriter::Version tinyBible();
datawriter::Version newTestament();
datawriter::Version commentary();
// Built-in topics Grace, Love and Creation.
std::vector<datawriter::Topic> fixtureTopics();
// Entries Abraham, Abram and "Temple, Solomon's".
std::vector<datawriter::DictionaryEntry> fixtureDictionary();

Reference ref(int book, int chapter, int verse);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
long fileSize(const std::string& path);
// Escapes the characters a POSIX extended regex gives a meaning to.
std::string regexQuoted(const std::string& text);

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a version into the program directory (the ADD_FAILURE on error).
    void writeVersion(const datawriter::Version& version);
    // The data files of a version or of the shared topics, by extension.
    std::string dataPath(const std::string& name) const { return programDir_ + "/" + name; }
    std::string topicsPath(const std::string& name) const { return topicsDir_ + "/" + name; }

    // Questions are answered from here (mb::IdYes, mb::IdNo); No when empty.
    std::deque<int> answers_;
    std::vector<Message> messages_;

  private:
    TempDir root_;

  protected:
    std::string programDir_;
    std::string topicsDir_;
};

}  // namespace storetest
