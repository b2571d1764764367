// Feeds arbitrary bytes to the user topics as their record file, next to a
// fixed index whose topics point at records inside, at the end of and beyond
// usual files. Every operation must return without hanging, crashing or
// growing the file by more than one appended node.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/keyed_file.h"
#include "store/user_topics.h"

namespace {

std::string& topicsDir() {
    static std::string dir;
    return dir;
}

// The index: the empty entry of a fresh pair and four topics.
void makeIndex() {
    char pattern[] = "/tmp/velumi-fuzz-XXXXXX";
    topicsDir() = mkdtemp(pattern);
    setenv("VELUMI", topicsDir().c_str(), 1);
    kfInit(40, 256);
    std::string path = UserTopics::makePath("velumi.unx", ".UTX");
    kfCreate(path, 1091, "", 30);
    KfHandle h = KfClosed;
    kfOpen(h, path, KfReadWrite);
    kfInsert(h, "", 0);
    kfInsert(h, "Alpha", 1024);
    kfInsert(h, "Beta", 1032);
    kfInsert(h, "Gamma", 1100);
    kfInsert(h, "Delta", 70000);
    kfClose(h);
}

long sizeOf(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return -1;
    }
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (topicsDir().empty()) {
        makeIndex();
    }
    std::string utl = UserTopics::makePath("velumi.unx", ".UTL");
    std::FILE* f = std::fopen(utl.c_str(), "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    long before = static_cast<long>(size);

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
    // The changing operations walk the same chains and the free list.
    topics.addVerse("Alpha", Reference{1, 1, 1});
    topics.deleteVerse("Beta", Reference{43, 3, 16});
    topics.getVerses("Alpha", refs);
    topics.close();

    long limit = (before > 1024 ? before : 1024) + 7;
    if (sizeOf(utl) > limit) {
        std::fprintf(stderr, "record file grew from %ld to %ld bytes\n", before, sizeOf(utl));
        std::abort();
    }
    return 0;
}
