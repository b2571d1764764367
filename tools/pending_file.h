#pragma once
// Output files that appear under their real names only when complete: each is
// written under "<name>.part" and renamed by commit(). One left uncommitted is
// removed, so a failed run leaves the previous file (or none), never half a file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_handles.h"
#include "common/keyed_file.h"

namespace datawriter {

using FilePtr = UniqueFile;

// A binary or text data file.
class PendingFile {
  public:
    explicit PendingFile(std::string path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary file; false with the reason in error.
    bool open(std::string* error);
    bool write(std::string_view bytes);
    void putU16(std::uint16_t v);
    void putU32(std::uint32_t v);
    void putReference(std::uint8_t book, std::uint8_t chapter, std::uint8_t verse);
    // Bytes written so far: the offset of the next record.
    std::uint32_t size() const { return size_; }
    // Flushes, syncs and renames; false with the reason in error.
    bool commit(std::string* error);

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string temp_;
    FilePtr file_;
    std::uint32_t size_ = 0;
    bool failed_ = false;
    bool committed_ = false;
};

// A keyed file made through the keyed-file library under a temporary name; its
// changes reach the disk at the flush before the rename.
class PendingKeyedFile {
  public:
    PendingKeyedFile(std::string path, int keyLength);
    ~PendingKeyedFile();
    PendingKeyedFile(const PendingKeyedFile&) = delete;
    PendingKeyedFile& operator=(const PendingKeyedFile&) = delete;

    bool open(std::string* error);
    bool insert(const std::string& key, std::uint32_t value, std::string* error);
    // Flushes, closes and renames.
    bool commit(std::string* error);

    const std::string& path() const { return path_; }

  private:
    void closeHandle();

    std::string path_;
    std::string temp_;
    int keyLength_;
    KfHandle handle_ = KfClosed;
    bool committed_ = false;
};

// Renames every file in turn; false at the first that fails.
template <typename... Files>
bool commitAll(std::string* error, Files&... files) {
    return (files.commit(error) && ...);
}

void setError(std::string* error, const std::string& text);

}  // namespace datawriter
