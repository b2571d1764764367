/*
 * Exercises an ordered store of byte-string keys with 32-bit values, kept in an SQLite file and
 * driven through the kf calls. Most tests build a file with makeFile, which closes it again, then
 * reopen it in the mode under test and check where finds and steps land. Results follow one
 * convention: 0 for success, a positive KfNotFound when no key is there, a negative number for an
 * error that also leaves a text. Larger tests compare the answers with a std::map, whose
 * std::string order is by unsigned bytes, just as the file's is. Others damage, cut or lock the
 * file and expect errors in place of wrong answers.
 */
#include "common/keyed_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <random>

#include "tests/support/temp_dir.h"

namespace {

// A keyed file in a temporary directory, filled with the given pairs and
// closed, ready to be opened by the test.
std::string makeFile(const TempDir& dir, const std::map<std::string, std::uint32_t>& pairs,
                     int keyLength = 30, const std::string& name = "index.kf") {
    // The checks here are EXPECT, not ASSERT, because ASSERT returns without a value and so does
    // not compile in a function that returns a string.
    std::string path = dir.file(name);
    EXPECT_EQ(kfCreate(path, keyLength), 0) << kfErrorText();
    KfHandle h;
    EXPECT_EQ(kfOpen(h, path, KfReadWrite), 0) << kfErrorText();
    for (const auto& [key, value] : pairs) {
        EXPECT_EQ(kfInsert(h, key, value), 0) << kfErrorText();
    }
    // Nothing was flushed before this, so the pairs reach the file through the close. A test that
    // opens the path relies on that.
    EXPECT_EQ(kfClose(h), 0);
    return path;
}

// What one find gave back. It stays an aggregate so that a table of cases can spell out the
// expected outcome as {result, key, value}.
struct Landing {
    int result;
    std::string key;
    std::uint32_t value;
};

// kfFind overwrites the key and value it is given, so the query is copied into the result first.
// The value starts at 99, which no pair in Topics has: a find that misses shows the query and 99
// unchanged.
Landing find(KfHandle h, const std::string& key, int mode) {
    Landing l{0, key, 99};
    l.result = kfFind(h, l.key, l.value, mode);
    return l;
}

class KeyedFileTest : public testing::Test {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a library that
    // did not start.
    void SetUp() override { ASSERT_EQ(kfInit(), 0); }
    // Closes just the handle that open() stored. Handles a test opens into its own variables are
    // the test's to close, and a test that closes handle_ itself must set it back to KfClosed. The
    // close comes before dir_ is destroyed, since members outlive TearDown.
    void TearDown() override {
        if (handle_ != KfClosed) {
            kfClose(handle_);
        }
    }
    // Keeps the handle in handle_ so that TearDown closes it. There is one slot: a second call in
    // the same test would overwrite the first handle and leave it open, which is why tests with
    // two files call kfOpen for the other one.
    KfHandle open(const std::string& path, int mode) {
        EXPECT_EQ(kfOpen(handle_, path, mode), 0) << kfErrorText();
        return handle_;
    }

    TempDir dir_;
    KfHandle handle_ = KfClosed;
};

// The empty string is a valid key and sorts first. The values all differ, so a value alone tells
// which entry was reached.
const std::map<std::string, std::uint32_t> Topics = {
    {"", 0}, {"ABBA", 8}, {"ABEL", 16}, {"GRACE", 24}, {"ZION", 32}};

TEST_F(KeyedFileTest, FindModesLandOnTheRightKey) {
    KfHandle h = open(makeFile(dir_, Topics), KfReadOnly);
    struct Case {
        std::string key;
        int mode;
        Landing expected;
    };
    // Mode 1 lands on the least key not below the query: "ABB" is absent, so it gives "ABBA". Mode
    // 11 lands on the greatest key strictly below: "ABBA" gives "" and not itself, and "" has
    // nothing below it, hence 203 with the query and the 99 untouched.
    const Case cases[] = {
        {"ABBA", 1, {0, "ABBA", 8}},
        {"ABB", 1, {0, "ABBA", 8}},
        {"ABBAS", KfFindAtLeast, {0, "ABEL", 16}},
        {"AB", KfFindAtLeast, {0, "ABBA", 8}},
        {"GRACE", KfFindAtLeast, {0, "GRACE", 24}},
        {"", KfFindAtLeast, {0, "", 0}},
        {"ZZ", 1, {203, "ZZ", 99}},
        {"ABBA", 11, {0, "", 0}},
        {"ABEL", 11, {0, "ABBA", 8}},
        {"ZZ", 11, {0, "ZION", 32}},
        {"", 11, {203, "", 99}},
        {"abba", 1, {203, "abba", 99}},  // bytes: 'a' > 'Z'
    };
    for (const Case& c : cases) {
        Landing l = find(h, c.key, c.mode);
        EXPECT_EQ(l.result, c.expected.result) << c.key << " mode " << c.mode;
        EXPECT_EQ(l.key, c.expected.key) << c.key << " mode " << c.mode;
        EXPECT_EQ(l.value, c.expected.value) << c.key << " mode " << c.mode;
    }
}

// Were bytes compared as signed chars, 0x80 and 0xFF would be negative and sort ahead of 0x01, and
// both finds here would land elsewhere.
TEST_F(KeyedFileTest, KeysOrderAsUnsignedBytes) {
    // Chapter keys: book, chapter, verse count.
    std::map<std::string, std::uint32_t> chapters = {{"\x01\x01\x1F", 0},
                                                     {"\x01\x02\x19", 100},
                                                     {"\x01\x80\x05", 200},
                                                     {"\x01\xFF\xFF", 300},
                                                     {"\x02\x01\x16", 400}};
    KfHandle h = open(makeFile(dir_, chapters), KfReadOnly);
    // No key equals this query. It is above every key that starts with 0x01 and below 02 01 16, so
    // the key under it is the last one of the first group, 01 FF FF.
    Landing lastOfBook1 = find(h, "\x02\x01\x01", KfFindBelow);
    EXPECT_EQ(lastOfBook1.key, "\x01\xFF\xFF");
    Landing chapter128 = find(h, "\x01\x80\x01", KfFindAtLeast);
    EXPECT_EQ(chapter128.key, "\x01\x80\x05");
    EXPECT_EQ(chapter128.value, 200u);
}

TEST_F(KeyedFileTest, WalksForwardAndBackPastBothEnds) {
    KfHandle h = open(makeFile(dir_, Topics), KfReadOnly);
    std::string key;
    std::uint32_t value = 0;
    ASSERT_EQ(kfFirst(h, key, value), 0);
    std::vector<std::string> forward{key};
    // Stops at the first nonzero result, so an error would end the walk as well; the comparison of
    // the whole list then shows the missing keys.
    while (kfNext(h, key, value) == 0) {
        forward.push_back(key);
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"", "ABBA", "ABEL", "GRACE", "ZION"}));
    EXPECT_EQ(key, "ZION");  // 203 leaves key and value alone
    EXPECT_EQ(value, 32u);
    EXPECT_EQ(kfNext(h, key, value), KfNotFound);
    // The place is now past the last key, not on it, and the repeated kfNext did not move it
    // further. One step back therefore gives ZION itself and not GRACE. The backward half checks
    // the same at the other end, where kfNext gives "".
    EXPECT_EQ(kfPrev(h, key, value), 0);
    EXPECT_EQ(key, "ZION");

    ASSERT_EQ(kfLast(h, key, value), 0);
    std::vector<std::string> backward{key};
    while (kfPrev(h, key, value) == 0) {
        backward.push_back(key);
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"ZION", "GRACE", "ABEL", "ABBA", ""}));
    EXPECT_EQ(kfPrev(h, key, value), KfNotFound);
    EXPECT_EQ(kfNext(h, key, value), 0);
    EXPECT_EQ(key, "");
}

// A file without keys is not an error: the results must be positive, not negative, and the key and
// value passed in must keep what they held.
TEST_F(KeyedFileTest, EmptyFileHasNoFirstOrLastKey) {
    KfHandle h = open(makeFile(dir_, {}), KfReadOnly);
    std::string key = "x";
    std::uint32_t value = 7;
    EXPECT_GT(kfFirst(h, key, value), 0);
    EXPECT_GT(kfLast(h, key, value), 0);
    EXPECT_GT(kfFind(h, key, value, 1), 0);
    EXPECT_EQ(kfNext(h, key, value), KfNotFound);
    EXPECT_EQ(kfPrev(h, key, value), KfNotFound);
    EXPECT_EQ(key, "x");
    EXPECT_EQ(value, 7u);
}

// With a key length of 5, "ABCDEFGH" is stored as "ABCDE". Queries are cut the same way: left
// whole, "ABCDEZZZ" would sort after "ABCDE" and the find would land on "XY".
TEST_F(KeyedFileTest, KeysAreCutAtTheKeyLengthAndAtANul) {
    std::string path = makeFile(dir_, {}, 5);
    KfHandle h = open(path, KfReadWrite);
    EXPECT_EQ(kfInsert(h, "ABCDEFGH", 1), 0);
    // The explicit length 4 puts the NUL and the Z inside the string; from the bare literal the
    // string would end at "XY" and the test would show nothing.
    EXPECT_EQ(kfInsert(h, std::string("XY\0Z", 4), 2), 0);
    Landing cut = find(h, "ABCDEZZZ", 1);
    EXPECT_EQ(cut.result, 0);
    EXPECT_EQ(cut.key, "ABCDE");
    // Had the key been stored whole, the find would land on it and return four bytes, which do not
    // equal "XY".
    EXPECT_EQ(find(h, "XY", 1).key, "XY");
    EXPECT_LT(kfInsert(h, "ABCDEXX", 3), 0);  // the same key once cut
}

TEST_F(KeyedFileTest, InsertAndDeletePairs) {
    KfHandle h = open(makeFile(dir_, Topics), KfReadWrite);
    // A key that is already there is refused, even with a new value; an insert does not replace.
    EXPECT_LT(kfInsert(h, "ABBA", 40), 0);
    EXPECT_NE(std::string(kfErrorText()), "");
    EXPECT_EQ(kfInsert(h, "FAITH", 40), 0);
    EXPECT_LT(kfDelete(h, "ABEL", 17), 0);  // the value must agree
    EXPECT_EQ(kfDelete(h, "ABEL", 16), 0);
    EXPECT_LT(kfDelete(h, "ABEL", 16), 0);
    EXPECT_EQ(kfFlush(h), 0);
    // Depends on both changes. With ABEL still there the find would give ABEL, and without the
    // inserted FAITH it would give GRACE.
    EXPECT_EQ(find(h, "ABEL", 1).key, "FAITH");
}

TEST_F(KeyedFileTest, ChangesAreInTheFileAfterFlush) {
    std::string path = makeFile(dir_, {{"", 0}});
    // The writer stays open during the first read, so the reader can see HOPE only because kfFlush
    // put it in the file.
    KfHandle writer = open(path, KfReadWrite | KfShared);
    ASSERT_EQ(kfInsert(writer, "HOPE", 8), 0);
    ASSERT_EQ(kfFlush(writer), 0);
    KfHandle reader;
    ASSERT_EQ(kfOpen(reader, path, KfReadOnly), 0);
    EXPECT_EQ(find(reader, "HOPE", 1).value, 8u);
    kfClose(reader);
    ASSERT_EQ(kfInsert(writer, "LOVE", 16), 0);
    ASSERT_GE(kfClose(writer), 0);  // closing writes what was not flushed
    // The handle is closed already; without this TearDown would close it a second time.
    handle_ = KfClosed;
    ASSERT_EQ(kfOpen(reader, path, KfReadOnly), 0);
    EXPECT_EQ(find(reader, "LOVE", 1).value, 16u);
    kfClose(reader);
}

TEST_F(KeyedFileTest, OpenModesAllReadTheSameFile) {
    std::string path = makeFile(dir_, Topics);
    // Each pass closes its handle before the next mode is tried, so no mode depends on a file
    // still held by another.
    for (int mode : {KfReadWrite, KfReadWrite | KfShared, KfReadOnly, KfReadOnly | KfShared}) {
        KfHandle h;
        ASSERT_EQ(kfOpen(h, path, mode), 0) << mode << kfErrorText();
        EXPECT_EQ(find(h, "GRACE", 1).value, 24u) << mode;
        EXPECT_GE(kfClose(h), 0);
    }
}

// The directory loses its write permission once the file exists, since creating it needs that
// permission. A read-only open that had to make a journal or another file beside it would then
// fail, unless the user may write regardless; the count of entries at the end covers that case
// too.
TEST_F(KeyedFileTest, ReadOnlyOpenRefusesChangesAndMakesNoSideFiles) {
    std::string path = makeFile(dir_, Topics);
    ::chmod(dir_.path().c_str(), 0555);
    KfHandle h = open(path, KfReadOnly);
    Landing l = find(h, "A", 1);
    std::string key;
    std::uint32_t value;
    // Reads on to the last key, so that whatever reading might create has had its chance before
    // the directory is counted.
    while (kfNext(h, key, value) == 0) {
    }
    EXPECT_EQ(l.key, "ABBA");
    EXPECT_LT(kfInsert(h, "NEW", 1), 0);
    // The pair exists and its value agrees, so the refusal can come only from the read-only mode.
    EXPECT_LT(kfDelete(h, "ABBA", 8), 0);
    auto entries = std::distance(std::filesystem::directory_iterator(dir_.path()),
                                 std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

// Steps in the two files are interleaved. If the handles shared one place, the step in a after
// kfFirst on b would not give "ABBA", nor the third step "ABEL".
TEST_F(KeyedFileTest, SeveralFilesKeepTheirOwnPlaces) {
    KfHandle a = open(makeFile(dir_, Topics, 30, "a.kf"), KfReadOnly);
    KfHandle b;
    ASSERT_EQ(kfOpen(b, makeFile(dir_, {{"X", 1}, {"Y", 2}}, 30, "b.kf"), KfReadOnly), 0);
    EXPECT_NE(a, b);
    std::string key;
    std::uint32_t value;
    kfFirst(a, key, value);
    kfFirst(b, key, value);
    ASSERT_EQ(kfNext(a, key, value), 0);
    EXPECT_EQ(key, "ABBA");
    ASSERT_EQ(kfNext(b, key, value), 0);
    EXPECT_EQ(key, "Y");
    ASSERT_EQ(kfNext(a, key, value), 0);
    EXPECT_EQ(key, "ABEL");
    EXPECT_GE(kfClose(b), 0);
    EXPECT_LT(kfNext(b, key, value), 0);  // a closed handle
}

// Lookup handles have their own open, find and close calls. Mode 1 works here as it does for
// kfFind: "GR" is absent and the next key up is GRACE.
TEST_F(KeyedFileTest, LookupOpensFindTheLeastKeyNotBelow) {
    std::string path = makeFile(dir_, Topics);
    KfHandle h;
    ASSERT_EQ(kfOpenLookup(h, path, KfReadOnly), 0);
    std::string key = "GR";
    std::uint32_t value = 0;
    EXPECT_EQ(kfLookup(h, key, value, 1), 0);
    EXPECT_EQ(key, "GRACE");
    EXPECT_EQ(value, 24u);
    EXPECT_GE(kfCloseLookup(h), 0);
}

// ---- files that cannot be used ----

std::string sqliteFileWithout(const TempDir& dir, const char* sql) {
    std::string path = dir.file("other.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

TEST_F(KeyedFileTest, MissingOrDamagedFilesGiveANegativeResultAndAText) {
    std::map<std::string, std::uint32_t> many;
    for (int i = 0; i < 3000; ++i) {
        many["KEY" + std::to_string(i)] = static_cast<std::uint32_t>(i);
    }
    std::string good = makeFile(dir_, many, 30, "good.kf");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The cases go from no file at all to one that starts correctly. The last keeps the 100 bytes
    // of the SQLite file header from a real file and none of the page content behind them.
    const std::pair<const char*, std::string> cases[] = {
        {"missing", dir_.file("missing.kf")},
        {"in a missing directory", dir_.file("none/kjv.vnx")},
        {"a directory", dir_.path()},
        {"text", dir_.write("text.kf", "This is not an index, only some text in a file.\n")},
        {"empty", dir_.write("empty.kf", "")},
        {"no kf tables", sqliteFileWithout(dir_, "CREATE TABLE t(x);")},
        {"header only", dir_.write("head.kf", bytes.substr(0, 100))},
    };
    // Both modes run over the same paths, so a read-write open must also fail on a missing file
    // and not create one.
    for (int mode : {KfReadOnly, KfReadWrite}) {
        for (const auto& [what, path] : cases) {
            // Starts as a value other than KfClosed, so the check below proves that a failed open
            // sets the handle itself.
            KfHandle h = 5;
            int result = kfOpen(h, path, mode);
            EXPECT_LT(result, 0) << what;
            EXPECT_EQ(h, KfClosed) << what;
            EXPECT_LT(kfStatus(), 0) << what;
            EXPECT_NE(std::string(kfErrorText()), "") << what;
        }
    }
    // Clearing the status also clears the text, so an old message cannot be taken for a new one.
    kfSetStatus(0);
    EXPECT_EQ(kfStatus(), 0);
    EXPECT_EQ(std::string(kfErrorText()), "");
}

TEST_F(KeyedFileTest, FileCutShortGivesErrorsNotACrash) {
    std::map<std::string, std::uint32_t> many;
    for (int i = 0; i < 5000; ++i) {
        // Spreads the numbers so that keys are not inserted in counting order of i: 1 gives 7919,
        // 2 gives 15838 - 10007 = 5831. As 10007 is prime and i stays below it, no two keys are
        // equal and the file holds 5000.
        many["WORD" + std::to_string(i * 7919 % 10007)] = static_cast<std::uint32_t>(i);
    }
    std::string path = makeFile(dir_, many);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    KfHandle h;
    // Either outcome is accepted: the open may notice the damage at once, or it may succeed and
    // leave the error to the walk below.
    if (kfOpen(h, path, KfReadOnly) < 0) {
        EXPECT_NE(std::string(kfErrorText()), "");
        return;
    }
    std::string key;
    std::uint32_t value;
    int result = kfFirst(h, key, value);
    int steps = 0;
    // The limit is twice the number of keys. It ends a walk that goes in circles, and result is
    // then still 0, which fails the check after the loop.
    while (result == 0 && steps < 10000) {
        result = kfNext(h, key, value);
        ++steps;
    }
    EXPECT_LT(result, 0);  // the walk meets the missing pages
    EXPECT_NE(std::string(kfErrorText()), "");
    kfClose(h);
}

// Covers handles that are closed or were not handed out, an unknown find mode on a good handle, an
// unknown open mode on a file that exists, and a key length of 0.
TEST_F(KeyedFileTest, BadHandlesAndModesAreRefused) {
    std::string key;
    std::uint32_t value;
    EXPECT_LT(kfFind(KfClosed, key, value, 1), 0);
    EXPECT_LT(kfNext(1234, key, value), 0);
    EXPECT_LT(kfClose(KfClosed), 0);
    KfHandle h = open(makeFile(dir_, Topics), KfReadOnly);
    EXPECT_LT(kfFind(h, key, value, 7), 0);
    KfHandle other;
    EXPECT_LT(kfOpen(other, dir_.file("index.kf"), 3), 0);
    EXPECT_LT(kfCreate(dir_.file("x.kf"), 0), 0);
}

// ---- against a model ----

// Walks a file with a random mix of calls and compares every answer with an
// ordered map; the read-write round mixes in inserts and deletes.
void compareWithModel(KfHandle h, std::map<std::string, std::uint32_t> model, bool writes) {
    // A fixed seed repeats the same sequence of calls, so a step number in a failure message leads
    // back to the same step.
    std::mt19937 random(42);
    // One to three letters from A to F give 6 + 36 + 216 = 258 possible keys. With so few, queries
    // often hit a stored key and inserts often meet a duplicate.
    auto randomKey = [&random] {
        std::string k;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
            k += static_cast<char>('A' + random() % 6);
        }
        return k;
    };
    // The model's place: an iterator, or end() past the last; before the first is "before".
    auto place = model.end();
    // While this is true it overrides place, which may still point at an earlier entry. All steps
    // below must test it first.
    bool before = true;
    for (int step = 0; step < 4000; ++step) {
        // Operations 0 to 5 only read; 6 and 7 change the file and are drawn only in the write
        // round.
        int op = static_cast<int>(random() % (writes ? 8 : 6));
        const std::string query = randomKey();
        std::string key = query;
        std::uint32_t value = 12345;
        int result = 0;
        int expected = 0;
        // The expected key and value start as what the call is given, so a step that finds nothing
        // also checks that both were left alone.
        std::string expectedKey = query;
        std::uint32_t expectedValue = value;
        auto landOn = [&](std::map<std::string, std::uint32_t>::iterator it) {
            place = it;
            before = false;
            expectedKey = it->first;
            expectedValue = it->second;
        };
        switch (op) {
            case 0:
            case 1: {  // find at least
                result = kfFind(h, key, value, KfFindAtLeast);
                auto it = model.lower_bound(query);
                // A find that fails at the top still moves the place: it is past the last key
                // afterwards, so a following kfPrev must give the last one.
                if (it == model.end()) {
                    expected = KfNotFound;
                    place = model.end();
                    before = false;
                } else {
                    landOn(it);
                }
                break;
            }
            case 2: {  // find below
                result = kfFind(h, key, value, KfFindBelow);
                auto it = model.lower_bound(query);
                // lower_bound gives the first key not less than the query, so the entry before it
                // is the greatest one strictly below. If that first key is the beginning, nothing
                // is below and the place goes before the first key.
                if (it == model.begin()) {
                    expected = KfNotFound;
                    before = true;
                } else {
                    landOn(std::prev(it));
                }
                break;
            }
            case 3:
            case 4: {  // next, twice as often
                result = kfNext(h, key, value);
                // From before the first key the step leads to the first; from past the last it
                // stays there. In an empty model begin() equals end(), so both come out as not
                // found.
                auto it =
                    before ? model.begin() : (place == model.end() ? place : std::next(place));
                if (it == model.end()) {
                    expected = KfNotFound;
                    place = model.end();
                    before = false;
                } else {
                    landOn(it);
                }
                break;
            }
            case 5: {
                result = kfPrev(h, key, value);
                // When the place is past the last key, std::prev gives the last entry. In an empty
                // model end() equals begin(), so this test catches it before std::prev could step
                // out of the map.
                if (before || place == model.begin()) {
                    expected = KfNotFound;
                    before = true;
                } else {
                    landOn(std::prev(place));
                }
                break;
            }
            case 6: {  // insert a new key; the place stays on its key
                std::string at = before || place == model.end() ? "" : place->first;
                result = kfInsert(h, query, 7);
                // The -1 stands for any negative result. For a duplicate, emplace keeps the old
                // value, which matches an insert the file refuses.
                expected = model.count(query) ? -1 : 0;
                model.emplace(query, 7);
                if (!before && place != model.end()) {
                    place = model.find(at);
                }
                break;
            }
            case 7: {  // delete a key other than the current one
                // The current key is skipped because erasing it would leave place pointing at a
                // removed entry. Absent keys are skipped too, and the value is taken from the
                // model because kfDelete wants it to agree.
                auto it = model.find(query);
                if (it == model.end() || it == place) {
                    continue;
                }
                result = kfDelete(h, query, it->second);
                model.erase(it);
                break;
            }
        }
        // Only the sign of an error is compared; its exact number is not part of the model.
        if (expected < 0) {
            ASSERT_LT(result, 0) << "step " << step;
            continue;
        }
        ASSERT_EQ(result, expected) << "step " << step << " op " << op;
        // Inserts and deletes are given the query and not key, so there is no landing to compare
        // for them.
        if (op <= 5) {
            ASSERT_EQ(key, expectedKey) << "step " << step << " op " << op;
            ASSERT_EQ(value, expectedValue) << "step " << step << " op " << op;
        }
    }
}

TEST_F(KeyedFileTest, ReadOnlyFileAnswersAsAnOrderedMap) {
    std::map<std::string, std::uint32_t> model;
    std::mt19937 random(1);
    // Repeated keys overwrite each other, so the file may hold fewer than 60 pairs; the model
    // keeps the last value and is what gets written.
    for (int i = 0; i < 60; ++i) {
        std::string k;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
            k += static_cast<char>('A' + random() % 6);
        }
        model[k] = static_cast<std::uint32_t>(i * 8);
    }
    KfHandle h = open(makeFile(dir_, model), KfReadOnly);
    compareWithModel(h, model, false);
}

// Starts with three keys, so the random inserts and deletes shape most of the file and the early
// steps often run into its ends.
TEST_F(KeyedFileTest, ReadWriteFileAnswersAsAnOrderedMap) {
    std::map<std::string, std::uint32_t> model = {{"B", 1}, {"D", 2}, {"F", 3}};
    KfHandle h = open(makeFile(dir_, model), KfReadWrite);
    compareWithModel(h, model, true);
}

// ---- deep files, other page sizes, damaged pages ----

namespace deep {

// Keys of minLength to 30 bytes from an alphabet that holds bytes above 0x7F.
std::map<std::string, std::uint32_t> manyKeys(int count, unsigned seed, int minLength = 1) {
    static const char alphabet[] = {'A', 'B', 'C', 'D', 'E', 'F', '\x01', '\x7F', '\x80', '\xFF'};
    std::mt19937 random(seed);
    std::map<std::string, std::uint32_t> model;
    // Counts distinct keys, not draws; a repeated key only replaces its value and the loop goes
    // on.
    while (static_cast<int>(model.size()) < count) {
        std::string k;
        for (int n = minLength + static_cast<int>(random() % (31 - minLength)); n > 0; --n) {
            k += alphabet[random() % sizeof alphabet];
        }
        model[k] = static_cast<std::uint32_t>(random());
    }
    return model;
}

// A keyed file made directly, with the page size given.
std::string makeWithPageSize(const TempDir& dir, const std::map<std::string, std::uint32_t>& pairs,
                             int pageSize, int keyLength, const std::string& name,
                             const std::string& firstSql = "") {
    std::string path = dir.file(name);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The page size is set before the first table because it takes effect only while the database
    // is still empty. The two tables and the keylength row are the form kfOpen accepts. One
    // transaction around all inserts spares a commit for each pair.
    std::string sql = firstSql + "PRAGMA page_size=" + std::to_string(pageSize) +
                      "; BEGIN; CREATE TABLE kf(key BLOB PRIMARY KEY, value INTEGER NOT NULL) "
                      "WITHOUT ROWID; CREATE TABLE kfmeta(name TEXT PRIMARY KEY, value); "
                      "INSERT INTO kfmeta VALUES('keylength'," +
                      std::to_string(keyLength) + ");";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kf VALUES(?1,?2)", -1, &insert, nullptr);
    for (const auto& [key, value] : pairs) {
        // SQLite takes its own copy of the bytes. An empty key is bound as a blob of length zero
        // and not as NULL, because data() is not null even then.
        sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        // Bound as 64 bits so that values above 0x7FFFFFFF stay positive.
        sqlite3_bind_int64(insert, 2, value);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    // sqlite3_close refuses to close a connection that still has an open statement.
    sqlite3_finalize(insert);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return path;
}

// Every key in order forward, then backward, as the model holds them.
void expectWalksMatch(KfHandle h, const std::map<std::string, std::uint32_t>& model,
                      const std::string& what) {
    std::string key;
    std::uint32_t value = 0;
    auto it = model.begin();
    // Keys the model lacks trip the check inside the loop; keys the file lacks, or an error that
    // ends the walk, leave the iterator short of the end and are caught after it.
    for (int rc = kfFirst(h, key, value); rc == 0; rc = kfNext(h, key, value), ++it) {
        ASSERT_NE(it, model.end()) << what;
        ASSERT_EQ(key, it->first) << what;
        ASSERT_EQ(value, it->second) << what;
    }
    EXPECT_EQ(it, model.end()) << what << ": the forward walk stopped early";
    auto back = model.rbegin();
    for (int rc = kfLast(h, key, value); rc == 0; rc = kfPrev(h, key, value), ++back) {
        ASSERT_NE(back, model.rend()) << what;
        ASSERT_EQ(key, back->first) << what;
    }
    EXPECT_EQ(back, model.rend()) << what << ": the backward walk stopped early";
}

}  // namespace deep

TEST_F(KeyedFileTest, DeepReadOnlyFileAnswersAsAnOrderedMap) {
    // Enough long keys for a tree three pages deep: a root, a row of interior
    // pages, the leaves.
    const auto model = deep::manyKeys(40000, 7, 20);
    std::string path = makeFile(dir_, model);
    // Guards the premise of the test: a file of fewer than 300 pages of 4096 bytes might not be
    // deep enough.
    ASSERT_GT(std::filesystem::file_size(path), 300u * 4096);
    KfHandle h = open(path, KfReadOnly);
    deep::expectWalksMatch(h, model, "read-only");
    // The random queries have at most three bytes and the keys at least twenty, so these finds
    // land between keys, not on them. The loop below adds the exact hits.
    compareWithModel(h, model, false);
    // Every key found exactly, and the one below and above it.
    std::string key;
    std::uint32_t value = 0;
    for (auto it = model.begin(); it != model.end(); ++it) {
        key = it->first;
        ASSERT_EQ(kfFind(h, key, value, KfFindAtLeast), 0);
        ASSERT_EQ(key, it->first);
        ASSERT_EQ(value, it->second);
        key = it->first;
        int below = kfFind(h, key, value, KfFindBelow);
        if (it == model.begin()) {
            ASSERT_EQ(below, KfNotFound);
        } else {
            ASSERT_EQ(key, std::prev(it)->first);
        }
        ASSERT_EQ(kfNext(h, key, value), 0);  // from below the key, or before the first
        ASSERT_EQ(key, it->first);
    }
}

TEST_F(KeyedFileTest, OtherPageSizesAndLongKeysAnswerAlike) {
    // The same keys, of at most 30 bytes, go into each file; the key length changes what the file
    // declares and where a query is cut.
    const auto model = deep::manyKeys(3000, 11);
    struct Case {
        int pageSize;
        int keyLength;
    } cases[] = {{512, 30}, {512, 255}, {1024, 30}, {65536, 30}, {4096, 255}};
    for (const Case& c : cases) {
        std::string what = std::to_string(c.pageSize) + "/" + std::to_string(c.keyLength);
        std::string path = deep::makeWithPageSize(
            dir_, model, c.pageSize, c.keyLength,
            std::to_string(c.pageSize) + "-" + std::to_string(c.keyLength) + ".kf");
        for (int mode : {KfReadOnly, KfReadWrite}) {
            KfHandle h;
            ASSERT_EQ(kfOpen(h, path, mode), 0) << what << kfErrorText();
            deep::expectWalksMatch(h, model, what + " mode " + std::to_string(mode));
            // The query is five bytes longer than the key length and is cut to that many 0xFF
            // bytes. That still sorts above the stored keys, so the find must give the last one.
            Landing cut = find(h, std::string(c.keyLength + 5, '\xFF'), KfFindBelow);
            EXPECT_EQ(cut.key, model.rbegin()->first) << what;
            kfClose(h);
        }
    }
}

TEST_F(KeyedFileTest, DamagedPagesGiveAnswersOrErrorsNeverACrash) {
    const auto model = deep::manyKeys(4000, 3);
    std::string good = makeFile(dir_, model, 30, "good.kf");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::mt19937 random(5);
    int errors = 0;
    for (int round = 0; round < 150; ++round) {
        std::string damaged = bytes;
        // Flips anywhere past the file header: page headers, cell pointers, keys.
        for (int n = 0; n < 1 + round % 8; ++n) {
            // Picks a position from byte 100 to the last. The header stays intact, so the damage
            // is met in the pages and not as a file that is no database.
            std::size_t at = 100 + random() % (damaged.size() - 100);
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
        }
        std::string path = dir_.write("damaged.kf", damaged);
        KfHandle h;
        // A refused open is a valid answer and counts as damage that was noticed.
        if (kfOpen(h, path, KfReadOnly) != 0) {
            ++errors;
            continue;
        }
        std::string key;
        std::uint32_t value = 0;
        int rc = kfFirst(h, key, value);
        // A damaged page pointer can lead a walk back to pages it has seen. The limit is five
        // times the number of keys; reaching it leaves rc at 0, which the next check rejects.
        for (int steps = 0; rc == 0 && steps < 20000; ++steps) {
            rc = kfNext(h, key, value);
        }
        EXPECT_TRUE(rc == KfNotFound || rc < 0) << "round " << round;
        errors += rc < 0;
        // The handle must go on answering after an error, so finds and steps continue on it
        // whatever the walk returned.
        for (int i = 0; i < 50; ++i) {
            key = std::string(1 + random() % 5, static_cast<char>('A' + random() % 6));
            rc = kfFind(h, key, value, random() % 2 ? KfFindAtLeast : KfFindBelow);
            EXPECT_TRUE(rc == 0 || rc == KfNotFound || rc < 0);
            if (rc < 0) {
                EXPECT_NE(std::string(kfErrorText()), "");
            }
            rc = random() % 2 ? kfNext(h, key, value) : kfPrev(h, key, value);
            EXPECT_TRUE(rc == 0 || rc == KfNotFound || rc < 0);
        }
        kfClose(h);
    }
    EXPECT_GT(errors, 0);  // some damage was seen as such
}

// ---- every key in one read ----

std::vector<std::string> allKeys(KfHandle h, int& rc) {
    NameList keys;
    keys.push_back("left from before");
    rc = kfKeys(h, keys);
    return keys.toStrings();
}

TEST_F(KeyedFileTest, KeysAreThoseAWalkLandsOn) {
    struct Case {
        std::map<std::string, std::uint32_t> model;
        int pageSize;
    };
    // Covers an empty file, one with the empty key, small pages with many levels of bytes above
    // 0x7F, and a large file of long keys.
    const Case cases[] = {
        {{}, 4096},
        {Topics, 4096},
        {deep::manyKeys(3000, 5), 512},  // bytes 0x01, 0x7F, 0x80 and 0xFF in keys
        {deep::manyKeys(20000, 9, 20), 4096},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path =
            deep::makeWithPageSize(dir_, c.model, c.pageSize, 30, std::to_string(n++) + ".kf");
        std::vector<std::string> expected;
        for (const auto& [key, value] : c.model) {
            expected.push_back(key);
        }
        for (int mode : {KfReadOnly, KfReadWrite, KfReadWrite + KfShared}) {
            const std::string what = path + " mode " + std::to_string(mode);
            KfHandle h;
            ASSERT_EQ(kfOpen(h, path, mode), 0) << what << kfErrorText();
            std::string key = "C";
            std::uint32_t value = 0;
            kfFind(h, key, value, KfFindAtLeast);  // from anywhere, the first key on
            int rc = -1;
            EXPECT_EQ(allKeys(h, rc), expected) << what;
            EXPECT_EQ(rc, 0) << what;
            // The handle stands after the last key.
            EXPECT_EQ(kfNext(h, key, value), KfNotFound) << what;
            if (!expected.empty()) {
                ASSERT_EQ(kfPrev(h, key, value), 0) << what;
                EXPECT_EQ(key, expected.back()) << what;
            }
            kfClose(h);
        }
    }
}

// kfEach visits what kfFind and kfNext land on, from a key on, up to where the
// visitor stops; kfNext then goes on from there.
TEST_F(KeyedFileTest, EachVisitsTheEntriesAWalkLandsOnUntilTheVisitorStops) {
    const std::map<std::string, std::uint32_t> model = deep::manyKeys(3000, 5);
    const std::string path = deep::makeWithPageSize(dir_, model, 512, 30, "each.kf");
    // The first three bytes of the key at index 1000. Such a prefix sorts at or before that key,
    // so at least 2000 of the 3000 entries follow, enough for the stop after 700 and the step
    // beyond it.
    const std::string from = std::next(model.begin(), 1000)->first.substr(0, 3);
    for (int mode : {KfReadOnly, KfReadWrite}) {
        for (std::size_t stopAfter : {std::size_t{0}, std::size_t{1}, std::size_t{700}, SIZE_MAX}) {
            const std::string what =
                "mode " + std::to_string(mode) + " stop after " + std::to_string(stopAfter);
            KfHandle h;
            ASSERT_EQ(kfOpen(h, path, mode), 0) << what << kfErrorText();
            std::vector<std::pair<std::string, std::uint32_t>> seen;
            // The result is 0 whether the visitor stopped the walk or the keys ran out.
            EXPECT_EQ(kfEach(h, from,
                             [&](std::string_view key, std::uint32_t value) {
                                 // The entry at which the visitor returns false is shown to it but
                                 // not recorded. With stopAfter 700 it is called 701 times and
                                 // seen holds 700; with 0 it stops at the first entry, and
                                 // SIZE_MAX is not reached.
                                 if (seen.size() == stopAfter) {
                                     return false;
                                 }
                                 seen.emplace_back(key, value);
                                 return true;
                             }),
                      0)
                << what;
            std::vector<std::pair<std::string, std::uint32_t>> expected(model.lower_bound(from),
                                                                        model.end());
            const std::size_t visited = std::min(stopAfter, expected.size());
            expected.resize(visited);
            EXPECT_EQ(seen, expected) << what;
            std::string key;
            std::uint32_t value = 0;
            if (stopAfter == SIZE_MAX) {
                EXPECT_EQ(kfNext(h, key, value), KfNotFound) << what;
            } else {
                // It stands on the key it stopped at.
                auto stop = std::next(model.lower_bound(from), static_cast<long>(visited));
                ASSERT_EQ(kfNext(h, key, value), 0) << what;
                EXPECT_EQ(key, std::next(stop)->first) << what;
            }
            kfClose(h);
        }
    }
}

TEST_F(KeyedFileTest, KeysHoldNoReadAfterThem) {
    const std::string path = makeFile(dir_, Topics);
    KfHandle reader = open(path, KfReadWrite + KfShared);
    // The lock wait is set without naming a handle, so it would outlast this open; it is set to
    // 2000 again right after.
    kfSetLockWait(100);
    KfHandle writer;
    ASSERT_EQ(kfOpen(writer, path, KfReadWrite + KfShared), 0) << kfErrorText();
    kfSetLockWait(2000);
    int rc = -1;
    EXPECT_EQ(allKeys(reader, rc).size(), Topics.size());
    // A reader still holding the file would keep the change from being committed.
    EXPECT_EQ(kfInsert(writer, "HOPE", 40), 0) << kfErrorText();
    EXPECT_EQ(kfFlush(writer), 0) << kfErrorText();
    // The reader was open before the insert, so one more key shows that it reads the file anew and
    // not a list kept from its first call.
    EXPECT_EQ(allKeys(reader, rc).size(), Topics.size() + 1);
    kfClose(writer);
}

TEST_F(KeyedFileTest, KeysOfAFileInAnotherFormOrWithAChangeNotFlushed) {
    const auto model = deep::manyKeys(2000, 13);
    std::vector<std::string> expected;
    for (const auto& [key, value] : model) {
        expected.push_back(key);
    }
    // Files that SQLite reads but whose pages are not read directly: with a
    // write-ahead log, with names in UTF-16.
    for (const char* pragma : {"PRAGMA journal_mode=WAL;", "PRAGMA encoding='UTF-16le';"}) {
        const std::string path = deep::makeWithPageSize(
            dir_, model, 4096, 30, std::to_string(expected.size()) + pragma[7] + ".kf", pragma);
        KfHandle h;
        ASSERT_EQ(kfOpen(h, path, KfReadWrite + KfShared), 0) << pragma << kfErrorText();
        int rc = -1;
        EXPECT_EQ(allKeys(h, rc), expected) << pragma;
        EXPECT_EQ(rc, 0) << pragma;
        kfClose(h);
    }
    // A change of the handle itself that is not flushed yet, as a walk sees it.
    const std::string path = makeFile(dir_, model, 30, "unflushed.kf");
    KfHandle h = open(path, KfReadWrite + KfShared);
    // N is not in the alphabet of manyKeys, so this key cannot be in the file yet.
    ASSERT_EQ(kfInsert(h, "\x80NEW", 1), 0);
    ASSERT_EQ(kfDelete(h, expected.front(), model.begin()->second), 0);
    expected.erase(expected.begin());
    // Comparing std::string goes by unsigned bytes, so the key beginning with 0x80 is placed where
    // the file has it, after those that begin with 0x7F or less.
    expected.insert(std::lower_bound(expected.begin(), expected.end(), "\x80NEW"), "\x80NEW");
    int rc = -1;
    EXPECT_EQ(allKeys(h, rc), expected);
    EXPECT_EQ(kfFlush(h), 0);
    // The list must be the same before and after the flush: first from the change the handle still
    // holds, then from the file.
    EXPECT_EQ(allKeys(h, rc), expected);
}

TEST_F(KeyedFileTest, KeysOfADamagedReadWriteFileAreThoseAWalkGives) {
    const auto model = deep::manyKeys(4000, 17);
    std::string good = makeFile(dir_, model, 30, "good.kf");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::mt19937 random(8);
    int damagedWalks = 0;
    for (int round = 0; round < 80; ++round) {
        std::string damaged = bytes;
        for (int n = 0; n < 1 + round % 4; ++n) {
            std::size_t at = 100 + random() % (damaged.size() - 100);
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
        }
        std::string path = dir_.write("damaged.kf", damaged);
        KfHandle h;
        // A file that does not open gives neither a walk nor a list, so there is nothing to
        // compare in that round.
        if (kfOpen(h, path, KfReadWrite) != 0) {
            continue;
        }
        std::vector<std::string> walked;
        std::string key;
        std::uint32_t value = 0;
        int walk = kfFirst(h, key, value);
        for (; walk == 0; walk = kfNext(h, key, value)) {
            walked.push_back(key);
        }
        damagedWalks += walk < 0;
        int rc = 0;
        const std::vector<std::string> keys = allKeys(h, rc);
        // Both ways of reading must agree on whether the file is damaged, not on the number of the
        // error.
        EXPECT_EQ(rc < 0, walk < 0) << "round " << round;
        EXPECT_EQ(keys, walked) << "round " << round;  // after an error, the keys before it
        kfClose(h);
    }
    // Without at least one failed walk, the rounds would have compared intact reads only.
    EXPECT_GT(damagedWalks, 0);  // some damage was met
}

TEST_F(KeyedFileTest, KeysOfAFileAnotherProgramHoldsAreRefusedWithItsReason) {
    const std::string path = makeFile(dir_, Topics);
    // The short wait is in force while the handle is opened, and 2000 is set again afterwards so
    // that it does not carry over to other tests.
    kfSetLockWait(50);
    KfHandle h = open(path, KfReadWrite + KfShared);
    kfSetLockWait(2000);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once and not at the first write, so the file is held before the
    // keys are read.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    int rc = 0;
    // The refused read must leave an empty list, without the entry allKeys put in beforehand.
    EXPECT_EQ(allKeys(h, rc), std::vector<std::string>{});
    EXPECT_LT(rc, 0);
    EXPECT_NE(std::string(kfErrorText()).find("locked"), std::string::npos) << kfErrorText();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the other connection has let go, the same handle works again without being reopened.
    EXPECT_EQ(allKeys(h, rc).size(), Topics.size());
    EXPECT_EQ(rc, 0);
}

}  // namespace
