#pragma once
// Plain routines shared by the store, the reader and the installer: list-file
// readers, probes, path and string helpers and the merge of two name lists.
// Texts are Latin-1 bytes; nothing here keeps state between calls.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/name_list.h"
#include "common/status.h"

using StringList = std::vector<std::string>;
using StringSet = std::unordered_set<std::string>;

// ---- list files: lines beginning with ';' are comments ----

// Reads the next non-comment line of at most size - 1 characters into line,
// without its line feed. A longer line is split; the rest is read next time.
// Returns false at the end of the file.
bool readLine(std::string& line, std::size_t size, std::FILE* stream);

// Reads every non-comment line (at most maxLen characters each) of path into
// items. A file that cannot be opened gives a fatal status (module MISC\UTIL,
// the C library's text), one of maxItems lines or more the failed check
// "nItems<maxItems"; the program reports them.
[[nodiscard]] Status readList(StringList& items, const std::string& path, int maxLen, int maxItems);

// Reads every non-comment line (at most 29 characters each) of path into
// container. A file that cannot be opened gives a fatal status as readList.
[[nodiscard]] Status readItems(StringSet& container, const std::string& path);

// ---- probes: they never fail, any failure is part of the answer ----

// The probes make their scratch files beside path (a bare name: in the current
// directory) under new unique names, and delete only the files they made.

// Whether a byte-range lock (fcntl) works on a scratch file beside path.
bool lockingAvailable(const std::string& path);
// Whether the directory of path cannot be written.
bool dirReadOnly(const std::string& path);
// Whether path can be opened for reading or exists with access denied.
bool fileExists(const std::string& path);

// ---- paths (POSIX) ----

// Replaces the extension (given with its dot, ".nam") of the last path part.
std::string& replaceExtension(std::string& path, std::string_view extension);
// Keeps the directory of path and puts fileName after it.
std::string& replaceFileName(std::string& path, std::string_view fileName);

// ---- strings, in place ----

int trimmedLength(std::string_view s);
std::string& stripLeading(char c, std::string& s);
std::string& stripTrailing(char c, std::string& s);
std::string& squeezeSpaces(std::string& s);
// Whether s holds ASCII punctuation other than the wildcard characters ? * [ ].
bool hasPunctuation(std::string_view s);
// Removes ASCII punctuation except '-' and '\''.
std::string& stripPunctuation(std::string& s);
// Removes every character equal to one of the first n characters of set.
std::string& removeChars(std::string& s, std::string_view set, std::size_t n);
// The one case-insensitive comparison of the system: bytes compared with
// letters upper-cased, the ASCII ones and the Latin-1 ones that have a Latin-1
// capital ("ñ" as "Ñ"; ß and ÿ as they are), as upperCase does. "Case
// ignored" below means this.
// Position of the first occurrence of pattern in s, case ignored; npos if none.
std::size_t findNoCase(std::string_view s, std::string_view pattern);
// True when a and b are the same text, case ignored.
bool equalNoCase(std::string_view a, std::string_view b);
// True when text begins with prefix, case ignored.
bool startsWithNoCase(std::string_view text, std::string_view prefix);
// Negative, 0 or positive as a orders before, with or after b, case ignored;
// the order in which name lists are sorted and merged.
int compareNoCase(std::string_view a, std::string_view b);
// True for the ASCII punctuation characters ('!' to '/', ':' to '@', '[' to '`',
// '{' to '~').
bool isAsciiPunctuation(char c);
// Replaces every occurrence of pattern (any letter case); the result holds at most 31999
// characters.
std::string& replaceAll(std::string& s, std::string_view pattern, std::string_view replacement);

// Upper case, in place: ASCII letters and the Latin-1 small letters that have
// a Latin-1 capital; the word index and every search upper-case so.
std::string& upperCase(std::string& s);

// ---- lists ----

// Merges two lists sorted without regard to ASCII case (as sortNoCase sorts
// them) into merged; names equal without regard to case appear once, list1's
// kept. The merge takes list1 over: its names are not copied.
void mergeLists(NameList list1, const NameList& list2, NameList& merged);
// Sorts without regard to ASCII case, names equal but for case kept in their
// order; only the list's entries move.
void sortNoCase(NameList& list);
