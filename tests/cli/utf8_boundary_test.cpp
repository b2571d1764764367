/*
 * Checks the two crossings between the Latin-1 text used inside the program and the UTF-8 outside
 * it. On the way out, bytes given to a text output become UTF-8 and lose their control characters,
 * whether they end in a string or go through a descriptor. On the way in, takeTyped turns typed
 * UTF-8 into Latin-1 or refuses it with a reason, and shownTyped gives the form of the same text
 * that a message can show. Reasons and shown forms pass through messageTextUtf8 before most
 * comparisons here.
 */
#include "common/typed_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "cli/text_out.h"
#include "common/messages.h"

namespace {

TEST(Utf8Boundary, OutputIsWrittenAsUtf8) {
    StringTextOut out;
    // Text, single characters and numbers are mixed on purpose: 7 and 19u must come out as digits,
    // not as the bytes with those values, while the character \xE9 becomes the two bytes C3 A9.
    out << "Judges 7:19 \xB6 So Gideon" << '\xE9' << std::string(" ") << 7 << ':' << 19u << "\n";
    EXPECT_EQ(out.text(), "Judges 7:19 \xC2\xB6 So Gideon\xC3\xA9 7:19\n");
}

// Only the control byte itself is dropped. The rest of an escape sequence stays as ordinary text,
// so "]0;title" is still seen, but without its escape byte it no longer commands the terminal. Tab
// and line feed are kept.
TEST(Utf8Boundary, NoControlCharacterOfATextReachesTheTerminal) {
    StringTextOut out;
    out << "Genesis 1:1\t\x1B]0;title\x07In the \x1B[2Jbeginning\x7F\x85.\n";
    EXPECT_EQ(out.text(), "Genesis 1:1\t]0;titleIn the [2Jbeginning.\n");
}

// Every byte at every place of a long line, where whole words of plain text
// stand before and after it: kept, made UTF-8 or left out as alone.
TEST(Utf8Boundary, EachByteIsTreatedAlikeWhereverItStandsInALongText) {
    const std::string plain = "In the beginning God created the heaven and the earth.";
    // The counter is an int because an unsigned char would go from 255 back to 0 and the loop
    // would not end.
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        std::string shown;
        if ((byte >= 0x20 && byte < 0x7F) || byte == '\n' || byte == '\r' || byte == '\t') {
            shown = std::string(1, static_cast<char>(byte));
        } else if (byte >= 0xA0) {
            // The top two bits go into the first byte and the low six into the second: E9 gives C0
            // | 3 = C3 and 80 | 29 = A9. Bytes that meet neither condition leave the expected text
            // empty.
            shown = {static_cast<char>(0xC0 | (byte >> 6)),
                     static_cast<char>(0x80 | (byte & 0x3F))};
        }
        // Offsets 0 to 17 put the byte at every place of two eight-byte words and just past them,
        // with at least 37 of the 54 plain characters still after it.
        for (std::size_t at = 0; at <= 17; ++at) {
            StringTextOut out;
            out << plain.substr(0, at) + static_cast<char>(byte) + plain.substr(at);
            ASSERT_EQ(out.text(), plain.substr(0, at) + shown + plain.substr(at))
                << "byte " << c << " at " << at;
        }
    }
}

// What a pipe carries: the output in order, whole however long, and the input
// as lines the way std::getline gives them.
TEST(Utf8Boundary, DescriptorsCarryTheWholeTextAndItsLines) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string longLine(20000, 'x');
    // Writing runs in its own thread so that it goes on while the lines are read; the test then
    // does not depend on how much a pipe can hold.
    std::thread writer([&] {
        FdTextOut out(fds[1]);
        out << "first\n"
            << "\r\n"
            << "\n"
            << longLine << "\n"
            << "last, no line feed";
        // The flush must come before the close, since the output object outlives the descriptor
        // here. The close is what gives the reader its end of input; without it the loop below
        // would wait forever.
        out.flush();
        ::close(fds[1]);
    });
    FdLineInput in(fds[0]);
    std::vector<std::string> lines;
    for (std::string line; in.getline(line);) {
        lines.push_back(line);
    }
    writer.join();
    ::close(fds[0]);
    // Only a line feed ends a line: the carriage return stays in the text, an empty line counts,
    // and a last line without a line feed is not lost.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "\r", "", longLine, "last, no line feed"}));
}

// One typed character may become several, as the ellipsis becomes three dots. The ligature is
// written out as "ae" although Latin-1 has a character for it.
TEST(Utf8Boundary, TypedTextBecomesLatin1WithThePlainFormsOfTypography) {
    struct Case {
        const char* utf8;
        const char* latin1;
    } cases[] = {
        {"love", "love"},
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xC2\xB6", "\xB6"},
        {"lord\xE2\x80\x99s", "lord's"},                 // right single quote
        {"\xE2\x80\x98grace\xE2\x80\x99", "'grace'"},    // left and right
        {"\xE2\x80\x9Clight\xE2\x80\x9D", "\"light\""},  // double quotes
        {"1\xE2\x80\x93"
         "3",
         "1-3"},                             // en dash
        {"so\xE2\x80\x94then", "so--then"},  // em dash
        {"and\xE2\x80\xA6", "and..."},       // ellipsis
        {"C\xC3\xA6sar", "Caesar"},          // ligature
    };
    for (const Case& c : cases) {
        std::string latin1;
        std::string reason;
        EXPECT_TRUE(takeTyped(c.utf8, latin1, reason)) << c.utf8 << ": " << reason;
        EXPECT_EQ(latin1, c.latin1) << c.utf8;
    }
}

// What a message shows of the text and the reason, in UTF-8 (the characters
// beyond Latin-1 as themselves, messages.h).
TEST(Utf8Boundary, TypedTextThatCannotBeMeantIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        // A std::string and not a pointer, because the "nul" row has a zero byte in the middle,
        // where a C string would end.
        std::string utf8;
        const char* reason;
        const char* shown;
    } cases[] = {
        {"greek", "\xCE\xB1\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7",
         "holds \xCE\xB1 (U+03B1), a character outside Latin-1",
         "\xCE\xB1\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7"},
        {"latin1 and beyond", "Ag\xC3\xA1p\xC4\x93", "holds \xC4\x93 (U+0113), a character",
         "Ag\xC3\xA1p\xC4\x93"},
        {"beyond the first plane", "\xF0\x9F\x98\x80", "holds \xF0\x9F\x98\x80 (U+01F600)",
         "\xF0\x9F\x98\x80"},
        // Characters that draw nothing or turn the text's direction stay escaped.
        {"direction override",
         "\xE2\x80\xAE"
         "evol",
         "holds \\u{202E}, a character", "\\u{202E}evol"},
        {"zero width", "lo\xE2\x80\x8Bve", "holds \\u{200B}, a character", "lo\\u{200B}ve"},
        {"escape", "Gen\x1B[31m", "control character \\x1B", "Gen\\x1B[31m"},
        {"tab", "John\t3:16", "control character \\x09", "John\\x093:16"},
        {"nul", std::string("lo\0ve", 5), "control character \\x00", "lo\\x00ve"},
        {"delete", "love\x7F", "control character \\x7F", "love\\x7F"},
        {"c1", "love\xC2\x85", "control character \\x85", "love\\x85"},
        {"latin1 bytes", "caf\xE9", "not UTF-8 text (byte \\xE9)", "caf\\xE9"},
        {"cut sequence", "caf\xC3", "not UTF-8 text (byte \\xC3)", "caf\\xC3"},
        {"overlong nul", "a\xC0\x80", "not UTF-8 text (byte \\xC0)", "a\\xC0\\x80"},
        {"surrogate", "\xED\xA0\x80", "not UTF-8 text (byte \\xED)", "\\xED\\xA0\\x80"},
    };
    for (const Case& c : cases) {
        std::string latin1;
        std::string reason;
        EXPECT_FALSE(takeTyped(c.utf8, latin1, reason)) << c.name;
        // The reason names the first character or byte that offends, and is searched for as a part
        // of the message; the shown text is compared whole.
        EXPECT_NE(messageTextUtf8(reason).find(c.reason), std::string::npos)
            << c.name << ": " << reason;
        EXPECT_EQ(messageTextUtf8(shownTyped(c.utf8)), c.shown) << c.name;
    }
}

// The first 80 characters are kept and three dots mark the cut, so a message stays short however
// long the argument was.
TEST(Utf8Boundary, ALongArgumentIsShownShortened) {
    std::string shown = shownTyped(std::string(100000, 'x'));
    EXPECT_EQ(shown, std::string(80, 'x') + "...");
}

}  // namespace
