// The user topics across a power loss: every write, truncation, creation and
// removal of a change (the record file, the journal, the index and SQLite's
// journal) is recorded through the topics' file seam, and at every sync point
// the disk is rebuilt as a power loss could leave it: what was synced is there,
// each write or directory change not yet synced is there or lost, in any
// subset (so later ones may land while earlier ones do not). Reopened, the
// store must hold the state before the change or after it, byte for byte.
// Without the journal's undo the same losses leave stores in neither state.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/keyed_file.h"
#include "store/user_topics.h"
#include "store/user_topics_io.h"
#include "tests/store/fault_vfs.h"
#include "tests/store/store_fixture.h"

namespace {

using storetest::readFile;
using storetest::ref;
using storetest::writeFile;
using Kind = topics_io::Event::Kind;

std::vector<topics_io::Event> recorded;

void record(const topics_io::Event& event) {
    recorded.push_back(event);
}

std::string baseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// A file's content and whether its directory entry exists, as a power loss
// leaves them.
struct Disk {
    std::map<std::string, std::string> files;  // by base name; absent: no file
};

void apply(std::string& bytes, const topics_io::Event& e) {
    if (e.kind == Kind::Write) {
        const auto end = static_cast<std::size_t>(e.offset) + e.bytes.size();
        if (bytes.size() < end) {
            bytes.resize(end, '\0');
        }
        bytes.replace(static_cast<std::size_t>(e.offset), e.bytes.size(), e.bytes);
    } else if (e.kind == Kind::Truncate) {
        bytes.resize(static_cast<std::size_t>(e.offset), '\0');
    }
}

bool isContent(const topics_io::Event& e) {
    return e.kind == Kind::Write || e.kind == Kind::Truncate;
}

bool isEntry(const topics_io::Event& e) {
    return e.kind == Kind::Create || e.kind == Kind::Remove;
}

// The disk after a power loss just before event `at`: content written up to
// each file's last sync and entries changed up to the directory's last sync
// are there; of the rest, the events for which keep(i) holds.
Disk crashAt(const Disk& start, const std::vector<topics_io::Event>& log, std::size_t at,
             const std::function<bool(std::size_t)>& keep) {
    std::map<std::string, std::size_t> lastSync;
    std::size_t lastDirectorySync = 0;
    bool directorySynced = false;
    for (std::size_t i = 0; i < at; ++i) {
        if (log[i].kind == Kind::Sync) {
            lastSync[baseName(log[i].path)] = i;
        } else if (log[i].kind == Kind::SyncDirectory) {
            lastDirectorySync = i;
            directorySynced = true;
        }
    }
    Disk disk = start;
    // Contents, by file (a file whose entry is lost keeps its content for
    // when its entry is there after all).
    std::map<std::string, std::string> content;
    for (const auto& [name, bytes] : start.files) {
        content[name] = bytes;
    }
    for (std::size_t i = 0; i < at; ++i) {
        const std::string name = baseName(log[i].path);
        const auto synced = lastSync.find(name);
        const bool durable = synced != lastSync.end() && i < synced->second;
        if (isContent(log[i]) && (durable || keep(i))) {
            apply(content[name], log[i]);
        } else if (log[i].kind == Kind::Create && !content.count(name)) {
            content[name] = "";
        }
    }
    for (std::size_t i = 0; i < at; ++i) {
        const std::string name = baseName(log[i].path);
        const bool durable = directorySynced && i < lastDirectorySync;
        if (!isEntry(log[i]) || !(durable || keep(i))) {
            continue;
        }
        if (log[i].kind == Kind::Create) {
            disk.files[name] = "";
        } else {
            disk.files.erase(name);
        }
    }
    for (auto& [name, bytes] : disk.files) {
        bytes = content[name];
    }
    return disk;
}

// What a user sees of the store: every topic with its verses.
std::string modelOf(UserTopics& topics) {
    std::string text;
    StringList names;
    EXPECT_TRUE(topics.listTopics(names)) << topics.lastError();
    for (const std::string& name : names) {
        RefList refs;
        EXPECT_TRUE(topics.getVerses(name, refs)) << name;
        text += name + ":";
        for (Reference r : refs) {
            text += " " + std::to_string(r.book) + "." + std::to_string(r.chapter) + "." +
                    std::to_string(r.verse);
        }
        text += "; ";
    }
    return text;
}

struct Change {
    const char* name;
    std::function<bool(UserTopics&)> run;
};

class UserTopicsPowerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        installFaultVfs();
        kfInit();
        setenv("VELUMI", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        topics_io::setObserver(nullptr);
        unsetenv("VELUMI");
    }
    // Grace holds three verses, Hope one, Love none; one freed node waits.
    void makeStore() {
        UserTopics topics;
        ASSERT_TRUE(topics.create("velumi.unx"));
        ASSERT_TRUE(topics.open("velumi.unx"));
        for (const char* name : {"Grace", "Hope", "Love"}) {
            ASSERT_TRUE(topics.addTopic(name));
        }
        for (Reference r : {ref(43, 3, 16), ref(1, 1, 1), ref(45, 5, 8)}) {
            ASSERT_TRUE(topics.addVerse("Grace", r));
        }
        ASSERT_TRUE(topics.addVerse("Hope", ref(19, 23, 1)));
        ASSERT_TRUE(topics.addVerse("Hope", ref(2, 2, 2)));
        ASSERT_TRUE(topics.deleteVerse("Hope", ref(2, 2, 2)));
    }
    Disk snapshot(const std::string& dir) {
        Disk disk;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            disk.files[entry.path().filename().string()] = readFile(entry.path().string());
        }
        return disk;
    }
    // The store on this disk, reopened: its model and record file, or "" when
    // it cannot be opened.
    std::pair<std::string, std::string> reopen(const Disk& disk) {
        TempDir crashed;
        for (const auto& [name, bytes] : disk.files) {
            writeFile(crashed.file(name), bytes);
        }
        setenv("VELUMI", crashed.path().c_str(), 1);
        std::pair<std::string, std::string> seen;
        {
            UserTopics topics;
            if (topics.open("velumi.unx")) {
                seen = {modelOf(topics), readFile(crashed.file("velumi.UTL"))};
            } else {
                seen = {"cannot open: " + topics.lastError(), ""};
            }
        }
        setenv("VELUMI", dir_.path().c_str(), 1);
        return seen;
    }

    TempDir dir_;
};

TEST_F(UserTopicsPowerTest, APowerLossAtEverySyncPointLeavesTheStateBeforeOrAfter) {
    const Change changes[] = {
        {"addTopic", [](UserTopics& t) { return t.addTopic("Mercy"); }},
        {"renameTopic", [](UserTopics& t) { return t.renameTopic("Hope", "Faith"); }},
        {"deleteTopic", [](UserTopics& t) { return t.deleteTopic("Grace"); }},
        {"addVerse appended", [](UserTopics& t) { return t.addVerse("Love", ref(1, 2, 3)); }},
        {"addVerse reusing a node",
         [](UserTopics& t) { return t.addVerse("Grace", ref(1, 2, 3)); }},
        {"deleteVerse", [](UserTopics& t) { return t.deleteVerse("Grace", ref(1, 1, 1)); }},
        {"addTopicAndVerse",
         [](UserTopics& t) { return t.addTopicAndVerse("Peace", ref(50, 4, 7)); }},
    };
    // The journal's file made for the change; kept from an earlier change of
    // the same program and written over; made and removed by every change, as
    // in a directory that others may write too.
    enum class Journal { MadeNew, Kept, InASharedDirectory };
    const std::pair<Journal, const char*> ways[] = {
        {Journal::MadeNew, "journal made new"},
        {Journal::Kept, "journal kept from an earlier change"},
        {Journal::InASharedDirectory, "in a directory others may write"}};
    int withUndoBroken = 0;
    for (const auto& [way, wayName] : ways) {
        for (const Change& change : changes) {
            SCOPED_TRACE(wayName);
            SCOPED_TRACE(change.name);
            for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
                std::filesystem::remove(entry.path());
            }
            std::filesystem::permissions(dir_.path(), way == Journal::InASharedDirectory
                                                          ? std::filesystem::perms::owner_all |
                                                                std::filesystem::perms::group_all
                                                          : std::filesystem::perms::owner_all);
            makeStore();
            std::string before, after;
            Disk start;
            {
                UserTopics topics;
                ASSERT_TRUE(topics.open("velumi.unx"));
                if (way == Journal::Kept) {
                    ASSERT_TRUE(topics.addTopic("Spare"));
                    ASSERT_TRUE(storetest::fileSize(dir_.path() + "/velumi.UTJ") > 0);
                }
                start = snapshot(dir_.path());
                before = modelOf(topics);
                recorded.clear();
                topics_io::setObserver(record);
                ASSERT_TRUE(change.run(topics)) << topics.lastError();
                topics_io::setObserver(nullptr);
                after = modelOf(topics);
            }
            ASSERT_NE(before, after);
            const std::string beforeRecord = start.files.at("velumi.UTL");
            const std::string afterRecord = readFile(dir_.path() + "/velumi.UTL");
            const std::vector<topics_io::Event> log = recorded;

            // The model replays the change whole when nothing is lost.
            const Disk whole = crashAt(start, log, log.size(), [](std::size_t) { return true; });
            EXPECT_EQ(whole.files.at("velumi.UTL"), afterRecord);

            int syncPoints = 0, sawBefore = 0, sawAfter = 0;
            std::map<std::string, std::string> tried;  // disk -> what it reopens as
            for (std::size_t at = 0; at <= log.size(); ++at) {
                if (at < log.size() && log[at].kind != Kind::Sync &&
                    log[at].kind != Kind::SyncDirectory) {
                    continue;
                }
                ++syncPoints;
                // Which of the events before `at` a power loss may lose: none, all,
                // each one alone, or all but each one.
                std::vector<std::size_t> pending;
                for (std::size_t i = 0; i < at; ++i) {
                    if (isContent(log[i]) || isEntry(log[i])) {
                        pending.push_back(i);
                    }
                }
                std::vector<std::function<bool(std::size_t)>> losses = {
                    [](std::size_t) { return true; }, [](std::size_t) { return false; }};
                for (std::size_t p : pending) {
                    losses.push_back([p](std::size_t i) { return i != p; });
                    losses.push_back([p](std::size_t i) { return i == p; });
                }
                for (const auto& keep : losses) {
                    const Disk disk = crashAt(start, log, at, keep);
                    std::string key;
                    for (const auto& [name, bytes] : disk.files) {
                        key += name + '\n' + std::to_string(bytes.size()) + '\n' + bytes;
                    }
                    const auto seen = tried.find(key);
                    if (seen != tried.end()) {
                        // A disk already tried; once the change has returned,
                        // it must stay made whatever is lost.
                        if (at == log.size()) {
                            EXPECT_EQ(seen->second, after)
                                << "a power loss after the change returned";
                        }
                        continue;
                    }
                    const auto [model, record] = reopen(disk);
                    tried[key] = model;
                    if (at == log.size()) {
                        EXPECT_EQ(model, after) << "a power loss after the change returned";
                    }
                    if (model == before) {
                        ++sawBefore;
                        EXPECT_EQ(record, beforeRecord) << "sync point at event " << at;
                    } else {
                        ++sawAfter;
                        EXPECT_EQ(model, after) << "sync point at event " << at;
                        EXPECT_EQ(record, afterRecord) << "sync point at event " << at;
                    }
                    // The same disk with the journal's undo left out: the journal
                    // removed before the store sees it.
                    if (!disk.files.count("velumi.UTJ")) {
                        continue;
                    }
                    Disk noUndo = disk;
                    noUndo.files.erase("velumi.UTJ");
                    const auto [bare, bareRecord] = reopen(noUndo);
                    if (!(bare == before && bareRecord == beforeRecord) &&
                        !(bare == after && bareRecord == afterRecord)) {
                        ++withUndoBroken;
                    }
                }
            }
            EXPECT_GE(syncPoints, 3);  // the journal's, the record file's, the end
            EXPECT_GT(sawBefore, 0);
            EXPECT_GT(sawAfter, 0);
            std::printf(
                "[   INFO   ] %s, %s: %zu events, %d sync points, %zu disks: %d before, %d after\n",
                change.name, wayName, log.size(), syncPoints, tried.size(), sawBefore, sawAfter);
        }
    }
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    // The test can tell: without the undo, power losses leave broken stores.
    EXPECT_GT(withUndoBroken, 0);
    std::printf("[   INFO   ] without the journal's undo: %d crash states in neither state\n",
                withUndoBroken);
}

}  // namespace
