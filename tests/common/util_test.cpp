/*
 * Checks the helpers for list files, directory probes, paths, strings and name lists, mostly from
 * tables of inputs with the result expected. The file tests write into a TempDir and read back
 * through the helper; where a read fails, its Status goes on to reportFatal and a MessageRecorder
 * catches the message. The probe tests also look at what is left in the directory afterwards. For
 * NameList, plainSort and plainMerge work out the expected result over ordinary strings, and
 * mergeLists is given lists already sorted by sortNoCase or in that order from the start.
 */
#include "common/util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "common/data_format.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

struct ListCase {
    const char* name;
    std::string content;
    int maxLen;
    StringList expected;
};

class ReadListTest : public testing::TestWithParam<ListCase> {};

TEST_P(ReadListTest, GivesTheItemsOfTheFile) {
    TempDir dir;
    std::string path = dir.write("list.bnm", GetParam().content);
    StringList items;
    // maxLen is the longest item in characters; 79 bounds the number of items and is far above
    // what these files hold.
    EXPECT_TRUE(readList(items, path, GetParam().maxLen, 79).ok());
    EXPECT_EQ(items, GetParam().expected);
}

// With a limit of 3, "abcdefgh" comes back as "abc", "def" and "gh". The comment test is made on
// each piece, not on each line: of "abc;de" the first piece is "abc", and the rest, ";de", is
// skipped as a comment. A line of exactly 3 characters leaves no empty item behind it.
INSTANTIATE_TEST_SUITE_P(
    ListFiles, ReadListTest,
    testing::Values(
        ListCase{"OnlyComments", ";one\n;two\n", 39, {}}, ListCase{"Empty", "", 39, {}},
        ListCase{"BlankLineIsAnEmptyItem", "Genesis\n\nExodus\n", 39, {"Genesis", "", "Exodus"}},
        ListCase{"LastLineWithoutLineFeed", "Genesis\nExodus", 39, {"Genesis", "Exodus"}},
        ListCase{"NothingButTheLineFeedIsRemoved", " Ruth \r\n", 39, {" Ruth \r"}},
        ListCase{"CommentOnlyAtTheStart", "a;b\n;c\n", 39, {"a;b"}},
        ListCase{"LongLineIsSplit", "abcdefgh\n", 3, {"abc", "def", "gh"}},
        ListCase{"RemainderBeginningWithSemicolonIsSkipped", "abc;de\nf\n", 3, {"abc", "f"}},
        ListCase{"LineOfExactlyTheLimit", "abc\ndef\n", 3, {"abc", "def"}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(ReadList, ReplacesWhatTheListHeld) {
    TempDir dir;
    StringList items{"old"};
    EXPECT_TRUE(readList(items, dir.write("l", "new\n"), 39, 79).ok());
    EXPECT_EQ(items, StringList{"new"});
}

TEST(ReadList, HoldsOneItemLessThanItsMaximum) {
    TempDir dir;
    StringList items;
    // Three lines need a maximum of 4, because the number of items has to stay below it; the same
    // file with 3 is the "full list" failure further down.
    EXPECT_TRUE(readList(items, dir.write("l", "1\n2\n3\n"), 39, 4).ok());
    EXPECT_EQ(items.size(), 3u);
}

// A list file that cannot be read is a status the program reports: the
// fatal message or the failed check as users write them down, and its exit
// status.
TEST(ReadList, FailuresAreStatusesTheProgramReports) {
    TempDir dir;
    const std::string full = dir.write("l", "1\n2\n3\n");
    struct Case {
        const char* what;
        Status status;
        StatusCode code;
        std::string caption;
        int style;
        std::string text;
        int exitStatus;
    };
    StringList items;
    StringSet words;
    // The reads run here, while the table is filled, and share items and words; what they leave in
    // those is not looked at, only the status each returns.
    const Case cases[] = {
        {"missing list", readList(items, dir.file("missing.bnm"), 39, 79), StatusCode::Missing,
         "WRITE THIS MESSAGE DOWN!", mb::IconStop,
         "File: MISC\\UTIL  Line: 58  Error: No such file or directory", 1},
        {"full list", readList(items, full, 39, 3), StatusCode::Damaged, "",
         mb::IconStop | mb::SystemModal,
         "Assertion failed: nItems<maxItems, file MISC\\UTIL, line 71", 3},
        {"missing items", readItems(words, dir.file("missing.msk")), StatusCode::Missing,
         "WRITE THIS MESSAGE DOWN!", mb::IconStop,
         "File: MISC\\UTIL  Line: 96  Error: No such file or directory", 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.status.is(c.code)) << c.what;
        // A recorder for each case, so that the count of one message below belongs to this status
        // alone.
        MessageRecorder recorder;
        EXPECT_EQ(reportFatal(c.status), c.exitStatus) << c.what;
        ASSERT_EQ(recorder.messages().size(), 1u) << c.what;
        // The failed check has no caption in the table, so there only style and text are compared.
        if (!c.caption.empty()) {
            EXPECT_EQ(recorder.messages()[0].caption, c.caption) << c.what;
        }
        EXPECT_EQ(recorder.messages()[0].style, c.style) << c.what;
        EXPECT_EQ(recorder.messages()[0].text, c.text) << c.what;
    }
    EXPECT_TRUE(readList(items, full, 39, 4).ok());
}

TEST(ReadItems, AddsLinesOfAtMost29Characters) {
    TempDir dir;
    std::string longWord(35, 'X');
    std::string path = dir.write("kjv.msk", ";masked\nTHE\nAND\n" + longWord + "\nTHE");
    StringSet items{"OF"};
    EXPECT_TRUE(readItems(items, path).ok());
    // The 35 X are split after 29 characters, and the remaining 6 become an item of their own.
    // "OF" stays, since readItems adds to the set where readList replaces its list, and the second
    // THE changes nothing.
    EXPECT_EQ(items, (StringSet{"OF", "THE", "AND", std::string(29, 'X'), "XXXXXX"}));
}

TEST(ReadLine, SkipsCommentsAndEndsAtTheEnd) {
    TempDir dir;
    std::FILE* f = std::fopen(dir.write("l", ";x\nabc\n;y\n").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string line;
    EXPECT_TRUE(readLine(line, 40, f));
    EXPECT_EQ(line, "abc");
    // A comment is all that is left, so it is skipped and the end of the file reported.
    EXPECT_FALSE(readLine(line, 40, f));
    std::fclose(f);
}

// ---- probes ----

bool leftNoFile(const std::string& dir) {
    return std::filesystem::is_empty(dir);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Probes, LockingWorksBesideThePathAndLeavesNoFile) {
    TempDir dir;
    EXPECT_TRUE(lockingAvailable(dir.file("kjv.vnx")));
    EXPECT_TRUE(leftNoFile(dir.path()));
}

TEST(Probes, LockingIsUnavailableWhereNoFileCanBeMade) {
    // No ordinary file can be created in /proc, not even by root, so the probe fails there whoever
    // runs the test.
    EXPECT_FALSE(lockingAvailable("/proc/kjv.vnx"));
    WorkingDir inside("/proc");
    EXPECT_FALSE(lockingAvailable("kjv.vnx"));
}

TEST(Probes, LeaveTheUsersOwnFilesOfTheProbeNamesAlone) {
    TempDir dir;
    // Both files exist before the probes run, so a probe that opened, emptied or removed a fixed
    // name would show in the contents or in the count of 2 at the end. It is tried with a full
    // path and with a bare name.
    std::string dat = dir.write("deleteme.dat", "my notes");
    std::string del = dir.write("deleteme.del", "more notes");
    EXPECT_TRUE(lockingAvailable(dir.file("velumi.UTL")));
    EXPECT_FALSE(dirReadOnly(dir.file("velumi.UTL")));
    {
        WorkingDir inside(dir.path());
        EXPECT_TRUE(lockingAvailable("velumi.UTL"));
        EXPECT_FALSE(dirReadOnly("velumi.UTL"));
    }
    EXPECT_EQ(readAll(dat), "my notes");
    EXPECT_EQ(readAll(del), "more notes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(Probes, DirReadOnlyTestsTheDirectoryOfThePath) {
    TempDir dir;
    EXPECT_FALSE(dirReadOnly(dir.file("kjv.UTL")));
    EXPECT_TRUE(leftNoFile(dir.path()));
    EXPECT_TRUE(dirReadOnly("/proc/kjv.UTL"));
    // A directory that does not exist counts as one that cannot be written.
    EXPECT_TRUE(dirReadOnly(dir.file("missing/kjv.UTL")));
}

TEST(Probes, DirReadOnlyOfABareNameTestsTheCurrentDirectory) {
    TempDir dir;
    {
        WorkingDir inside(dir.path());
        EXPECT_FALSE(dirReadOnly("velumi.UTL"));
    }
    EXPECT_TRUE(leftNoFile(dir.path()));
    WorkingDir inside("/proc");
    EXPECT_TRUE(dirReadOnly("velumi.UTL"));
}

TEST(Probes, DirReadOnlyOfAWriteProtectedDirectory) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    // Root may write in spite of mode 0555, so the probe has to run without those rights. The
    // lambda gives its complaint as text, which a failure then prints.
    EXPECT_EQ(asUnprivileged([&]() -> std::string {
                  return dirReadOnly(dir.file("x")) ? "" : "the directory counts as writable";
              }),
              "");
}

TEST(Probes, FileExists) {
    TempDir dir;
    std::string path = dir.write("kjv.wnx", "x");
    EXPECT_TRUE(fileExists(path));
    EXPECT_FALSE(fileExists(dir.file("missing")));
    EXPECT_FALSE(fileExists(dir.file("missing/kjv.wnx")));
}

TEST(Probes, FileExistsWhenAccessIsDenied) {
    TempDir dir;
    // The unprivileged user must be able to enter the directory; otherwise the file would be out
    // of reach for that reason and not because of its own mode 0.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    std::string path = dir.write("secret", "x");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_EQ(asUnprivileged([&]() -> std::string {
                  return fileExists(path) ? "" : "a file that cannot be read is missing";
              }),
              "");
}

// ---- paths ----

struct PathCase {
    std::string path;
    std::string part;
    std::string expected;
};

TEST(Paths, ReplaceExtension) {
    // Only a dot behind the last slash begins an extension: in "/opt/v1.2/kjv" the dot belongs to
    // the directory, so ".bnm" is appended. Of several the last one counts, and "kjv.tar.gz"
    // becomes "kjv.tar.msk".
    const PathCase cases[] = {
        {"/opt/velumi/kjv.ref", ".nam", "/opt/velumi/kjv.nam"},
        {"kjv", ".bnm", "kjv.bnm"},
        {"/opt/v1.2/kjv", ".bnm", "/opt/v1.2/kjv.bnm"},
        {"/opt/v1.2/kjv.tar.gz", ".msk", "/opt/v1.2/kjv.tar.msk"},
        {"/opt/velumi/velumi", ".hlp", "/opt/velumi/velumi.hlp"},
    };
    for (const PathCase& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(replaceExtension(path, c.part), c.expected) << c.path;
        // The string passed in is changed too, not only the result.
        EXPECT_EQ(path, c.expected);
    }
}

TEST(Paths, ReplaceFileName) {
    // What lies behind the last slash is replaced: all of "velumi", and nothing of "/opt/velumi/",
    // where the name is just added.
    const PathCase cases[] = {
        {"/opt/velumi/velumi", "kjv.ref", "/opt/velumi/kjv.ref"},
        {"velumi", "deleteme.del", "deleteme.del"},
        {"/opt/velumi/", "kjv.ref", "/opt/velumi/kjv.ref"},
        {"/velumi", "a.b", "/a.b"},
    };
    for (const PathCase& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(replaceFileName(path, c.part), c.expected) << c.path;
    }
}

// ---- strings ----

TEST(Strings, TrimmedLength) {
    EXPECT_EQ(trimmedLength("    "), 0);
    EXPECT_EQ(trimmedLength(""), 0);
    // Only trailing spaces are left out, so the leading one counts: 1 + 2 = 3.
    EXPECT_EQ(trimmedLength(" ab  "), 3);
    EXPECT_EQ(trimmedLength("ab"), 2);
}

using Edit = std::string& (*)(std::string&);
struct EditCase {
    const char* what;
    // A plain function pointer: lambdas without captures convert to it, which lets the table hold
    // edits that need further arguments.
    Edit edit;
    std::string input;
    std::string expected;
};

TEST(Strings, InPlaceEdits) {
    // removeChars takes how many characters of the set count: with 2, ".,;" means only '.' and
    // ',', so the semicolon in "a.b,c;d" stays, and 9 for a set of one does no harm.
    // stripPunctuation keeps the apostrophe and the hyphen that stand inside words.
    const EditCase cases[] = {
        {"squeeze", squeezeSpaces, "  a   b  ", "a b"},
        {"squeeze", squeezeSpaces, "    ", ""},
        {"squeeze", squeezeSpaces, "a b", "a b"},
        {"strip leading", [](std::string& s) -> std::string& { return stripLeading('0', s); },
         "0070", "70"},
        {"strip leading", [](std::string& s) -> std::string& { return stripLeading('0', s); },
         "000", ""},
        {"strip trailing", [](std::string& s) -> std::string& { return stripTrailing(' ', s); },
         " a b  ", " a b"},
        {"strip punctuation", stripPunctuation, "don't, re-read: (now)!", "don't re-read now"},
        {"strip punctuation keeps Latin-1", stripPunctuation, "caf\xE9.", "caf\xE9"},
        {"upper", upperCase, "Lord God \xE9", "LORD GOD \xC9"},
        {"upper: no capital in Latin-1 for sharp s and y with diaeresis", upperCase,
         "stra\xDF\xE9 \xFF \xF7", "STRA\xDF\xC9 \xFF \xF7"},
        {"remove", [](std::string& s) -> std::string& { return removeChars(s, ".,;", 2); },
         "a.b,c;d", "abc;d"},
        {"remove beyond set", [](std::string& s) -> std::string& { return removeChars(s, "a", 9); },
         "banana", "bnn"},
    };
    for (const EditCase& c : cases) {
        std::string s = c.input;
        EXPECT_EQ(c.edit(s), c.expected) << c.what << " of '" << c.input << "'";
    }
}

TEST(Strings, HasPunctuation) {
    // The search signs '*', '?', '[' and ']' do not count as punctuation, but a backslash, a comma
    // and an apostrophe do, and so does the hyphen of a range. Latin-1 letters count as letters.
    const std::pair<const char*, int> cases[] = {
        {"LOVE", 0}, {"LOV*", 0},  {"L?VE", 0}, {"[A-C]AT", 1},  // '-' is punctuation
        {"[AB]", 0}, {"LOVE,", 1}, {"IT'S", 1}, {"A\\*", 1},    {"caf\xE9", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(hasPunctuation(text), expected) << text;
    }
}

TEST(Strings, FindNoCasePointsIntoTheStringSearched) {
    std::string s = "the LORD God";
    std::size_t at = findNoCase(s, "Lord");
    ASSERT_EQ(at, 4u);
    EXPECT_EQ(s.substr(at, 4), "LORD");
    EXPECT_EQ(findNoCase(s, "lords"), std::string::npos);
    EXPECT_EQ(findNoCase("ab", "abc"), std::string::npos);
    EXPECT_EQ(findNoCase("se\xD1or", "\xF1O"), 2u);  // Latin-1 letters fold too
    // 0xDF and 0xFF lie 0x20 apart, as a capital and its small letter do, but are not a pair.
    // Folding by that distance alone would make them equal; 0xD7 and 0xF7 are the same trap.
    EXPECT_EQ(findNoCase("\xDF", "\xFF"), std::string::npos);
}

TEST(Strings, CaseIsIgnoredForLettersWithACapital) {
    EXPECT_TRUE(equalNoCase("Paul's Letters", "PAUL'S letters"));
    EXPECT_FALSE(equalNoCase("paul", "pau"));
    EXPECT_TRUE(equalNoCase("se\xF1or", "SE\xD1OR"));  // señor, SEÑOR
    EXPECT_TRUE(equalNoCase("G\xE9nesis", "g\xC9NESIS"));
    EXPECT_FALSE(equalNoCase("\xD7", "\xF7"));  // the signs × and ÷ are no letters
    EXPECT_FALSE(equalNoCase("\xDF", "SS"));
    EXPECT_TRUE(startsWithNoCase("/BIBLE=kjv", "/bible="));
    EXPECT_FALSE(startsWithNoCase("/bib", "/bible="));
    EXPECT_TRUE(startsWithNoCase("x", ""));
    // Lists sort as upper case: '_' (0x5F) comes after every letter.
    EXPECT_LT(compareNoCase("abc", "ABD"), 0);
    EXPECT_EQ(compareNoCase("Love", "LOVE"), 0);
    EXPECT_LT(compareNoCase("Lo", "love"), 0);
    // Folded to upper case this is '_' (0x5F) against 'Z' (0x5A); folded to lower case, 'z' (0x7A)
    // would turn the order round.
    EXPECT_GT(compareNoCase("a_b", "aZb"), 0);
    EXPECT_GT(compareNoCase("\xE9", "z"), 0);  // bytes compare without sign
}

TEST(Strings, DictionaryKeyIsTheWordAsTheIndexHoldsIt) {
    struct Case {
        const char* word;
        std::string key;
    };
    const Case cases[] = {
        {" {Abraham}. ", "ABRAHAM"},
        {"Temple, Solomon's", "TEMPLE SOLOMON'S"},
        {"Beth-el", "BETH-EL"},
        {"", ""},
        {"...", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dictionaryKey(c.word), c.key) << c.word;
    }
    // The first 30 characters count, before anything is removed.
    EXPECT_EQ(dictionaryKey(std::string(28, 'a') + ".bcd"), std::string(28, 'A') + "B");
}

TEST(Strings, ReplaceAllSearchesOnAfterEachReplacement) {
    std::string s = "a\nb\n\nc\n";
    EXPECT_EQ(replaceAll(s, "\n", "\r\n"), "a\r\nb\r\n\r\nc\r\n");
    std::string t = "aAa";
    // The search ignores case, so the A is replaced too, and it goes on behind the text put in;
    // otherwise each new "aa" would be found again without end.
    EXPECT_EQ(replaceAll(t, "a", "aa"), "aaaaaa");
    std::string u = "no match";
    EXPECT_EQ(replaceAll(u, "q", "x"), "no match");
    EXPECT_EQ(replaceAll(u, "", "x"), "no match");
}

TEST(Strings, ReplaceAllKeepsATextOfAnyLengthWhole) {
    // Longer than any chapter of the five versions, as an added version's may be.
    std::string s = std::string(31990, 'x') + "\nabcde\nabcde";
    replaceAll(s, "\n", "\r\n");
    EXPECT_TRUE(s == std::string(31990, 'x') + "\r\nabcde\r\nabcde");
    std::string t;
    for (int line = 0; line < 20000; ++line) {
        t += "verse " + std::to_string(line) + "\n";
    }
    std::string expected = t;
    replaceAll(t, "\n", "\r\n");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = t.find("\r\n", at)) != std::string::npos; at += 2) {
        ++lines;
    }
    EXPECT_EQ(lines, 20000u);
    EXPECT_EQ(t.size(), expected.size() + 20000);
    // The last line has 11 characters and the new line end 2, so 13 show that the end of the text
    // was not cut off.
    EXPECT_EQ(t.substr(t.size() - 13), "verse 19999\r\n");
    std::string u(40000, 'y');
    replaceAll(u, "q", "z");
    EXPECT_EQ(u, std::string(40000, 'y'));
}

// ---- lists ----

// The merge and sort written plainly, over strings: what the lists in one
// buffer must give.
StringList plainSort(StringList list) {
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return compareNoCase(a, b) < 0;
    });
    return list;
}

// Both lists must already be sorted without regard to case. On a tie the name of list1 is taken
// first, and a name equal to the last one put out is dropped, so repeats within one list vanish as
// well: {"Fear", "fear"} with {"FEAR"} gives just "Fear".
StringList plainMerge(const StringList& list1, const StringList& list2) {
    StringList out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < list1.size() || j < list2.size()) {
        const bool first =
            j >= list2.size() || (i < list1.size() && compareNoCase(list1[i], list2[j]) <= 0);
        const std::string& taken = first ? list1[i++] : list2[j++];
        // Looking at the last name alone is enough, because equal names come one after another in
        // sorted order.
        if (out.empty() || compareNoCase(out.back(), taken) != 0) {
            out.push_back(taken);
        }
    }
    return out;
}

StringList merged(const StringList& list1, const StringList& list2) {
    NameList out;
    mergeLists(NameList(list1), NameList(list2), out);
    return out.toStrings();
}

TEST(MergeLists, EqualNamesAppearOnceFromTheFirstList) {
    EXPECT_EQ(merged({"Abba", "Zion"}, {"abba", "Grace"}), (StringList{"Abba", "Grace", "Zion"}));
}

TEST(MergeLists, Table) {
    struct Case {
        StringList list1, list2, expected;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{}, {"a", "b"}, {"a", "b"}},
        {{"a", "b"}, {}, {"a", "b"}},
        {{"b", "d"}, {"a", "c", "e"}, {"a", "b", "c", "d", "e"}},
        {{"Fear", "fear"}, {"FEAR"}, {"Fear"}},
        {{"Love"}, {"love", "Love of God"}, {"Love", "Love of God"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merged(c.list1, c.list2), c.expected);
    }
}

// ---- names kept in one buffer ----

TEST(NameList, KeepsEachNameWhereItWasPut) {
    NameList names;
    names.push_back("Grace");
    names.push_back("Zion");
    names.insert(0, "Abba");
    names.insert(2, "Hope");
    names.insert(names.size(), "Zo\xEB");
    // The argument lies in the list's own buffer, which may have to grow for it, so the name must
    // come through that unharmed.
    names.push_back(names[1]);  // a name of the list itself
    // The literal is in two parts because c and e are hexadecimal digits: in one piece they would
    // be read as part of the escape \xC2.
    names.replace(1,
                  "Gr\xC2"
                  "ce");
    EXPECT_EQ(names.toStrings(), (StringList{"Abba",
                                             "Gr\xC2"
                                             "ce",
                                             "Hope", "Zion", "Zo\xEB", "Grace"}));
    // The second argument is a count, not an end: two names go, those at 1 and 2.
    names.erase(1, 2);
    EXPECT_EQ(names.toStrings(), (StringList{"Abba", "Zion", "Zo\xEB", "Grace"}));
    EXPECT_EQ(names, NameList(StringList{"Abba", "Zion", "Zo\xEB", "Grace"}));
    names.erase(0, names.size());
    EXPECT_TRUE(names.empty());
}

// Lists in one buffer sort and merge as the plain forms over strings do.
TEST(NameList, SortsAndMergesAsStringsDo) {
    struct Case {
        StringList list1, list2;
    };
    // Byte order puts "HaMan" before "Hamaaa", since 'M' (0x4D) is less than 'm' (0x6D); without
    // regard to case HAMAAA comes before HAMAN, so such a list really has to be rearranged.
    const Case cases[] = {
        {{}, {}},
        {{}, {" All Topics", "Aaron"}},
        {{"Grace", "Abba"}, {}},
        // byte order, as an index holds the user's keys, against case-blind order
        {{"HaMan", "Hamaaa", "HoLy Spirit", "Holiness"}, {" All Topics", "Hamath", "Holy"}},
        {{"Love", "love", "LOVE", "Lo"}, {"lOVE", "Love of God"}},
        // Latin-1 letters fold as ASCII ones; '[' and '_' lie between the cases
        {{"\xC9lie", "\xE9lie", "\xE9LIE", "Eli"}, {"\xC9LIE", "Emmaus"}},
        {{"A_b", "A[b", "Aab", "AZb", "A`b"}, {"A^b", "Azb"}},
        {{"Zion", "Abba", "Mercy", "abba", "Grace", "Hope", "ZION"}, {"Mercy Seat", "Zeal"}},
    };
    for (const Case& c : cases) {
        const StringList sorted1 = plainSort(c.list1);
        const StringList sorted2 = plainSort(c.list2);
        NameList names1(c.list1);
        NameList names2(c.list2);
        sortNoCase(names1);
        sortNoCase(names2);
        EXPECT_EQ(names1.toStrings(), sorted1);
        EXPECT_EQ(names2.toStrings(), sorted2);
        NameList mergedNames;
        // The list passed for the result is not empty, so a merge that appended to it would be
        // noticed.
        mergedNames.push_back("left from before");
        mergeLists(names1, names2, mergedNames);
        EXPECT_EQ(mergedNames.toStrings(), plainMerge(sorted1, sorted2));
    }
}

// The order among such names matters for a merge, which keeps the first of them: here "Love" would
// survive and not "LOVE".
TEST(NameList, SortKeepsNamesEqualButForCaseInTheirOrder) {
    NameList names(StringList{"zeal", "Love", "abba", "LOVE", "Abba", "love", "ABBA"});
    sortNoCase(names);
    EXPECT_EQ(names.toStrings(),
              (StringList{"abba", "Abba", "ABBA", "Love", "LOVE", "love", "zeal"}));
}

TEST(NameList, SortsAndMergesAsStringsDoLongListsWithShortOnes) {
    // Names from a few letters in both cases and a Latin-1 pair, so that runs,
    // ties and names equal but for case all come up.
    const char letters[] = {'a', 'A', 'b', 'B', '\xE9', '\xC9', ' '};
    std::mt19937 random(31);
    // Checks sortNoCase on the names in random order and in byte order, then returns them sorted,
    // as the merge below needs them. The generator is shared by reference, so each call goes on to
    // new names.
    auto someNames = [&](std::size_t count) {
        StringList names;
        for (std::size_t n = 0; n < count; ++n) {
            std::string name;
            for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k) {
                name += letters[random() % sizeof letters];
            }
            names.push_back(name);
        }
        // Sorted alike in both forms, from any order and from byte order (as an
        // index holds them: mostly in order).
        StringList inBytes = names;
        std::sort(inBytes.begin(), inBytes.end());
        NameList fromIndex(inBytes);
        sortNoCase(fromIndex);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(fromIndex.toStrings(), plainSort(inBytes));
        NameList sorted(names);
        sortNoCase(sorted);
        names = plainSort(names);
        EXPECT_EQ(sorted.toStrings(), names);
        return names;
    };
    for (int round = 0; round < 200; ++round) {
        // About half of the lists have up to 299 names and the others at most 3, so long lists
        // also meet very short and empty ones.
        const StringList list1 = someNames(random() % 2 ? random() % 300 : random() % 4);
        const StringList list2 = someNames(random() % 2 ? random() % 300 : random() % 4);
        ASSERT_EQ(merged(list1, list2), plainMerge(list1, list2)) << "round " << round;
    }
}

}  // namespace
