#pragma once
// Shared set-up of the store tests: a temporary program directory holding a
// small data set written by the data writer, a separate user topics directory
// named by VELUMI, a fresh process state and a message recorder that also
// echoes every message on stderr, so that death tests can match what the user
// would have seen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/reference.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writer.h"

namespace storetest {

// The fixture versions: "tiny" (a few chapters of a full Bible), "nt" (books 40
// to 66 only) and "comm" (a commentary, no word index).
datawriter::Version tinyBible();
datawriter::Version newTestament();
datawriter::Version commentary();
// "many": Genesis 1 to 4, 130 verses each, alternately "Love one another." and
// "One may love.": the phrase "love one" has 520 candidates and 260 verses.
datawriter::Version manyCandidates();
// Built-in topics Grace, Love and Creation.
std::vector<datawriter::Topic> fixtureTopics();
// Entries Abraham, Abram and "Temple, Solomon's".
std::vector<datawriter::DictionaryEntry> fixtureDictionary();

Reference ref(int book, int chapter, int verse);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
long fileSize(const std::string& path);
// Whether the user topics journal at path holds a change: a file there that
// begins with a journal's mark (a journal settled after its change does not).
bool journalHoldsChange(const std::string& path);

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a version into the program directory (the ADD_FAILURE on error).
    void writeVersion(const datawriter::Version& version);
    // The data files of a version or of the shared topics, by extension.
    std::string dataPath(const std::string& name) const { return programDir_ + "/" + name; }
    std::string topicsPath(const std::string& name) const { return topicsDir_ + "/" + name; }

    // Records every message, echoes it on stderr for death tests and answers
    // from its script (questions No when the script is used up).
    MessageRecorder messages_;

  private:
    TempDir root_;

  protected:
    std::string programDir_;
    std::string topicsDir_;
};

}  // namespace storetest
