#pragma once
// Reads the data files back through the keyed-file library and the LZW
// expander, as the reader does, for the tests of the data set builder.

#include <cstdint>
#include <string>
#include <vector>

#include "common/reference.h"
#include "tests/support/temp_dir.h"

namespace testdata {

struct KeyValue {
    std::string key;
    std::uint32_t value = 0;
};

// Every key of a keyed file in order; fails the test if the file cannot be opened.
std::vector<KeyValue> readKeys(const std::string& path);

// The whole file as bytes; "" when it cannot be read.
std::string readFile(const std::string& path);

// The lines of a text file, without their line feeds.
std::vector<std::string> readLines(const std::string& path);

// Expands the LZW stream at offset of the file; the text keeps its NUL.
std::string expandAt(const std::string& path, std::uint32_t offset);

// A word list of a .wlc file: the 16-bit count, then that many references.
struct WordList {
    int count = -1;
    RefList refs;
};
WordList readWordList(const std::string& bytes, std::uint32_t offset);

// A topic list of velumi.tlc: 32-bit count, then references as stored (book - 1).
WordList readTopicList(const std::string& bytes, std::uint32_t offset);

Reference ref(int book, int chapter, int verse);

bool fileExists(const std::string& path);
// Names of the files in dir, sorted.
std::vector<std::string> listDir(const std::string& dir);

}  // namespace testdata
