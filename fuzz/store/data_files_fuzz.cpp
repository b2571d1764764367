// One file of a small data set replaced by the input, then the store's
// look-ups over it. The first byte chooses the file, the rest makes it (see
// damagedFile). Whatever the bytes, every
// look-up ends: a chapter, verse or entry that the sound data set holds is
// either read (a text that holds its verses) or reported as damaged in a
// message that names a file, never read as empty text or a missing verse; the
// program's fatal stops end the look-ups of that input, and nothing else does.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/keyed_file.h"
#include "common/messages.h"
#include "common/program_path.h"
#include "fuzz/fuzz_scratch.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "store/damaged_files.h"
#include "tools/data_writer.h"

namespace {

struct Stopped {};  // a fatal message or failed check ended the program

const char* const Files[] = {"kjv.ref",    "kjv.vnx",    "kjv.wnx",     "kjv.wlc",
                             "kjv.bnm",    "kjv.nam",    "kjv.msk",     "velumi.tnm",
                             "velumi.tnx", "velumi.tlc", "eastons.dic", "eastons.dnx"};
constexpr std::size_t FileCount = sizeof Files / sizeof Files[0];

std::string readFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.append(buffer, n);
        }
        std::fclose(f);
    }
    return bytes;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::abort();
    }
}

const std::vector<Reference> Chapters = {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {2, 1, 0}, {2, 2, 0}};

// The sound data set, written once; the originals of its files.
struct DataSet {
    std::string dir;
    std::vector<std::string> originals;
    DataSet() {
        dir = fuzzScratchDir("data");
        datawriter::Version kjv{
            "kjv",
            "Authorized Version",
            datawriter::standardBookNames(),
            {
                {1,
                 1,
                 {"In the beginning God created the heaven and the earth.",
                  "And the earth was without form, and void.",
                  "And God said, Let there be light: and there was light.", "",
                  "And the evening and the morning."},
                 ""},
                {1,
                 2,
                 {"Thus the heavens and the earth were finished.", "And on the seventh day."},
                 ""},
                {1, 3, {"Now the serpent was more subtil."}, ""},
                {2, 1, {"Now these are the names.", "Reuben, Simeon, Levi, and Judah."}, ""},
                {2, 2, {"And there went a man of the house of Levi.", "And the woman."}, ""},
            },
            false};
        std::string error;
        if (!datawriter::writeVersion(dir, kjv, nullptr, &error) ||
            !datawriter::writeTopics(
                dir, {{"Light", {{1, 1, 3}, {1, 1, 4}}}, {"Levi", {{2, 2, 1}}}}, nullptr, &error) ||
            !datawriter::writeDictionary(dir, {{"Abraham", "Father of many."}, {"Levi", "Joined."}},
                                         nullptr, &error)) {
            std::fprintf(stderr, "cannot write the data set: %s\n", error.c_str());
            std::abort();
        }
        for (const char* name : Files) {
            originals.push_back(readFile(dir + "/" + name));
        }
        // The user's topics, which every version opens, in a directory of their own.
        ::mkdir((dir + "/topics").c_str(), 0700);
        ::setenv("VELUMI", (dir + "/topics").c_str(), 1);
        // Seeds for a corpus: each file as it is, chosen by its first byte.
        if (const char* seeds = std::getenv("VELUMI_FUZZ_SEEDS")) {
            for (std::size_t i = 0; i < FileCount; ++i) {
                std::string seed = std::string(1, static_cast<char>(i)) + "\x80" + originals[i];
                writeFile(std::string(seeds) + "/seed-" + Files[i],
                          reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
            }
        }
    }
};

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_data_files: %s\n", what);
        std::abort();
    }
}

void lookUps(const std::string& dir) {
    const unsigned long reportsAtStart = damagedFileReports();
    Bible bible("kjv", BibleOpening::Everything);
    if (!bible.openStatus().ok()) {
        return;  // reported as the program reports it; nothing else to look up
    }
    check(!bible.displayName().empty(), "the version has no name");
    std::string text;
    for (Reference chapter : Chapters) {
        beginDamageAction();
        if (chapter.book > bible.nBooks()) {
            continue;
        }
        const int verses = bible.verseCount(chapter);
        if (bible.getChapter(text, chapter)) {
            check(!text.empty() && text.size() < MaxChapterBytes, "a chapter read is empty");
        }
        for (int v = 1; v <= verses + 1 && v <= 255; ++v) {
            Reference verse{chapter.book, chapter.chapter, static_cast<std::uint8_t>(v)};
            bool found = bible.getVerse(text, verse);
            if (found) {
                check(text.rfind(bible.bookName(verse) + " ", 0) == 0,
                      "a verse read lacks its reference");
            }
        }
        Reference next;
        bible.nextChapter(next, chapter);
        bible.previousChapter(next, chapter);
    }
    RefList refs;
    for (const char* word : {"light", "LEVI", "th*", "*", "[a-z]?d"}) {
        beginDamageAction();
        bible.searchWords(refs, {word}, {}, false);
    }
    beginDamageAction();
    bible.searchPhrase(refs, "and the earth", false);
    const StringList& names = bible.topicNames();
    check(!names.empty() || damagedFileReports() != reportsAtStart, "no topics and no word");
    for (const char* topic : {"Light", "levi", "none"}) {
        beginDamageAction();
        bible.searchTopic(refs, topic, false);
    }
    Reference parsed;
    bible.parseReference(parsed, "Gen 1:3");
    BibleDictionary dictionary(dir + "/eastons");
    for (const char* word : {"Abraham", "levi", "Isaac", ""}) {
        beginDamageAction();
        dictionary.lookup(word);
    }
}

// The bytes that replace the chosen file. The second byte chooses how: with
// its top bit set the rest is the file itself; otherwise the file is the
// sound one with its bytes changed at places that the rest gives (three bytes
// each: an offset in the file, its low 16 bits, then the new byte), and with
// bit 6 set cut at the first such offset.
std::string damagedFile(const std::string& sound, const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return "";
    }
    if (data[0] & 0x80) {
        return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    std::string file = sound;
    bool cut = data[0] & 0x40;
    for (std::size_t at = 1; at + 3 <= size && !file.empty(); at += 3) {
        std::size_t offset = ((data[at] << 8) | data[at + 1]) % file.size();
        if (cut) {
            file.resize(offset);
            cut = false;
            continue;
        }
        file[offset] = static_cast<char>(data[at + 2]);
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DataSet set;
    if (size < 1) {
        return 0;
    }
    const std::size_t which = data[0] % FileCount;
    const std::string path = set.dir + "/" + Files[which];
    const std::string bytes = damagedFile(set.originals[which], data + 1, size - 1);
    writeFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    setProgramPath(set.dir + "/velumi");
    setMessageSink([](MessageOwner, const std::string&, int style, const std::string&) {
        return (style & 0x0F) == mb::YesNo ? mb::IdNo : mb::IdOk;
    });
    setBeforeExitHook([] { throw Stopped{}; });
    // The chapter and verse checks hold for a damaged text file as for a
    // sound one: a text read is whole, and one that is not is reported.
    try {
        lookUps(set.dir);
    } catch (const Stopped&) {
    }
    setBeforeExitHook(nullptr);
    setMessageSink(nullptr);
    writeFile(path, reinterpret_cast<const std::uint8_t*>(set.originals[which].data()),
              set.originals[which].size());
    return 0;
}
