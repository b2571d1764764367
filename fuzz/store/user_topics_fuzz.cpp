// Feeds arbitrary bytes to the user topics as their record file, next to a
// fixed index whose topics point at records inside the usual files (and, when
// the first byte asks for it, one past any of them), and, when the first byte
// asks for it, a rollback journal left by a change that was cut off (built
// whole from the input, or the input's raw bytes). Every operation must return
// without hanging or crashing. The store is compared with a model of what the
// user sees (every topic with its verses): a change that reports failure
// leaves the record file and the model as they were; one that reports success
// changes the model exactly as the change says and nothing else, and the store
// reopened shows the same. The file grows by the appended records only.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "common/keyed_file.h"
#include "store/user_topics.h"
#include "store/user_topics_journal.h"

namespace {

std::string& topicsDir() {
    static std::string dir;
    return dir;
}

void removeTopicsDir() {
    std::error_code ignored;
    std::filesystem::remove_all(topicsDir(), ignored);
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
    if (!f) {
        // Not the store's doing: the scratch directory went (a cleaner of the
        // temporary directory) or the disk is full.
        std::perror(path.c_str());
        std::filesystem::create_directories(topicsDir());
        f = std::fopen(path.c_str(), "wb");
        if (!f) {
            std::abort();
        }
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string path(const char* extension) {
    return UserTopics::makePath("velumi.unx", extension);
}

// The two indexes, made once: the empty entry of a fresh pair and the topics
// Alpha (1024), Beta (1032) and Gamma (1100), and the same with Delta at 70000,
// past the end of any input.
struct Indexes {
    std::string plain;
    std::string withDelta;
};

const Indexes& pristineIndexes() {
    static Indexes indexes;
    if (indexes.plain.empty()) {
        // TMPDIR=/dev/shm keeps the many syncs of each run off the disk.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velumi-topics-fuzz-XXXXXX";
        topicsDir() = mkdtemp(pattern.data());
        std::atexit(removeTopicsDir);
        setenv("VELUMI", topicsDir().c_str(), 1);
        kfInit();
        UserTopics::setLockWait(0);
        for (bool delta : {false, true}) {
            std::remove(path(".UTX").c_str());
            kfCreate(path(".UTX"), 30);
            KfHandle h = KfClosed;
            kfOpen(h, path(".UTX"), KfReadWrite);
            kfInsert(h, "", 0);
            kfInsert(h, "Alpha", 1024);
            kfInsert(h, "Beta", 1032);
            kfInsert(h, "Gamma", 1100);
            if (delta) {
                kfInsert(h, "Delta", 70000);
            }
            kfClose(h);
            (delta ? indexes.withDelta : indexes.plain) = readAll(path(".UTX"));
        }
    }
    return indexes;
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

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A journal whose fields come from the input, so that the undoing runs.
std::string journalFrom(Input& in) {
    topics_journal::Journal j;
    j.version = (in.take(1) & 1) ? 1 : 2;
    j.recordSize = in.take(2) + 1000;
    j.sizeAfter = j.recordSize + in.take(1);
    std::uint32_t regions = in.take(1) % 4;
    for (std::uint32_t i = 0; i < regions; ++i) {
        topics_journal::Region r;
        r.offset = in.take(2);
        r.bytes = in.bytes(in.take(1) % 32);
        r.after = r.bytes + in.bytes(in.take(1) % 8);
        for (char& c : r.after) {
            c = static_cast<char>(c ^ static_cast<char>(in.take(1) & 1));
        }
        j.regions.push_back(r);
    }
    if (in.take(1) & 1) {
        j.keys.push_back({"Alpha", false, 0, true, 1024});
        j.keys.push_back({"Zeta", true, in.take(4), false, 0});
    }
    return topics_journal::encode(j);
}

[[noreturn]] void fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "%s: %s\n", what, name.c_str());
    std::abort();
}

// What the user sees: every topic listed, with its verses ("!" when they
// cannot be read).
using Model = std::map<std::string, std::string>;

std::string shown(RefList refs) {
    std::sort(refs.begin(), refs.end());
    std::string text;
    for (Reference r : refs) {
        text += std::to_string(r.book) + "." + std::to_string(r.chapter) + "." +
                std::to_string(r.verse) + " ";
    }
    return text;
}

Model modelOf(UserTopics& topics) {
    Model model;
    StringList names;
    if (!topics.listTopics(names)) {
        model["(no list)"] = topics.lastError();
        return model;
    }
    for (const std::string& name : names) {
        RefList refs;
        model[name] = topics.getVerses(name, refs) ? shown(refs) : "!";
    }
    return model;
}

std::string verseText(Reference r) {
    return std::to_string(r.book) + "." + std::to_string(r.chapter) + "." +
           std::to_string(r.verse) + " ";
}

// The verses of a topic as the model holds them, with ref added or one taken away.
std::string withVerse(const std::string& verses, Reference r) {
    RefList refs;
    std::size_t at = 0;
    while (at < verses.size()) {
        unsigned b = 0, c = 0, v = 0;
        std::sscanf(verses.c_str() + at, "%u.%u.%u", &b, &c, &v);
        refs.push_back(Reference{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c),
                                 static_cast<std::uint8_t>(v)});
        at = verses.find(' ', at) + 1;
    }
    refs.push_back(r);
    return shown(refs);
}

std::string withoutVerse(const std::string& verses, Reference r) {
    std::string text = verses;
    const std::string one = verseText(r);
    for (std::size_t at = 0; at < text.size(); at = text.find(' ', at) + 1) {
        if (text.compare(at, one.size(), one) == 0) {
            text.erase(at, one.size());
            break;
        }
    }
    return text;
}

std::string describe(const Model& m) {
    std::string text;
    for (const auto& [name, verses] : m) {
        text += name + ": " + verses + "; ";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Indexes& indexes = pristineIndexes();
    Input in(data, size);
    unsigned mode = in.take(1);
    std::remove(path(".UTJ").c_str());
    std::remove((path(".UTX") + "-journal").c_str());
    writeAll(path(".UTX"), (mode & 4) ? indexes.withDelta : indexes.plain);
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
    Model model = modelOf(topics);

    // Each change with what it does to the model when it reports success.
    struct Change {
        const char* name;
        std::function<bool()> run;
        std::function<void(Model&)> effect;
    };
    const Reference a{1, 1, 1}, b{43, 3, 16}, z{2, 2, 2}, e{3, 3, 3};
    const Change changes[] = {
        {"addVerse", [&] { return topics.addVerse("Alpha", a); },
         [&](Model& m) { m["Alpha"] = withVerse(m["Alpha"], a); }},
        {"deleteVerse", [&] { return topics.deleteVerse("Beta", b); },
         [&](Model& m) {
             if (topics.verseWasHeld()) {
                 m["Beta"] = withoutVerse(m["Beta"], b);
             }
         }},
        {"addTopic", [&] { return topics.addTopic("Zeta"); }, [&](Model& m) { m["Zeta"]; }},
        {"addVerse new", [&] { return topics.addVerse("Zeta", z); },
         [&](Model& m) { m["Zeta"] = withVerse(m["Zeta"], z); }},
        {"addVerse again", [&] { return topics.addVerse("Zeta", z); }, [](Model&) {}},
        {"renameTopic", [&] { return topics.renameTopic("Gamma", "Omega"); },
         [&](Model& m) {
             m["Omega"] = m["Gamma"];
             m.erase("Gamma");
         }},
        {"deleteTopic", [&] { return topics.deleteTopic("Beta"); },
         [&](Model& m) { m.erase("Beta"); }},
        {"addTopicAndVerse", [&] { return topics.addTopicAndVerse("Eta", e); },
         [&](Model& m) { m["Eta"] = withVerse(m["Eta"], e); }},
        {"deleteVerse new", [&] { return topics.deleteVerse("Zeta", z); },
         [&](Model& m) {
             if (topics.verseWasHeld()) {
                 m["Zeta"] = withoutVerse(m["Zeta"], z);
             }
         }},
    };
    for (const Change& change : changes) {
        const std::string before = readAll(path(".UTL"));
        const bool done = change.run();
        Model expected = model;
        if (done) {
            change.effect(expected);
        } else if (readAll(path(".UTL")) != before) {
            fail("a failed change altered the record file", change.name);
        }
        model = modelOf(topics);
        if (model != expected) {
            fail(done ? "a change did other than it says" : "a failed change altered the topics",
                 std::string(change.name) + "\n  expected " + describe(expected) + "\n  found    " +
                     describe(model));
        }
    }
    topics.close();

    if (static_cast<long>(readAll(path(".UTL")).size()) > limit) {
        fail("the record file grew more than its appended records", std::to_string(size));
    }
    if (std::FILE* f = std::fopen(path(".UTJ").c_str(), "rb")) {
        std::fclose(f);
        fail("a journal is left after the changes", std::to_string(size));
    }
    UserTopics reopened;
    if (!reopened.open("velumi.unx") || modelOf(reopened) != model) {
        fail("the topics reopened differ from what the changes left", reopened.lastError());
    }
    return 0;
}
