// The structure check: a change is refused, saying what is wrong and where,
// when the records it relies on are damaged; what can be read is still read.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "common/keyed_file.h"
#include "common/program_path.h"
#include "store/user_topics.h"
#include "store/user_topics_io.h"
#include "store/user_topics_journal.h"
#include "tests/store/user_topics_fixture.h"

namespace {

using namespace topicstest;

// ---- damaged record files: every walk stays in the file and ends ----

class DamagedRecordFileTest : public UserTopicsTest {
  protected:
    // Grace holds two verses: record 1024, nodes 1032 -> 1039.
    void SetUp() override {
        UserTopicsTest::SetUp();
        ASSERT_TRUE(topics_.addTopic("Grace"));
        ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 1)));
        ASSERT_TRUE(topics_.addVerse("Grace", ref(1, 1, 2)));
        topics_.close();
    }
    void patch(long offset, std::int32_t value) {
        std::string bytes = readFile(utl());
        utl::putInt32(reinterpret_cast<std::uint8_t*>(bytes.data()) + offset, value);
        storetest::writeFile(utl(), bytes);
    }
};

// A change checks the whole structure it relies on before it writes: a
// damaged offset that still lies inside the file would otherwise let it
// overwrite live records. The change is refused and says where; nothing is
// written; what can be read is still read.
TEST_F(DamagedRecordFileTest, ChangesAreRefusedOnDamagedOffsetsAndNothingIsWritten) {
    struct Case {
        const char* what;
        long offset;         // patched in the record file (0: none)
        std::int32_t value;  // or Hope's index value when offset is 0
        bool versesRead;     // getVerses of Grace
        const char* where;   // in the refusal
    };
    const Case cases[] = {
        {"chain loops", 1039, 1032, false, "a verse of Grace at 1032 lies inside another record"},
        {"chain leaves the file", 1032, 999999, false, "a verse of Grace at 999999 lies beyond"},
        {"chain starts in the header", 1024, 6, false, "a verse of Grace at 6 lies in the header"},
        {"last node past the end", 1028, 999999, true, "the last verse of Grace is recorded at"},
        {"last node is the first", 1028, 1032, true, "the last verse of Grace is recorded at 1032"},
        {"free list past the end", 10, 999999, true, "the free list's node at 999999 lies beyond"},
        {"free list in the header", 10, 4, true, "the free list's node at 4 lies in the header"},
        {"free list at a verse in use", 10, 1039, true,
         "the free list's node at 1039 lies inside another"},
        {"append point past the end", 14, 999999, true, "its end offset 999999 lies outside"},
        {"append point in the header", 14, 100, true, "its end offset 100 lies outside"},
        {"append point negative", 14, -5, true, "its end offset -5 lies outside"},
        {"append point inside the records", 14, 1032, true,
         "a verse of Grace at 1032 lies beyond the records that end at 1032"},
        {"index value inside a node", 0, 1035, true,
         "the index entry of Hope points at 1035, inside"},
        {"index value on Grace's record", 0, 1024, true, "the index entry of "},
        {"index value in the header", 0, 8, true,
         "the index entry of Hope points at 8, in the header"},
    };
    const std::string intact = readFile(utl());
    const std::string intactIndex = readFile(dir_.path() + "/velumi.UTX");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storetest::writeFile(utl(), intact);
        storetest::writeFile(dir_.path() + "/velumi.UTX", intactIndex);
        if (c.offset != 0) {
            patch(c.offset, c.value);
        } else {
            KfHandle h = KfClosed;
            ASSERT_EQ(kfOpen(h, dir_.path() + "/velumi.UTX", KfReadWrite), 0);
            ASSERT_EQ(kfInsert(h, "Hope", static_cast<std::uint32_t>(c.value)), 0);
            kfClose(h);
        }
        const std::string before = readFile(utl());
        const std::string indexBefore = readFile(dir_.path() + "/velumi.UTX");
        UserTopics damaged;
        ASSERT_TRUE(damaged.open("velumi.unx"));
        RefList refs;
        EXPECT_EQ(damaged.getVerses("Grace", refs), c.versesRead);
        EXPECT_EQ(refs.empty(), !c.versesRead);
        const std::function<bool()> changes[] = {
            [&] { return damaged.addVerse("Grace", ref(2, 2, 2)); },
            [&] { return damaged.deleteVerse("Grace", ref(1, 1, 1)); },
            [&] { return damaged.deleteVerse("Grace", ref(9, 9, 9)); },
            [&] { return damaged.addTopic("Mercy"); },
            [&] { return damaged.addTopicAndVerse("Mercy", ref(3, 3, 3)); },
            [&] { return damaged.renameTopic("Grace", "Favour"); },
            [&] { return damaged.deleteTopic("Grace"); },
        };
        for (const auto& change : changes) {
            EXPECT_FALSE(change());
            EXPECT_THAT(damaged.lastError(), HasSubstr(utl() + " is damaged: "));
            EXPECT_THAT(damaged.lastError(), HasSubstr(c.where));
            EXPECT_THAT(damaged.lastError(), HasSubstr("Nothing was changed"));
        }
        StringList names;
        EXPECT_TRUE(damaged.listTopics(names));
        EXPECT_EQ(names.front(), "Grace");
        damaged.close();
        EXPECT_EQ(readFile(utl()), before);
        EXPECT_EQ(readFile(dir_.path() + "/velumi.UTX"), indexBefore);
        EXPECT_EQ(fileSize(dir_.path() + "/velumi.UTJ"), -1);
    }
}

// A change leaves its stamp in the index: the next program (a new object here)
// that finds the files as that change left them changes them without reading
// the whole store again, and one that finds them changed by another writer
// since (a program without stamps, an older one) checks them first.
TEST_F(DamagedRecordFileTest, TheNextProgramChecksOnlyFilesChangedSinceTheLastChange) {
    struct Case {
        const char* what;
        std::function<void()> since;  // what another writer did after the last change
        int checks;                   // full reads of the store the next change makes
    };
    const std::string index = dir_.path() + "/velumi.UTX";
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"the files copied back as they were",
         [&] {
             const std::string bytes = readFile(utl());
             const std::string indexBytes = readFile(index);
             storetest::writeFile(utl(), bytes);
             storetest::writeFile(index, indexBytes);
         },
         0},
        {"a verse rewritten in the record file (Genesis 1:2 made 1:3)",
         [&] {
             std::string bytes = readFile(utl());
             bytes[1039 + 6] = 3;
             storetest::writeFile(utl(), bytes);
         },
         1},
        {"an index entry taken out and put back",
         [&] {
             KfHandle h = KfClosed;
             ASSERT_EQ(kfOpen(h, index, KfReadWrite), 0);
             ASSERT_EQ(kfDelete(h, "Grace", 1024), 0);
             ASSERT_EQ(kfInsert(h, "Grace", 1024), 0);
             kfClose(h);
         },
         1},
    };
    const std::string intact = readFile(utl());
    const std::string intactIndex = readFile(index);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storetest::writeFile(utl(), intact);
        storetest::writeFile(index, intactIndex);
        {
            UserTopics last;  // the program that made the last change
            ASSERT_TRUE(last.open("velumi.unx"));
            ASSERT_TRUE(last.addTopic("Mercy"));
            // The last change before it added a verse, which stamps nothing.
            EXPECT_EQ(last.structureChecks(), 1);
        }
        c.since();
        UserTopics next;
        ASSERT_TRUE(next.open("velumi.unx"));
        EXPECT_TRUE(next.addTopic("Hope")) << next.lastError();
        EXPECT_TRUE(next.deleteTopic("Mercy")) << next.lastError();
        EXPECT_EQ(next.structureChecks(), c.checks);
        StringList names;
        EXPECT_TRUE(next.listTopics(names));
        EXPECT_THAT(names, ::testing::ElementsAre("Grace", "Hope"));
    }
}

// A topic whose entry points past the records, or a record file cut short, is
// damaged, never "not in the user topics file"; a node of a damaged file that
// names no verse is left out and reported, never shown as Genesis 0:255.
TEST_F(DamagedRecordFileTest, DamagedEntriesAndNodesAreReportedAsDamaged) {
    KfHandle h = KfClosed;
    ASSERT_EQ(kfOpen(h, dir_.path() + "/velumi.UTX", KfReadWrite), 0);
    ASSERT_EQ(kfInsert(h, "Hope", 50000), 0);
    kfClose(h);
    ASSERT_TRUE(topics_.open("velumi.unx"));
    RefList refs;
    EXPECT_FALSE(topics_.getVerses("Hope", refs));
    EXPECT_THAT(topics_.lastError(), HasSubstr(utl() + " is damaged: the index entry of Hope"));
    EXPECT_FALSE(topics_.hasTopic("Hope"));
    EXPECT_THAT(topics_.lastError(), HasSubstr("is damaged"));
    EXPECT_FALSE(topics_.addVerse("Hope", ref(1, 1, 1)));
    EXPECT_FALSE(topics_.deleteTopic("Hope"));
    EXPECT_EQ(fileSize(utl()), 1046);
    StringList names;
    topics_.listTopics(names);
    EXPECT_EQ(names, (StringList{"Grace", "Hope"}));
    EXPECT_TRUE(topics_.getVerses("Grace", refs));
    EXPECT_EQ(refs.size(), 2u);
    topics_.close();

    // Cut inside Grace's record.
    const std::string intact = readFile(utl());
    storetest::writeFile(utl(), intact.substr(0, 1028));
    ASSERT_TRUE(topics_.open("velumi.unx"));
    EXPECT_FALSE(topics_.getVerses("Grace", refs));
    EXPECT_THAT(topics_.lastError(), HasSubstr("is damaged"));
    topics_.close();

    // Node 1039 (Genesis 1:2) becomes book 0, chapter 0, verse 255.
    std::string bytes = intact;
    bytes[1039 + 5] = 0;
    bytes[1039 + 6] = static_cast<char>(255);
    storetest::writeFile(utl(), bytes);
    ASSERT_TRUE(topics_.open("velumi.unx"));
    EXPECT_TRUE(topics_.getVerses("Grace", refs));
    EXPECT_EQ(refs, RefList{ref(1, 1, 1)});
    EXPECT_THAT(topics_.lastError(), HasSubstr("is damaged: 1 verse(s) of Grace name no verse"));
}

// Records that span more than the check maps byte by byte (a sparse record
// file whose end offset lies 100 MiB in) are checked from a list of what
// they hold, in memory that follows the records, not the file's size: a sound
// store is changed, and a chain that loops or a node that overlaps another
// is found as in a small file.
TEST_F(DamagedRecordFileTest, ALargeSparseFileIsCheckedAsASmallOneIs) {
    const std::int32_t end = 100 << 20;
    auto put = [&](long offset, std::int32_t value) {
        std::uint8_t bytes[4];
        utl::putInt32(bytes, value);
        const int fd = ::open(utl().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes, sizeof bytes, offset), 4);
        ::close(fd);
    };
    put(14, end);  // the header's end offset
    ASSERT_EQ(::truncate(utl().c_str(), end), 0);
    ASSERT_TRUE(topics_.open("velumi.unx"));
    ASSERT_TRUE(topics_.addTopic("Hope")) << topics_.lastError();  // its record at end
    EXPECT_EQ(fileSize(utl()), end + 8);
    topics_.close();

    // Hope's only node at 1035 overlaps Grace's node at 1032; its next is
    // what bytes 1035-1038 hold (16842752), where the sparse file holds zeros.
    put(end, 1035);
    put(end + 4, 16842752);
    ASSERT_TRUE(topics_.open("velumi.unx"));
    EXPECT_FALSE(topics_.addVerse("Grace", ref(2, 1, 1)));
    EXPECT_THAT(topics_.lastError(),
                HasSubstr("is damaged: the record or node at 1035 lies inside another record"));
    topics_.close();

    put(end, 0);  // Hope holds nothing again; Grace's second node leads back to its first
    put(1039, 1032);
    ASSERT_TRUE(topics_.open("velumi.unx"));
    EXPECT_FALSE(topics_.addVerse("Grace", ref(2, 1, 1)));
    EXPECT_THAT(topics_.lastError(),
                HasSubstr("is damaged: a verse of Grace at 1032 lies inside another record"));
    EXPECT_EQ(fileSize(utl()), end + 8);
}

}  // namespace
