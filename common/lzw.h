#pragma once
// The LZW code of every compressed stream: chapters, dictionary entries and
// archived files. Codes grow from 9 to 14 bits; 256 clears, 257 ends.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

// Yields the next byte (0..255), or a value of 256 or more when none can be had.
// For compression, 65535 marks the end of the input.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual int next() = 0;
    // The next bytes at once: points data at them and returns how many, 0 when
    // none can be had. The expander takes its input this way. By default one
    // byte a call, through next(), so that a stream is taken exactly as far as
    // it is read; a source with its bytes in memory hands them all over.
    virtual std::size_t take(const std::uint8_t*& data);

  private:
    std::uint8_t one_ = 0;
};

// Takes bytes; returns false when it cannot store them.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual bool put(const std::uint8_t* data, std::size_t n) = 0;
    // The expander hands over its bytes in blocks of about this size. A sink
    // that may stop the expansion early (by refusing bytes) asks for small ones.
    virtual std::size_t blockSize() const { return SIZE_MAX; }
};

inline constexpr int LzwEndOfInput = 65535;

// Expands one stream; 257 after the end code, 0 when the sink failed.
int lzwExpand(ByteSource& source, ByteSink& sink);
// Compresses the source's bytes into one stream.
void lzwCompress(ByteSource& source, ByteSink& sink);
// 0 after a successful call, 1 after a failure of source or sink or a bad input value.
int lzwError();
// Frees the tables; the next call allocates them again.
void lzwRelease();
// A prefix chain longer than 4000 codes marks a damaged stream: the expansion
// fails (lzwError 1, result 0) as for any other damage, and the caller reports
// it. The hook runs first; the library itself prints nothing.
void setLzwChainHook(std::function<void()> hook);
// After an expansion that failed: whether a chain too long ended it.
bool lzwChainWasTooLong();

// ---- ready-made ends ----

// Bytes of a memory block, then LzwEndOfInput for ever.
class MemorySource final : public ByteSource {
  public:
    MemorySource(const void* data, std::size_t size)
        : p_(static_cast<const std::uint8_t*>(data)), end_(p_ + size) {}
    int next() override { return p_ < end_ ? *p_++ : LzwEndOfInput; }
    std::size_t take(const std::uint8_t*& data) override {
        data = p_;
        std::size_t n = static_cast<std::size_t>(end_ - p_);
        p_ = end_;
        return n;
    }

  private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// Bytes of an open stdio stream from its current position. It reads ahead in
// blocks: position the stream again before reading anything after a stream.
class FileSource final : public ByteSource {
  public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    int next() override;
    std::size_t take(const std::uint8_t*& data) override;

  private:
    bool refill();  // false when the file has no more bytes

    std::FILE* file_;
    std::uint8_t buffer_[4096];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
};

// An open file read with pread a block at a time, the last block kept, so
// that streams read in the file's order come many to a read. Neither uses nor
// moves the file's position.
class FileBlocks {
  public:
    explicit FileBlocks(int fd = -1) : fd_(fd) {}
    // The bytes from offset on, as many as the block holds; none when the file
    // ends there or cannot be read.
    std::span<const std::uint8_t> at(std::uint64_t offset);

  private:
    // The first read is small, as a single verse needs no more; each read
    // after it takes twice as much, up to BlockSize.
    static constexpr std::size_t FirstRead = 4096;
    static constexpr std::size_t BlockSize = 32768;
    int fd_;
    std::size_t readSize_ = FirstRead;
    std::unique_ptr<std::uint8_t[]> block_;
    std::uint64_t start_ = 0;  // where the block begins in the file
    std::size_t size_ = 0;     // the bytes read into it
};

// The bytes of a file from an offset on, through its FileBlocks.
class BlockSource final : public ByteSource {
  public:
    BlockSource(FileBlocks& blocks, std::uint64_t offset) : blocks_(blocks), offset_(offset) {}
    int next() override;
    std::size_t take(const std::uint8_t*& data) override;

  private:
    FileBlocks& blocks_;
    std::uint64_t offset_;
};

// Appends to a string, refusing to grow it beyond limit bytes.
class StringSink final : public ByteSink {
  public:
    explicit StringSink(std::string& out, std::size_t limit = SIZE_MAX)
        : out_(out), limit_(limit) {}
    bool put(const std::uint8_t* data, std::size_t n) override;

  private:
    std::string& out_;
    std::size_t limit_;
};
