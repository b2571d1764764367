#pragma once
// The checksum list of the install media: SHA256SUMS beside packing.lst, one
// line a file, "<64 hex digits>  <name>" as sha256sum writes it, for every
// volume and program file velumi-pack put on the media. The archives
// themselves do not change; media without the list are read as before.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* ChecksumListName = "SHA256SUMS";

// SHA-256 of a byte stream, fed in pieces.
class Sha256 {
  public:
    Sha256();
    void add(const void* data, std::size_t size);
    // The digest as 64 lower-case hex digits; the object is spent after it.
    std::string hex();

  private:
    void block(const std::uint8_t* p);
    std::uint32_t state_[8];
    std::uint8_t buffer_[64];
    std::size_t fill_ = 0;
    std::uint64_t length_ = 0;
};

// The digest of the file open at fd, read from its start; the file offset is
// put back at 0. nullopt when it cannot be read.
std::optional<std::string> sha256OfFile(int fd);

// The list's text: one line per name, in name order.
std::string checksumListText(const std::map<std::string, std::string>& digests);

// Reads the list's text into name -> digest. false when a line is not of the
// list's form (the list itself is then damaged).
bool parseChecksumList(std::string_view text, std::map<std::string, std::string>& digests);
