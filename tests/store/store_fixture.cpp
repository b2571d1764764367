/*
 * Gives the store tests a small, known data set on disk and helpers to look at the files
 * afterwards. SetUp makes two scratch directories, points the process at them through
 * setProgramPath and VELUMI, and then hands the sample versions, topics and dictionary to the data
 * writer. The program path and the environment belong to the whole process, so they are set before
 * a test opens a store. Tests expect exact verses and counts from the sample texts, so a changed
 * text here changes results there.
 */
#include "tests/store/store_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/messages.h"
#include "common/program_path.h"
#include "store/bible.h"
#include "store/user_topics_journal.h"

namespace storetest {

namespace fs = std::filesystem;

Reference ref(int book, int chapter, int verse) {
    // Each number is cut to 8 bits, so a value above 255 wraps, for example 256 to 0.
    return Reference{static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(chapter),
                     static_cast<std::uint8_t>(verse)};
}

// A file that cannot be opened reads as an empty string, the same as an empty file; fileSize tells
// the two apart.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes as given, and truncation drops what a longer old file held past
    // the new end. The stream closes on return, so a read right after sees the whole content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

long fileSize(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    // A missing file comes back as -1 instead of an exception, which lets a test see that a
    // journal is gone.
    return ec ? -1 : static_cast<long>(n);
}

bool journalHoldsChange(const std::string& path) {
    const std::string bytes = readFile(path);
    // The length is tested first so that isMarked gets at least MarkSize bytes; a missing file
    // reads as empty and counts as holding no change.
    return bytes.size() >= topics_journal::MarkSize && topics_journal::isMarked(bytes.data());
}

// Verses 1..n of a chapter with the given texts at their numbers; the others
// are left out (their lines hold the number alone).
static datawriter::Chapter chapter(int book, int number,
                                   std::vector<std::pair<int, std::string>> verses) {
    datawriter::Chapter c;
    c.book = book;
    c.chapter = number;
    for (auto& [n, text] : verses) {
        // Verse n lives at index n - 1, and the list only grows: John 3 given with verses 1 and 16
        // ends with 16 entries, 2 to 15 of them empty. Verse numbers have to start at 1, since 0
        // would index before the first entry.
        if (static_cast<int>(c.verses.size()) < n) {
            c.verses.resize(n);
        }
        c.verses[n - 1] = text;
    }
    return c;
}

// Searches in the tests count on these words: "in the beginning" stands in Genesis 1:1, John 1:1
// and 1:2, and "light" in Genesis 1:3 alone.
datawriter::Version tinyBible() {
    datawriter::Version v;
    v.name = "tiny";
    v.displayName = "Tiny Authorized Version";
    v.bookNames = datawriter::standardBookNames();
    v.chapters = {
        chapter(1, 1,
                {{1, "In the beginning God created the heaven and the earth."},
                 {2,
                  "And the earth was without form, and void; and darkness was upon the face "
                  "of the deep."},
                 {3, "And God said, Let there be light: and there was light."},
                 {4, "And God divided the waters which were above the firmament."}}),
        chapter(1, 2,
                {{1, "Thus the heavens and the earth were finished, and all the host of them."},
                 {2, "And on the seventh day God ended his work which he had made."}}),
        chapter(19, 23,
                {{1, "The LORD is my shepherd; I shall not want."},
                 {2,
                  "He maketh me to lie down in green pastures: he leadeth me beside the still "
                  "waters."}}),
        chapter(43, 1,
                {{1,
                  "In the beginning was the Word, and the Word was with God, and the Word was "
                  "God."},
                 {2, "The same was in the beginning with God."}}),
        chapter(43, 3,
                {{1, "There was a man of the Pharisees, named Nicodemus, a ruler of the Jews."},
                 {16,
                  "For God so loved the world, that he gave his only begotten Son, that "
                  "whosoever believeth in him should not perish, but have everlasting "
                  "life."}}),
        chapter(46, 13,
                {{13,
                  "And now abideth faith, hope, charity, these three; but the greatest of "
                  "these is charity."}}),
        chapter(62, 4,
                {{7,
                  "Beloved, let us love one another: for love is of God; and every one that "
                  "loveth is born of God, and knoweth God."},
                 {8, "He that loveth not knoweth not God; for God is love."}}),
        chapter(66, 1,
                {{10,
                  "I was in the Spirit on the Lord's day, and heard behind me a great "
                  "voice."}}),
        chapter(66, 22,
                {{13, "I am Alpha and Omega, the beginning and the end, the first and the last."},
                 {21, "The grace of our Lord Jesus Christ be with you all. Amen."}}),
    };
    return v;
}

datawriter::Version manyCandidates() {
    datawriter::Version many = tinyBible();
    many.name = "many";
    many.chapters.clear();
    for (int c = 1; c <= 4; ++c) {
        datawriter::Chapter ch;
        ch.book = 1;
        ch.chapter = c;
        for (int v = 1; v <= 130; ++v) {
            // Both texts hold love and one, so all 4 x 130 = 520 verses are candidates, but only
            // the odd ones have the words in order: 65 a chapter, 260 in all.
            ch.verses.push_back(v % 2 ? "Love one another." : "One may love.");
        }
        many.chapters.push_back(ch);
    }
    return many;
}

datawriter::Version newTestament() {
    datawriter::Version v;
    v.name = "nt";
    v.displayName = "Tiny New Testament";
    v.bookNames = datawriter::standardBookNames();
    v.chapters = {
        chapter(40, 1,
                {{1,
                  "The book of the generation of Jesus Christ, the son of David, the son of "
                  "Abraham."}}),
        chapter(43, 3, {{16, "For God so loved the world, that he gave his only begotten Son."}}),
        chapter(66, 22, {{21, "The grace of our Lord Jesus Christ be with you all. Amen."}}),
    };
    return v;
}

datawriter::Version commentary() {
    datawriter::Version v;
    v.name = "comm";
    v.displayName = "Tiny Commentary";
    v.bookNames = datawriter::standardBookNames();
    v.commentary = true;
    datawriter::Chapter c;
    c.book = 1;
    c.chapter = 1;
    c.freeText =
        "The first verse of the Bible gives a satisfying account of the origin of the "
        "earth and the heavens.";
    v.chapters = {c};
    return v;
}

// Grace names John 1:14, for which tiny has no text, since its John 1 stops at verse 2. The order
// of Love's verses is the order the session tests expect back.
std::vector<datawriter::Topic> fixtureTopics() {
    return {
        {"Grace", {ref(43, 1, 14), ref(66, 22, 21)}},
        {"Love", {ref(43, 3, 16), ref(62, 4, 7), ref(62, 4, 8)}},
        {"Creation", {ref(1, 1, 1)}},
    };
}

std::vector<datawriter::DictionaryEntry> fixtureDictionary() {
    return {
        {"Abraham",
         "father of a multitude, the son of Terah.\nHe was born in Ur of the "
         "Chaldees."},
        {"Abram", "exalted father, the original name of Abraham."},
        {"Temple, Solomon's", "the house of the Lord on Mount Moriah."},
    };
}

void StoreTest::writeVersion(const datawriter::Version& version) {
    std::string error;
    // The namespace is spelled out because the plain name would find this member function first. A
    // failure is recorded without ending the test, so SetUp goes on.
    if (!datawriter::writeVersion(programDir_, version, nullptr, &error)) {
        ADD_FAILURE() << "cannot write the version " << version.name << ": " << error;
    }
}

void StoreTest::SetUp() {
    // Death tests run in a fresh process: a forked child's exit would run the
    // parent's clean-up of shared scratch space.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    programDir_ = root_.path() + "/program";
    topicsDir_ = root_.path() + "/topics";
    fs::create_directories(programDir_);
    fs::create_directories(topicsDir_);
    setProgramPath(programDir_ + "/velumi");
    // The 1 replaces a VELUMI already set in the environment, so the tests do not depend on it.
    setenv("VELUMI", topicsDir_.c_str(), 1);

    writeVersion(tinyBible());
    writeVersion(newTestament());
    writeVersion(commentary());
    std::string error;
    if (!datawriter::writeTopics(programDir_, fixtureTopics(), nullptr, &error) ||
        !datawriter::writeDictionary(programDir_, fixtureDictionary(), nullptr, &error)) {
        ADD_FAILURE() << "cannot write the fixture data set: " << error;
    }
    // The common words of the fixture, as a full Bible's index leaves them out.
    writeFile(dataPath("tiny.msk"), "THE\nIN\nAND\n");

    messages_.echoToStderr();
}

void StoreTest::TearDown() {
    // The environment outlives the fixture; left set, the variable would still name this test's
    // scratch directory.
    unsetenv("VELUMI");
}

}  // namespace storetest
