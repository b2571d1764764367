#pragma once
// Texts are Latin-1 inside the system, one byte a character; the terminal and
// the scripts around the command line speak UTF-8. Output is converted on its
// way out and arguments on their way in.

#include <streambuf>
#include <string>
#include <string_view>

// A stream buffer that writes Latin-1 text as UTF-8 into another one.
class Utf8OutBuf final : public std::streambuf {
  public:
    explicit Utf8OutBuf(std::streambuf* target) : target_(target) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    std::streambuf* target_;
};

// The Latin-1 form of a UTF-8 text. A text that is not valid UTF-8, or that
// holds a character Latin-1 lacks, is taken as it is.
std::string utf8ToLatin1(std::string_view text);
