// The line-end rule of captured output and the names of temporary files.
#include "system/captured_output.h"

#include <gtest/gtest.h>

#include <string>

#include "system/temporary_files.h"

namespace lathe {

namespace {

TEST(CapturedOutput, RemovesOnlyReturnsThatEndLines) {
    const struct {
        const char* in;
        bool full;
        const char* out;
    } cases[] = {
        {"a\r\nb\r\n", false, "a\nb\n"},
        {"a\rb\n", false, "a\rb\n"},
        {"\r\r\n", false, "\r\n"},
        {"end\r", false, "end\r"},
        {"end\r", true, "end"},  // its line feed may be the first byte not read
        {"\r", true, ""},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string s = c.in;
        int32_t n = removeLineEndReturns(&s[0], static_cast<int32_t>(s.size()), c.full);
        EXPECT_EQ(s.substr(0, static_cast<size_t>(n)), c.out);
    }
}

TEST(TemporaryFiles, CounterIsEightUpperCaseDigits) {
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {
        {0, "00000000"},
        {1, "00000001"},
        {0xABCDEF12, "ABCDEF12"},
        {0xFFFFFFFF, "FFFFFFFF"},
    };
    for (const auto& c : cases) {
        char text[9] = {};
        writeCounter(text, c.value);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace

}  // namespace lathe
