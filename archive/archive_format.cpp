/*
 * Converts between the structures of an install archive and their exact bytes, and between packed
 * DOS timestamps and seconds. Writing fills a zeroed string at fixed offsets; reading assembles
 * numbers byte by byte, so neither depends on the machine's byte order or alignment. Decoding does
 * not judge what it reads: extractArchive passes each decoded name to validEntryName before it
 * creates a file. The functions keep no state between calls.
 */
#include "archive/archive_format.h"

#include <cstdio>
#include <ctime>

#include "common/util.h"

namespace {

void put16(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t get32(const std::uint8_t* p) {
    // Each byte is widened before its shift, since p[3] << 24 in plain int could reach the sign
    // bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Field offsets inside an entry.
constexpr int TimeAt = 22;
// These offsets are not all aligned (45 and 49 are odd), so the fields cannot be read through
// wider pointers.
constexpr int DateAt = 24;
constexpr int SizeAt = 26;
constexpr int NameAt = 30;
constexpr int OffsetAt = 45;
constexpr int CompressedAt = 49;

}  // namespace

std::string encodeEntry(const ArchiveEntry& entry) {
    std::string out(ArchiveEntrySize, '\0');
    put16(out, TimeAt, entry.fileTime);
    put16(out, DateAt, entry.fileDate);
    put32(out, SizeAt, entry.fileSize);
    // The field holds 12 characters and the NUL; a longer name is no entry name.
    const std::string name = entry.fileName.substr(0, ArchiveNameField - 1);
    // Replaces exactly as many bytes as it inserts, so the entry stays 51 bytes long and the rest
    // of the field keeps its NULs.
    out.replace(NameAt, name.size(), name);
    put32(out, OffsetAt, entry.dataOffset);
    put16(out, CompressedAt, entry.compressed);
    return out;
}

ArchiveEntry decodeEntry(const std::uint8_t* bytes) {
    ArchiveEntry entry;
    entry.fileTime = get16(bytes + TimeAt);
    entry.fileDate = get16(bytes + DateAt);
    entry.fileSize = get32(bytes + SizeAt);
    const char* name = reinterpret_cast<const char*>(bytes + NameAt);
    std::size_t length = 0;
    // The bound stops a field without a NUL from running into the next bytes; such a name comes
    // out 13 long, which validEntryName refuses.
    while (length < ArchiveNameField && name[length] != '\0') {
        ++length;
    }
    entry.fileName.assign(name, length);
    entry.dataOffset = get32(bytes + OffsetAt);
    entry.compressed = get16(bytes + CompressedAt);
    return entry;
}

std::string encodeHeader(int fileCount) {
    std::string out(ArchiveHeaderSize, '\0');
    // 1234 is 0x04D2, so an archive begins with the bytes D2 04.
    put16(out, 0, ArchiveMagic);
    put16(out, 2, static_cast<std::uint16_t>(fileCount));
    return out;
}

bool validEntryName(std::string_view name) {
    if (name.empty() || name.size() > ArchiveNameField - 1 || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '.' && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

std::string volumePath(const std::string& path, int volume) {
    char extension[16];
    // Three digits are a minimum: 7 gives ".007" and 1000 gives ".1000".
    std::snprintf(extension, sizeof extension, ".%03d", volume);
    std::string out = path;
    return replaceExtension(out, extension);
}

void dosDateTime(std::int64_t seconds, std::uint16_t& date, std::uint16_t& time) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    int year = local.tm_year + 1900;
    if (year < 1980) {
        date = (0 << 9) | (1 << 5) | 1;
        time = 0;
        return;
    }
    // The year has seven bits, so 1980 + 127 = 2107 is the last one; second 29 stands for 58.
    if (year > 2107) {
        date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) |
                                      local.tm_mday);
    // Halving drops odd seconds: 13:45:31 packs to 28079 and reads back as 13:45:30.
    time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                      (local.tm_sec / 2));
}

std::int64_t dosToSeconds(std::uint16_t date, std::uint16_t time) {
    std::tm local{};
    local.tm_year = 80 + (date >> 9);
    local.tm_mon = ((date >> 5) & 0x0F) - 1;
    local.tm_mday = date & 0x1F;
    local.tm_hour = time >> 11;
    local.tm_min = (time >> 5) & 0x3F;
    local.tm_sec = (time & 0x1F) * 2;
    // A negative value makes mktime work out whether daylight saving applied on that date.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}
