// The description language: what each item writes, and the messages of mistakes.
#include "description.h"

#include <gtest/gtest.h>

#include "toolbox/resources.h"
#include "toolbox/text.h"

namespace {

using rescomp::ResourceSpec;

// These tests feed short descriptions to the parser and check what comes back: the bytes of each
// item, the fields of the header and the exact text of each error message. The well-formed cases
// go through a helper that records a failure but still hands back whatever was parsed, so the
// tests assert the number of resources before they index into the list. The table of mistakes
// calls the parser directly, because there a false answer is what is expected.
std::vector<ResourceSpec> parse(const std::string& text) {
    std::vector<ResourceSpec> resources;
    std::string error;
    EXPECT_TRUE(rescomp::parseDescription(text, "test.r", resources, &error)) << error;
    return resources;
}

// A std::string carries its own length, so data with zero bytes in it is compared in full and
// gtest can print both sides.
std::string bytes(const ResourceSpec& r) { return std::string(r.data.begin(), r.data.end()); }

// The numbers show the two byte orders: 258 is 0x0102, so int16 writes 02 01 on this little-endian
// host while int16be writes 01 02. In the list of two strings, blank lines and comments add no
// entry: the count is 02 00, then 05 and "Pause", then a lone 00 for the empty text, 9 bytes in
// all.
TEST(Description, ItemsWriteTheirBytes) {
    const struct {
        const char* items;
        // Built with an explicit length in the rows below, since a plain literal would stop at its
        // first zero byte.
        std::string expected;
    } cases[] = {
        {"byte 1 255 -1", std::string("\x01\xff\xff", 3)},
        {"int16 258 -2", std::string("\x02\x01\xfe\xff", 4)},
        {"int16be 258", std::string("\x01\x02", 2)},
        {"int32 0x01020304", std::string("\x04\x03\x02\x01", 4)},
        {"int32be -2", std::string("\xff\xff\xff\xfe", 4)},
        {"hex 00 7f FF", std::string("\x00\x7f\xff", 3)},
        {"text \"a\\\"b\\\\\\x8E\"", std::string("a\"b\\\x8E", 5)},
        {"pstring \"Stop\"", std::string("\x04Stop", 5)},
        {"pstring \"\"  # a comment", std::string("\x00", 1)},
        {"strings\n\"Pause\"\n\n\"\" # empty\nend", std::string("\x02\x00\x05Pause\x00", 9)},
        {"byte 1\nstrings\nend\nbyte 2", std::string("\x01\x00\x00\x02", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        auto r = parse(std::string("resource \"TEST\" 1\n") + c.items + "\nend\n");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(bytes(r[0]), c.expected);
    }
}

TEST(Description, CharmapsAreTheToolboxConversion) {
    auto r = parse(
        "resource \"MapC\" 128\n charmap windows-to-host\nend\nresource \"MapC\" 129\n charmap host-to-windows\nend\n");
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].data.size(), 128u);
    ASSERT_EQ(r[1].data.size(), 128u);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(r[0].data[i], TbWindowsToHostChar(static_cast<uint8_t>(128 + i)));
        EXPECT_EQ(r[1].data[i], TbHostToWindowsChar(static_cast<uint8_t>(128 + i)));
        // Entry i of the second map stands for code 128 + i, so an image from the first map
        // becomes an index once 128 is taken off. That works only while high codes map to high
        // codes.
        EXPECT_EQ(r[1].data[r[0].data[i] - 128], 128 + i) << "the two maps undo each other";
    }
}

TEST(Description, HeaderNamesTypeIdNameAndAttributes) {
    auto r = parse(
        "# lists\nresource \"STR#\" -3 \"Names\" purgeable protected\nend\nresource \"ppat\" 16666 preload\nend\n");
    ASSERT_EQ(r.size(), 2u);
    // The first character sits in the top byte: S, T, R and # are 53, 54, 52 and 23 in
    // hexadecimal.
    EXPECT_EQ(r[0].type, 0x53545223u);
    EXPECT_EQ(r[0].id, -3);
    EXPECT_TRUE(r[0].named);
    EXPECT_EQ(r[0].name, "Names");
    EXPECT_EQ(r[0].attributes, kResPurgeable | kResProtected);
    EXPECT_EQ(r[0].line, 2);
    EXPECT_FALSE(r[1].named);
    EXPECT_EQ(r[1].attributes, kResPreload);
}

// An item that is missing its "end" shows up at the next header, which is then read as an unknown
// item. A byte accepts -128 to 255, the signed and the unsigned range together, so 256 is the
// first value too large.
TEST(Description, MistakesAreReportedWithTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"resource \"STR\" 1\nend", "test.r:1: a resource type is four characters in quotes"},
        {"resource \"STR#\" 40000\nend", "test.r:1: 40000 does not fit: the range is -32768 to 32767"},
        {"resource \"STR#\" 1 \"a\" shiny\nend", "test.r:1: unknown attribute \"shiny\""},
        {"resource \"STR#\" 1\nresource \"STR#\" 2\nend", "test.r:2: unknown item \"resource\""},
        {"resource \"STR#\" 1\n byte 256\nend", "test.r:2: 256 does not fit: the range is -128 to 255"},
        {"resource \"STR#\" 1\n int16 12x\nend", "test.r:2: \"12x\" is not a number"},
        {"resource \"STR#\" 1\n hex 1\nend", "test.r:2: \"1\" is not a byte in two hexadecimal digits"},
        {"resource \"STR#\" 1\n text \"open\nend", "test.r:2: a quoted text is not closed"},
        {"resource \"STR#\" 1\n text \"\\q\"\nend", "test.r:2: unknown escape \\q"},
        {"resource \"STR#\" 1\n strings\n word\n end\nend", "test.r:3: a string list holds quoted texts, not \"word\""},
        {"resource \"STR#\" 1\n charmap sideways\nend",
         "test.r:2: charmap takes windows-to-host or host-to-windows, not \"sideways\""},
        {"resource \"STR#\" 1\n byte 1", "test.r:2: the description ends inside a resource: end is missing"},
        {"resource \"STR#\" 1\nend\nresource \"STR#\" 1\nend", "test.r:3: \"STR#\" 1 is described twice"},
        {"byte 1", "test.r:1: a resource was expected: resource \"TYPE\" ID [\"name\"] [attributes]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ResourceSpec> resources;
        std::string error;
        EXPECT_FALSE(rescomp::parseDescription(c.text, "test.r", resources, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(resources.empty());
    }
    // One character more than a length byte can count, so the limit is tested exactly where it is
    // crossed.
    std::string longName = "resource \"STR#\" 1\n pstring \"" + std::string(256, 'a') + "\"\nend";
    std::vector<ResourceSpec> resources;
    std::string error;
    EXPECT_FALSE(rescomp::parseDescription(longName, "test.r", resources, &error));
    EXPECT_EQ(error, "test.r:2: a Pascal string holds at most 255 characters");
}

}  // namespace
