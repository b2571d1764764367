// Feeds arbitrary bytes to the user topics as their record file, next to a
// fixed index whose topics point at records inside, at the end of and beyond
// usual files, and, when the first byte asks for it, a rollback journal left
// by a change that was cut off (built whole from the input, or the input's raw
// bytes). Every operation must return without hanging or crashing, a change
// that reports failure must leave the record file as it was, and the file may
// grow by the appended records only.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/keyed_file.h"
#include "store/user_topics.h"
#include "store/user_topics_journal.h"

namespace {

std::string& topicsDir() {
    static std::string dir;
    return dir;
}

std::string readAll(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.append(buffer, n);
        }
        std::fclose(f);
    }
    return bytes;
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string path(const char* extension) {
    return UserTopics::makePath("velumi.unx", extension);
}

// The index, made once: the empty entry of a fresh pair and four topics.
const std::string& pristineIndex() {
    static std::string bytes;
    if (bytes.empty()) {
        // TMPDIR=/dev/shm keeps the many syncs of each run off the disk.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velumi-fuzz-XXXXXX";
        topicsDir() = mkdtemp(pattern.data());
        setenv("VELUMI", topicsDir().c_str(), 1);
        kfInit();
        UserTopics::setLockWait(0);
        kfCreate(path(".UTX"), 30);
        KfHandle h = KfClosed;
        kfOpen(h, path(".UTX"), KfReadWrite);
        kfInsert(h, "", 0);
        kfInsert(h, "Alpha", 1024);
        kfInsert(h, "Beta", 1032);
        kfInsert(h, "Gamma", 1100);
        kfInsert(h, "Delta", 70000);
        kfClose(h);
        bytes = readAll(path(".UTX"));
    }
    return bytes;
}

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint32_t take(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n && at_ < size_; ++i) {
            v |= static_cast<std::uint32_t>(data_[at_++]) << (8 * i);
        }
        return v;
    }
    std::string bytes(std::size_t n) {
        n = std::min(n, size_ - at_);
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }
    std::string rest() { return bytes(size_ - at_); }
    bool empty() const { return at_ >= size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A journal whose fields come from the input, so that the undoing runs.
std::string journalFrom(Input& in) {
    topics_journal::Journal j;
    j.recordSize = in.take(2) + 1000;
    std::uint32_t regions = in.take(1) % 4;
    for (std::uint32_t i = 0; i < regions; ++i) {
        topics_journal::Region r;
        r.offset = in.take(2);
        r.bytes = in.bytes(in.take(1) % 32);
        j.regions.push_back(r);
    }
    if (in.take(1) & 1) {
        j.keys.push_back({"Alpha", false, 0});
        j.keys.push_back({"Zeta", true, in.take(4)});
    }
    return topics_journal::encode(j);
}

void fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "%s: %s\n", what, name.c_str());
    std::abort();
}

// A change that fails must leave the record file as it was.
template <typename Change>
void change(const char* name, Change&& run) {
    std::string before = readAll(path(".UTL"));
    if (!run() && readAll(path(".UTL")) != before) {
        fail("a failed change altered the record file", name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& index = pristineIndex();
    Input in(data, size);
    unsigned mode = in.take(1);
    std::remove(path(".UTJ").c_str());
    std::remove((path(".UTX") + "-journal").c_str());
    writeAll(path(".UTX"), index);
    if (mode & 1) {
        writeAll(path(".UTJ"), journalFrom(in));
    } else if (mode & 2) {
        writeAll(path(".UTJ"), in.bytes(in.take(1)));
    }
    std::string record = in.rest();
    writeAll(path(".UTL"), record);
    long limit = static_cast<long>(std::max<std::size_t>(record.size(), 1100)) + 64;

    UserTopics topics;
    if (!topics.open("velumi.unx")) {
        return 0;
    }
    StringList names;
    topics.listTopics(names);
    RefList refs;
    for (const char* name : {"alpha", "Beta", "gamma", "delta", "", "Zeta"}) {
        topics.getVerses(name, refs);
    }
    change("addVerse", [&] { return topics.addVerse("Alpha", Reference{1, 1, 1}); });
    change("deleteVerse", [&] { return topics.deleteVerse("Beta", Reference{43, 3, 16}); });
    change("addTopic", [&] { return topics.addTopic("Zeta"); });
    change("addVerse new", [&] { return topics.addVerse("Zeta", Reference{2, 2, 2}); });
    change("renameTopic", [&] { return topics.renameTopic("Gamma", "Omega"); });
    change("deleteTopic", [&] { return topics.deleteTopic("Beta"); });
    change("addTopicAndVerse", [&] { return topics.addTopicAndVerse("Eta", Reference{3, 3, 3}); });
    topics.getVerses("Alpha", refs);
    topics.close();

    if (static_cast<long>(readAll(path(".UTL")).size()) > limit) {
        fail("the record file grew more than its appended records", std::to_string(size));
    }
    if (std::FILE* f = std::fopen(path(".UTJ").c_str(), "rb")) {
        std::fclose(f);
        fail("a journal is left after the changes", std::to_string(size));
    }
    return 0;
}
