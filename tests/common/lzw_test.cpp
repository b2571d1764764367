/*
 * Compresses texts and byte patterns in memory and checks the LZW stream in three ways: code by
 * code with readStreamCodes, by expanding it again, and by damaging it or letting its source or
 * sink fail. Most tests go through compress() and expand(), which run over a MemorySource and a
 * StringSink; other sources and sinks come in where files, blocks or failures are the subject.
 * lzwExpand returns 257 when it met the end code or ran out of input and 0 when it gave up.
 * lzwError() tells of the last call, so it has to be read before the next one.
 */
#include "common/lzw.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "common/file_handles.h"
#include "tests/common/lzw_stream_reader.h"
#include "tests/support/temp_dir.h"

namespace {

std::string compress(const std::string& input) {
    std::string out;
    MemorySource source(input.data(), input.size());
    StringSink sink(out);
    lzwCompress(source, sink);
    return out;
}

struct Expanded {
    int result;
    int error;
    std::string text;
};

// The default limit leaves the sink in effect unbounded; a smaller one makes it refuse output past
// that many bytes. The error is copied at once, because the next compression or expansion starts
// it afresh.
Expanded expand(const std::string& stream, std::size_t limit = SIZE_MAX) {
    Expanded e;
    MemorySource source(stream.data(), stream.size());
    StringSink sink(e.text, limit);
    e.result = lzwExpand(source, sink);
    e.error = lzwError();
    return e;
}

std::vector<int> valuesOf(const std::vector<StreamCode>& codes) {
    std::vector<int> values;
    for (const StreamCode& c : codes) {
        values.push_back(c.value);
    }
    return values;
}

// Bytes in which no two neighbours repeat a pair seen before, so that every
// code the compressor writes is a single byte.
std::string distinctPairs(std::size_t length) {
    // One flag for each ordered pair of bytes, at prev * 256 + next. From the starting 0 the
    // search gives 0, 255, 255, 254, 255, 253, 255 and so on: each step takes the largest byte
    // that has not yet followed the last one. As no pair returns, the compressor finds no defined
    // string to use.
    std::vector<bool> used(256 * 256);
    std::string s(1, '\0');
    while (s.size() < length) {
        int prev = static_cast<unsigned char>(s.back());
        int next = 255;  // preferring the largest byte never runs out of new pairs
        while (used[prev * 256 + next]) {
            --next;
        }
        used[prev * 256 + next] = true;
        s += static_cast<char>(next);
    }
    return s;
}

// Verse-like lines from a small vocabulary: repetitive as scripture is.
std::string wordText(std::size_t size, unsigned seed) {
    static const char* words[] = {"and", "the",  "of",    "LORD", "unto", "he",       "shall",
                                  "God", "that", "said",  "his",  "in",   "earth",    "heaven",
                                  "was", "them", "light", "day",  "upon", "beginning"};
    std::mt19937 random(seed);
    std::string text;
    int verse = 1;
    while (text.size() < size) {
        text += std::to_string(verse++) + " ";
        for (int n = 5 + static_cast<int>(random() % 20); n > 0; --n) {
            text += words[random() % 20];
            text += n == 1 ? ".\n" : " ";
        }
    }
    text.resize(size);
    return text;
}

// A range below 256 narrows the bytes to the values 0 to range - 1: with 26 they are 0 to 25.
std::string randomBytes(std::size_t size, unsigned seed, int range = 256) {
    std::mt19937 random(seed);
    std::string s(size, '\0');
    for (char& c : s) {
        c = static_cast<char>(random() % static_cast<unsigned>(range));
    }
    return s;
}

// ---- the defined stream ----

TEST(LzwStream, FourEqualBytesUseTheCodeBeingDefined) {
    // The first a goes out as 97 and defines 258 as "aa". The next two bytes already match 258, so
    // the expander meets that code before it has defined it and must build it from the previous
    // string: "a" plus its own first byte. The last a is 97 again, then come the end code and
    // three zeros.
    std::string stream = compress("aaaa");
    bool ok;
    std::vector<StreamCode> codes = readStreamCodes(stream, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(valuesOf(codes), (std::vector<int>{97, 258, 97, 257, 0, 0, 0}));
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](auto& c) { return c.width == 9; }));
    // Seven 9-bit codes are 63 bits: seven bytes, the incomplete eighth left out.
    EXPECT_EQ(stream, std::string("\x30\xC0\x8C\x30\x10\x00\x00", 7));
    Expanded e = expand(stream);
    EXPECT_EQ(e.result, 257);
    EXPECT_EQ(e.error, 0);
    EXPECT_EQ(e.text, "aaaa");
}

TEST(LzwStream, OneByte) {
    std::string stream = compress("A");
    bool ok;
    EXPECT_EQ(valuesOf(readStreamCodes(stream, ok)), (std::vector<int>{65, 257, 0, 0, 0}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(stream.size(), 5u);
    EXPECT_EQ(expand(stream).text, "A");
}

TEST(LzwStream, WidthGrowsTo10BitsRightAfterTheCodeThatDefinedEntry511) {
    // The n-th code defines entry 257 + n, so entry 511 comes with code 254.
    for (std::size_t length : {253u, 254u, 255u, 256u, 600u}) {
        // The lengths 253 to 256 put the end code in places 254 to 257, on both sides of the
        // change of width; 600 goes well beyond it.
        std::string input = distinctPairs(length);
        std::string stream = compress(input);
        bool ok;
        std::vector<StreamCode> codes = readStreamCodes(stream, ok);
        ASSERT_TRUE(ok) << length;
        ASSERT_EQ(codes.size(), length + 4);
        for (std::size_t i = 0; i < length; ++i) {
            ASSERT_EQ(codes[i].value, static_cast<unsigned char>(input[i])) << length << " " << i;
            // i counts from 0, so i = 253 is the 254th code, the last of 9 bits.
            ASSERT_EQ(codes[i].width, i < 254 ? 9 : 10) << length << " " << i;
        }
        EXPECT_EQ(codes[length].value, 257);
        Expanded e = expand(stream);
        EXPECT_EQ(e.result, 257);
        EXPECT_EQ(e.text, input) << length;
    }
}

TEST(LzwStream, FullTableIsClearedByTheRatioTestAndCodesStartAgainAt9Bits) {
    // Text first fills the table; random letters behind it worsen the ratio.
    std::string input = wordText(300000, 1) + randomBytes(100000, 2, 26) + wordText(50000, 3);
    std::string stream = compress(input);
    bool ok;
    std::vector<StreamCode> codes = readStreamCodes(stream, ok);
    ASSERT_TRUE(ok);
    auto clear = std::find_if(codes.begin(), codes.end(), [](auto& c) { return c.value == 256; });
    ASSERT_NE(clear, codes.end());
    // The clear code itself is still written at the width of the full table, 14 bits for entries
    // up to 16383.
    EXPECT_EQ(clear->width, 14);
    // Every entry up to 16383 was defined before the first clear.
    EXPECT_GE(clear - codes.begin(), 16384 - 258);
    // With the table empty again, only a single byte can follow, at the starting width.
    EXPECT_EQ((clear + 1)->width, 9);
    EXPECT_LT((clear + 1)->value, 256);
    Expanded e = expand(stream);
    EXPECT_EQ(e.result, 257);
    EXPECT_EQ(e.error, 0);
    // Compared inside EXPECT_TRUE, since a failing EXPECT_EQ would print both texts of 450000
    // bytes.
    EXPECT_TRUE(e.text == input);
}

TEST(LzwStream, RoundTrips) {
    std::string everyByte;
    for (int i = 0; i < 256; ++i) {
        everyByte += static_cast<char>(i);
    }
    // In the run of 5 MiB the strings grow by one byte a code, up to 3237 bytes (3237 * 3238 / 2 =
    // 5240703 of the 5242880), so it stays below the 4002 bytes at which the expander's limit on
    // prefix steps is reached.
    const std::pair<const char*, std::string> cases[] = {
        {"two bytes", "ab"},
        {"every byte value", everyByte + everyByte + everyByte},
        {"text with NUL", wordText(70000, 4) + std::string(1, '\0')},
        {"random bytes", randomBytes(200000, 5)},
        {"long run", std::string(300000, 'x')},
        // Its strings fill more than the 4 MiB the expander keeps of its output
        // before the table is full: the later ones are found through their prefixes.
        {"run of 5 MiB", std::string(5 << 20, 'x')},
        {"distinct pairs", distinctPairs(20000)},
    };
    for (const auto& [what, input] : cases) {
        std::string stream = compress(input);
        // Asked before expand(), which would replace the compressor's error with its own.
        EXPECT_EQ(lzwError(), 0) << what;
        Expanded e = expand(stream);
        EXPECT_EQ(e.result, 257) << what;
        EXPECT_EQ(e.error, 0) << what;
        EXPECT_TRUE(e.text == input) << what;
    }
}

// An expansion must not depend on what an earlier one left behind, and lzwRelease() must leave
// both directions usable: the last check compresses anew after a release and expects the same
// bytes.
TEST(LzwStream, SameStreamExpandsAlikeAgainAndAfterRelease) {
    std::string input = wordText(100000, 6);
    std::string stream = compress(input);
    EXPECT_TRUE(expand(stream).text == input);
    EXPECT_TRUE(expand(stream).text == input);
    lzwRelease();
    EXPECT_TRUE(expand(stream).text == input);
    lzwRelease();
    EXPECT_EQ(compress(input), stream);
}

TEST(LzwStream, ExpandsFromAFilePositionedAtTheStream) {
    TempDir dir;
    std::string first = wordText(10000, 7);
    std::string second = wordText(20000, 8);
    std::string one = compress(first);
    std::string two = compress(second);
    std::string path = dir.write("kjv.ref", "head" + one + two);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    for (int round = 0; round < 2; ++round) {
        std::fseek(file, static_cast<long>(4 + one.size()), SEEK_SET);
        std::string out;
        FileSource source(file);
        StringSink sink(out);
        EXPECT_EQ(lzwExpand(source, sink), 257);
        EXPECT_TRUE(out == second);
        std::fseek(file, 4, SEEK_SET);
        out.clear();
        FileSource again(file);
        EXPECT_EQ(lzwExpand(again, sink), 257);
        EXPECT_TRUE(out == first);
    }
    std::fclose(file);
}

// Streams read through one FileBlocks in the file's order and out of it, one
// of them crossing the block it began in, one cut off by the file's end.
TEST(LzwStream, ExpandsStreamsOfAFileThroughItsBlocks) {
    TempDir dir;
    const std::string texts[] = {wordText(10000, 9), wordText(120000, 10), wordText(3000, 11)};
    std::string file = "head";
    std::vector<std::size_t> offsets;
    for (const std::string& text : texts) {
        offsets.push_back(file.size());
        file += compress(text);
    }
    const std::string cut = compress(texts[0]).substr(0, 100);
    offsets.push_back(file.size());
    file += cut;
    UniqueFd fd(::open(dir.write("kjv.ref", file).c_str(), O_RDONLY));
    ASSERT_TRUE(fd);
    FileBlocks blocks(fd.get());
    for (std::size_t i : {0, 1, 2, 0, 2, 1}) {
        std::string out;
        BlockSource source(blocks, offsets[i]);
        StringSink sink(out);
        EXPECT_EQ(lzwExpand(source, sink), 257) << i;
        EXPECT_EQ(lzwError(), 0) << i;
        EXPECT_TRUE(out == texts[i]) << i;
    }
    std::string out;
    BlockSource source(blocks, offsets[3]);
    StringSink sink(out);
    // Running out of bytes ends with 257, as the end code does; the error is what tells the two
    // apart.
    EXPECT_EQ(lzwExpand(source, sink), 257);
    EXPECT_EQ(lzwError(), 1);
    EXPECT_TRUE(texts[0].starts_with(out));
}

// ---- failures ----

class RefusingSink final : public ByteSink {
  public:
    explicit RefusingSink(std::size_t room) : room_(room) {}
    bool put(const std::uint8_t*, std::size_t n) override {
        // All or nothing: a put that does not fit is refused whole and leaves the room as it was.
        if (n > room_) {
            return false;
        }
        room_ -= n;
        return true;
    }

  private:
    std::size_t room_;
};

// Gives its bytes and then the failure value at each further call. The tests choose values above
// 255, which no byte can have; the cast keeps bytes from 0x80 up from coming out negative.
class FailingSource final : public ByteSource {
  public:
    FailingSource(std::string bytes, int failure) : bytes_(std::move(bytes)), failure_(failure) {}
    int next() override {
        return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : failure_;
    }

  private:
    std::string bytes_;
    std::size_t pos_ = 0;
    int failure_;
};

TEST(LzwCompressFailure, EmptyInputBadByteOrFailingSink) {
    std::string out;
    StringSink sink(out);
    MemorySource empty("", 0);
    lzwCompress(empty, sink);
    EXPECT_EQ(lzwError(), 1);
    EXPECT_EQ(out, "");

    // After "abc" the source gives 300, which is no byte, and the compression has to be reported
    // as failed.
    FailingSource bad("abc", 300);
    lzwCompress(bad, sink);
    EXPECT_EQ(lzwError(), 1);

    std::string input = wordText(5000, 9);
    MemorySource source(input.data(), input.size());
    RefusingSink refusing(100);
    lzwCompress(source, refusing);
    EXPECT_EQ(lzwError(), 1);

    MemorySource good("ab", 2);
    lzwCompress(good, sink);
    EXPECT_EQ(lzwError(), 0);  // each call starts without the error
}

TEST(LzwExpandFailure, BoundedSinkStopsAtItsLimit) {
    std::string input = wordText(50000, 10);
    std::string stream = compress(input);
    // Giving up at the sink returns 0, unlike a stream that ends early, and what fitted stays:
    // with a limit of 25000 exactly the first 25000 bytes.
    for (std::size_t limit :
         {std::size_t{0}, std::size_t{1}, std::size_t{25000}, input.size() - 1}) {
        Expanded e = expand(stream, limit);
        EXPECT_EQ(e.result, 0) << limit;
        EXPECT_EQ(e.error, 1) << limit;
        EXPECT_EQ(e.text, input.substr(0, limit)) << limit;
    }
    Expanded exact = expand(stream, input.size());
    EXPECT_EQ(exact.result, 257);
    EXPECT_EQ(exact.error, 0);
}

TEST(LzwExpandFailure, TruncatedStreamEndsAsAtTheEndCode) {
    std::string input = wordText(3000, 11);
    std::string stream = compress(input);
    // Cuts at each byte, from the empty stream to one lacking its last byte. Each time the text so
    // far must be a true beginning of the input.
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        Expanded e = expand(stream.substr(0, cut));
        ASSERT_EQ(e.result, 257) << cut;
        ASSERT_EQ(input.compare(0, e.text.size(), e.text), 0) << cut;
        // Only the zero codes behind the end code may go missing unnoticed.
        ASSERT_TRUE(e.error == 1 || e.text == input) << cut;
        if (cut < stream.size() / 2) {
            ASSERT_EQ(e.error, 1) << cut;
        }
    }
}

TEST(LzwExpandFailure, FailingSourceEndsTheExpansion) {
    std::string stream = compress("abcabcabc");
    for (int failure : {256, 300, 65535}) {
        std::string out;
        // Two bytes hold the first 9-bit code and 7 bits of the second, so the failure comes in
        // the middle of a code. It has to end the expansion as a truncated stream does, whichever
        // of the values it has.
        FailingSource source(stream.substr(0, 2), failure);
        StringSink sink(out);
        EXPECT_EQ(lzwExpand(source, sink), 257);
        EXPECT_EQ(lzwError(), 1);
    }
}

TEST(LzwExpandFailure, UndefinedCodesMarkADamagedStream) {
    struct Case {
        const char* what;
        std::vector<StreamCode> codes;
        int result;
        int error;
        std::string text;
    };
    auto at9 = [](std::vector<int> values) {
        std::vector<StreamCode> codes;
        for (int v : values) {
            codes.push_back({v, 9});
        }
        return codes;
    };
    // After 65 the next free entry is 258. A code equal to it is "A" plus its own first byte,
    // "AA", which makes "AAA"; 259 has no meaning yet, so the expansion returns 0 and keeps the
    // "A" already written. A clear forgets the previous string too: 258 directly behind it is
    // refused, but after 66 it is "BB", giving "ABBB".
    const Case cases[] = {
        {"code being defined", at9({65, 258, 257, 0, 0, 0}), 257, 0, "AAA"},
        {"code beyond the one being defined", at9({65, 259, 257, 0, 0, 0}), 0, 1, "A"},
        {"far beyond", at9({65, 66, 500, 257, 0, 0, 0}), 0, 1, "AB"},
        {"string code first", at9({300, 65, 257, 0, 0, 0}), 0, 1, ""},
        {"string code first after a clear", at9({65, 256, 258, 257, 0, 0, 0}), 0, 1, "A"},
        {"clear then bytes", at9({65, 256, 66, 258, 257, 0, 0, 0}), 257, 0, "ABBB"},
    };
    for (const Case& c : cases) {
        Expanded e = expand(packCodes(c.codes));
        EXPECT_EQ(e.result, c.result) << c.what;
        EXPECT_EQ(e.error, c.error) << c.what;
        EXPECT_EQ(e.text, c.text) << c.what;
    }
}

TEST(LzwExpandFailure, DamagedStreamsNeverPassTheSinkLimit) {
    std::string input = wordText(20000, 12);
    std::string stream = compress(input);
    std::mt19937 random(13);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = stream;
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips) {
            // 1 + random() % 255 is never 0, so each xor does change the byte it hits.
            damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        }
        Expanded e = expand(damaged, input.size());
        // Damage may still leave codes that are all defined, so both results are allowed and the
        // error is not checked.
        ASSERT_TRUE(e.result == 257 || e.result == 0);
        ASSERT_LE(e.text.size(), input.size());
    }
}

// A run of one byte makes each code one byte longer than the one before, and
// each is the code being defined: the string of length n takes n - 2 prefix
// steps.
std::string runWithLongestString(std::size_t length) {
    // Codes for 1, 2 and so on up to length bytes cover length * (length + 1) / 2, and one byte
    // more goes behind them. For 2 that gives "aaaa": 97, 258 for "aa", and 97.
    return std::string(length * (length + 1) / 2 + 1, 'a');
}

TEST(LzwExpandFailure, StringsOfUpTo4002BytesExpand) {
    // 4002 bytes take 4000 prefix steps, the most that is accepted; the input is 8010004 bytes
    // long.
    std::string input = runWithLongestString(4002);
    Expanded e = expand(compress(input));
    EXPECT_EQ(e.result, 257);
    EXPECT_TRUE(e.text == input);
}

TEST(LzwExpandFailure, PrefixChainLongerThan4000FailsTheExpansionAfterTheHook) {
    std::string stream = compress(runWithLongestString(4003));
    int hookRuns = 0;
    // The hook refers to a local variable, so it has to be taken out again before the test ends.
    setLzwChainHook([&hookRuns] { ++hookRuns; });
    Expanded e = expand(stream);
    setLzwChainHook(nullptr);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.error, 1);
    EXPECT_TRUE(lzwChainWasTooLong());
    // The next stream expands as if nothing had happened.
    EXPECT_EQ(expand(compress("in the beginning")).text, "in the beginning");
    EXPECT_FALSE(lzwChainWasTooLong());
}

}  // namespace
