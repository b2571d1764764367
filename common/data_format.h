#pragma once
// The limits of the data files that velumi-mkdata writes and the store reads.
// They are part of the file formats: the writer keeps within them and the
// readers size their buffers by them, so none of them may change.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The versions the data set is built with, in the order the reader tries them
// when none is named. Other versions may be added beside them from any SWORD
// Bible (velumi-mkdata --module).
inline constexpr std::array<const char*, 5> StandardVersions{"kjv", "darby", "youngs", "weymouth",
                                                             "mhenry"};
// An added version's base name: 1 to this many lower-case letters and digits.
// It names the version's files and its install archive (BASE.000).
inline constexpr std::size_t MaxAddedVersionName = 8;

// A chapter's text, its NUL included, expands into at most this many bytes.
inline constexpr std::size_t MaxChapterBytes = 65000;
// The verse field of a chapter key holds this for a chapter without verses (a
// commentary's); a chapter of verses holds 1 to MaxVerses of them.
inline constexpr int NoVerses = 255;
inline constexpr int MaxVerses = 254;

// Keys of the chapter, word and user topic indexes hold at most this many bytes;
// an indexed word and a user topic's name are at most as long.
inline constexpr std::size_t IndexKeyLength = 30;
inline constexpr std::size_t MaxWordLength = IndexKeyLength;
inline constexpr std::size_t MaxTopicName = IndexKeyLength;

// A version's display name (the line of N.nam) holds at most this many
// characters; the reader reads it with a limit of MaxDisplayName + 1.
inline constexpr std::size_t MaxDisplayName = 79;

// A line of a version's book-name list (N.bnm) holds at most this many
// characters; the reader reads the list with lines of MaxBookNameLength + 1.
inline constexpr std::size_t MaxBookNameLength = 39;

// Keys of the built-in topic index hold at most this many bytes. The reader
// reads velumi.tnm as a list of at most TopicListItems - 1 lines, each cut at
// TopicKeyLength - 1 characters; its first line is " All Topics".
inline constexpr std::size_t TopicKeyLength = 255;
inline constexpr int TopicListItems = 500;

// A dictionary key holds at most this many bytes; an entry's text, its NUL
// included, expands into at most MaxDefinition bytes.
inline constexpr std::size_t MaxEntryKey = 30;
inline constexpr std::size_t MaxDefinition = 64000;

// The dictionary key of a word, as the builder writes it and a look-up seeks
// it: its first MaxEntryKey characters, ASCII letters upper-cased, ASCII
// punctuation other than '-' and '\'' removed, leading and trailing blanks cut.
std::string dictionaryKey(std::string_view word);
