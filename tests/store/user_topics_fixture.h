/*
 * Surrounds each test with an open store and reads its record file back as raw bytes, so that
 * links and header fields can be checked beside the store's own answers. VELUMI must be set before
 * create and open, which get a bare file name. A failed ASSERT in SetUp skips the test body.
 */
#pragma once
// The fixtures of the user topics' tests: a pair of user topics made fresh in a
// directory of its own (VELUMI names it), and the same holding the topic Grace
// with John 3:16 and Genesis 1:1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/keyed_file.h"
#include "store/user_topics.h"
#include "store/utl_format.h"
#include "tests/store/store_fixture.h"

namespace topicstest {

using storetest::fileSize;
using storetest::readFile;
using storetest::ref;
using storetest::writeFile;
using ::testing::HasSubstr;

class UserTopicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("VELUMI", dir_.path().c_str(), 1);
        kfInit();
        ASSERT_TRUE(topics_.create("velumi.unx"));
        ASSERT_TRUE(topics_.open("velumi.unx"));
    }
    void TearDown() override {
        topics_.close();
        unsetenv("VELUMI");
    }

    std::string utl() const { return dir_.path() + "/velumi.UTL"; }
    utl::Header header() const {
        std::string bytes = readFile(utl());
        return utl::decodeHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    }
    // The offset counts from the start of the file and must leave four bytes before its end.
    std::int32_t int32At(long offset) const {
        std::string bytes = readFile(utl());
        return utl::getInt32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset);
    }
    // The result of getVerses is dropped, so a missing topic looks the same as one without verses.
    RefList verses(const std::string& name) {
        RefList refs;
        topics_.getVerses(name, refs);
        return refs;
    }

    // Declared before the store, so it is destroyed after it.
    TempDir dir_;
    UserTopics topics_;
};

class UserTopicsFaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("VELUMI", dir_.path().c_str(), 1);
        kfInit();
        ASSERT_TRUE(topics_.create("velumi.unx"));
        ASSERT_TRUE(topics_.open("velumi.unx"));
        ASSERT_TRUE(topics_.addTopic("Grace"));
        ASSERT_TRUE(topics_.addVerse("Grace", ref(43, 3, 16)));
        ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
    }
    void TearDown() override {
        // The wait is set by a static call and would otherwise carry over into the next test.
        UserTopics::setLockWait(5000);
        topics_.close();
        unsetenv("VELUMI");
    }
    std::string path(const char* extension) const { return dir_.path() + "/velumi" + extension; }
    RefList verses(const std::string& name) {
        RefList refs;
        topics_.getVerses(name, refs);
        return refs;
    }

    TempDir dir_;
    UserTopics topics_;
};

}  // namespace topicstest
