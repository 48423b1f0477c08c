// The string list reader stays inside the list's bytes.
#include "string_lookup/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lathe {

namespace {

std::vector<std::string> stringsOf(const std::string& bytes) {
    StringListReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    std::vector<std::string> out;
    while (const uint8_t* s = reader.next()) out.emplace_back(reinterpret_cast<const char*>(s + 1), s[0]);
    EXPECT_EQ(reader.count(), static_cast<int32_t>(out.size()));
    return out;
}

TEST(StringListReader, ReadsOnlyWholeStringsInsideTheBytes) {
    using V = std::vector<std::string>;
    const struct {
        const char* what;
        std::string bytes;
        V expected;
    } cases[] = {
        {"two strings", std::string("\x02\x00\x02hi\x00", 6), V{"hi", ""}},
        {"count below the strings present",
         std::string("\x01\x00\x01"
                     "a\x01"
                     "b",
                     6),
         V{"a"}},
        {"count past the end",
         std::string("\x05\x00\x01"
                     "a\x01"
                     "b",
                     6),
         V{"a", "b"}},
        {"a length past the end",
         std::string("\x02\x00\x01"
                     "a\x09"
                     "bc",
                     6),
         V{"a"}},
        {"a length byte as the last byte",
         std::string("\x02\x00\x01"
                     "a\x00",
                     5),
         V{"a", ""}},
        {"negative count",
         std::string("\xff\xff\x01"
                     "a",
                     4),
         V{}},
        {"one byte", std::string("\x01", 1), V{}},
        {"nothing", std::string(), V{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stringsOf(c.bytes), c.expected);
    }
}

}  // namespace

}  // namespace lathe
