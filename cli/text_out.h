#pragma once
// velumi-cli's output and input without the C++ streams: a stream, or even a
// stream buffer, sets up the whole locale of the C++ library when it is made
// (every character and wide-character facet), and a program that answers one
// look-up paid more for that than for the look-up itself. Texts are Latin-1
// inside the system; TextOut writes them as UTF-8, and never a control
// character but the line feed and the tab (a data file made elsewhere may
// hold an ESC that would act on the terminal).

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

class TextOut {
  public:
    virtual ~TextOut() = default;

    TextOut& operator<<(std::string_view latin1);
    TextOut& operator<<(const char* latin1) { return *this << std::string_view(latin1); }
    TextOut& operator<<(const std::string& latin1) { return *this << std::string_view(latin1); }
    TextOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
    template <std::integral Number>
    requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) TextOut& operator<<(
        Number n) {
        return *this << std::to_string(n);
    }
    // Writes what is held; the output is complete up to here.
    virtual void flush() {}
    // Writes bytes that are UTF-8 already, as they stand.
    void putBytes(const char* utf8, std::size_t n) { put(utf8, n); }
    // The errno of the first write that failed (ENOSPC, EIO); 0 while every
    // write succeeded. What follows a failed write is dropped.
    virtual int writeError() const { return 0; }

  protected:
    // Takes UTF-8 bytes.
    virtual void put(const char* utf8, std::size_t n) = 0;
};

// Writes to a file descriptor (1, 2) through a buffer of 16 KB, flushed when
// full, on flush() and when the object ends; static ones end at exit, so a
// program that stops early still writes what it said.
class FdTextOut final : public TextOut {
  public:
    explicit FdTextOut(int fd) : fd_(fd) {}
    ~FdTextOut() override { flush(); }
    FdTextOut(const FdTextOut&) = delete;
    FdTextOut& operator=(const FdTextOut&) = delete;
    void flush() override;
    int writeError() const override { return error_; }

  protected:
    void put(const char* utf8, std::size_t n) override;

  private:
    int fd_;
    int error_ = 0;
    std::string held_;
};

// Begins every line written through it with a prefix ("line 3: "), so that
// each message of a session names the line it is about.
class PrefixedTextOut final : public TextOut {
  public:
    explicit PrefixedTextOut(TextOut& to) : to_(to) {}
    void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    void flush() override { to_.flush(); }
    int writeError() const override { return to_.writeError(); }

  protected:
    void put(const char* utf8, std::size_t n) override;

  private:
    TextOut& to_;
    std::string prefix_;
    bool atLineStart_ = true;
};

// Keeps the UTF-8 text, or drops it (for benchmarks).
class StringTextOut final : public TextOut {
  public:
    explicit StringTextOut(bool keep = true) : keep_(keep) {}
    const std::string& text() const { return text_; }

  protected:
    void put(const char* utf8, std::size_t n) override {
        if (keep_) {
            text_.append(utf8, n);
        }
    }

  private:
    bool keep_;
    std::string text_;
};

// Lines of a file descriptor (0), read in blocks, as std::getline gives them:
// without their line feed, the last one also when no line feed ends it. A
// line longer than MaxLine bytes is passed over as it is read, so that an
// endless line holds no more than that in memory, and reported by tooLong().
class FdLineInput {
  public:
    static constexpr std::size_t MaxLine = 65536;

    explicit FdLineInput(int fd) : fd_(fd) {}
    // The next line into line; false at the end of the input. A line passed
    // over comes back empty, with tooLong() true until the next call.
    bool getline(std::string& line);
    bool tooLong() const { return tooLong_; }

  private:
    int fd_;
    std::string held_;
    std::size_t at_ = 0;
    bool ended_ = false;
    bool tooLong_ = false;
};
