#include "cli/utf8_boundary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace {

TEST(Utf8Boundary, OutputIsWrittenAsUtf8) {
    std::ostringstream target;
    Utf8OutBuf buffer(target.rdbuf());
    std::ostream out(&buffer);
    out << "Judges 7:19 \xB6 So Gideon" << '\xE9' << "\n";
    EXPECT_EQ(target.str(), "Judges 7:19 \xC2\xB6 So Gideon\xC3\xA9\n");
}

TEST(Utf8Boundary, ArgumentsBecomeLatin1WhenTheyCan) {
    struct Case {
        const char* utf8;
        const char* latin1;
    } cases[] = {
        {"love", "love"},       {"caf\xC3\xA9", "caf\xE9"},
        {"\xC2\xB6", "\xB6"},   {"\xE2\x80\x94", "\xE2\x80\x94"},  // an em dash has no Latin-1 form
        {"caf\xE9", "caf\xE9"},                                    // not UTF-8: taken as it is
        {"\xC3", "\xC3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
    }
}

}  // namespace
