#pragma once
// The bytes of an install archive: a 4-byte header, one 51-byte entry per file,
// then the data of the files in the order of the entries. Every number is
// little-endian. Archives on existing media depend on every value here.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint16_t ArchiveMagic = 1234;
inline constexpr int ArchiveHeaderSize = 4;
inline constexpr int ArchiveEntrySize = 51;
// The directory of the archive being extracted is a table of 25 entries.
inline constexpr int MaxArchiveFiles = 25;
// The name field holds 12 characters and the NUL.
inline constexpr int ArchiveNameField = 13;

struct ArchiveEntry {
    std::uint16_t fileTime = 0;  // DOS packed: seconds/2, minutes, hours
    std::uint16_t fileDate = 0;  // DOS packed: day, month, years since 1980
    std::uint32_t fileSize = 0;  // installed size; for a stored file also its data size
    std::string fileName;        // the name field up to its NUL
    std::uint32_t dataOffset = 0;
    std::uint16_t compressed = 0;
};

// The 51 bytes of an entry; the reserved bytes, attributes and spare word are 0.
std::string encodeEntry(const ArchiveEntry& entry);
// The entry of 51 bytes (the fields the extraction reads).
ArchiveEntry decodeEntry(const std::uint8_t* bytes);
// The 4 header bytes.
std::string encodeHeader(int fileCount);

// A name the extraction may create: 1 to 12 letters, digits, '.', '-' or '_',
// and not "." or "..". Anything else could name a place outside the target.
bool validEntryName(std::string_view name);

// The path of volume n: the extension of path becomes n in three or more digits.
std::string volumePath(const std::string& path, int volume);

// DOS packed date and time of a time in seconds since 1970, as local time;
// times before 1980 or past 2107 are held to the nearest end of the range.
void dosDateTime(std::int64_t seconds, std::uint16_t& date, std::uint16_t& time);
// Seconds since 1970 of the DOS packed fields read as local time.
std::int64_t dosToSeconds(std::uint16_t date, std::uint16_t time);
