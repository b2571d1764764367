/*
 * Reads written data files back so that tests can compare them with what went in. The usual path
 * starts at readKeys, whose values serve as offsets for expandAt, or for readWordList and
 * readTopicList on bytes from readFile. readKeys and expandAt record a test failure but still
 * return, so callers check sizes before indexing.
 */
#include "tests/tools/data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/keyed_file.h"
#include "common/lzw.h"

namespace testdata {

namespace {

void initOnce() {
    // The static's initializer runs kfInit on the first call alone; the comma drops its result and
    // stores true.
    static bool done = (kfInit(), true);
    (void)done;
}

}  // namespace

std::vector<KeyValue> readKeys(const std::string& path) {
    initOnce();
    std::vector<KeyValue> keys;
    KfHandle handle = KfClosed;
    if (kfOpen(handle, path, KfReadOnly) < 0) {
        ADD_FAILURE() << "cannot open " << path << ": " << kfErrorText();
        return keys;
    }
    std::string key;
    std::uint32_t value = 0;
    // Goes on while the library returns 0; any other code ends the loop.
    for (int rc = kfFirst(handle, key, value); rc == 0; rc = kfNext(handle, key, value)) {
        keys.push_back({key, value});
    }
    kfClose(handle);
    return keys;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Only the line feed is taken off, so a carriage return would stay in the line.
        lines.push_back(line);
    }
    return lines;
}

std::string expandAt(const std::string& path, std::uint32_t offset) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fseek(file, offset, SEEK_SET) != 0) {
        ADD_FAILURE() << "cannot read " << path;
        if (file != nullptr) {
            std::fclose(file);
        }
        return text;
    }
    FileSource source(file);
    StringSink sink(text, 70000);
    int rc = lzwExpand(source, sink);
    std::fclose(file);
    // EXPECT, because ASSERT needs a function returning void; the text is returned even when the
    // result is wrong.
    EXPECT_EQ(rc, 257) << "stream at " << offset << " of " << path;
    EXPECT_EQ(lzwError(), 0);
    return text;
}

namespace {

// When a bounds check fails, the list keeps count -1 and no references, which tells it from a
// stored empty list with count 0.
WordList readList(const std::string& bytes, std::uint32_t offset, int countBytes) {
    WordList list;
    if (offset + countBytes > bytes.size()) {
        return list;
    }
    // Without the cast, bytes above 127 would be negative where char is signed and spoil the
    // count.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::uint32_t count = 0;
    // The lowest byte is stored first, so the loop runs from the last byte down: 40 1F gives
    // 0x1F40, which is 8000.
    for (int i = countBytes - 1; i >= 0; --i) {
        count = (count << 8) | byte(offset + i);
    }
    std::size_t at = offset + countBytes;
    if (at + count * 3 > bytes.size()) {
        return list;
    }
    list.count = static_cast<int>(count);
    for (std::uint32_t i = 0; i < count; ++i, at += 3) {
        list.refs.push_back({byte(at), byte(at + 1), byte(at + 2)});
    }
    return list;
}

}  // namespace

WordList readWordList(const std::string& bytes, std::uint32_t offset) {
    return readList(bytes, offset, 2);
}

// Books are not shifted back to start from 1: a reference written with book 45 is read as 44.
WordList readTopicList(const std::string& bytes, std::uint32_t offset) {
    return readList(bytes, offset, 4);
}

Reference ref(int book, int chapter, int verse) {
    return {static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(chapter),
            static_cast<std::uint8_t>(verse)};
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testdata
