// The compiler's output and its dump: what it writes reads back through the
// resource family, and a failed build leaves the old file in place.
#include "writer.h"

#include <gtest/gtest.h>

#include "dump.h"
#include "test_support/temp_folder.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

using toolbox::testing::TempFolder;

// Descriptions are parsed, written to a file in a temporary folder and read back, once through the
// dump and once through the resource calls themselves. Parsing keeps the inputs short but makes
// these tests depend on the parser as well as on the writer.
std::vector<rescomp::ResourceSpec> parse(const std::string& text) {
    std::vector<rescomp::ResourceSpec> resources;
    std::string error;
    EXPECT_TRUE(rescomp::parseDescription(text, "test.r", resources, &error)) << error;
    return resources;
}

// The second "STR#" is described last but listed before "MapC", since the listing goes type by
// type. Its size is 0 because it has no items. The first takes 8 bytes: a two-byte count, a length
// byte and the five letters of "Pause".
TEST(Writer, WritesWhatTheDumpLists) {
    TempFolder folder;
    std::string path = folder.file("out.rsrc");
    auto resources = parse(
        "resource \"STR#\" 16666 \"Progress \\\"texts\\\"\" purgeable\n strings\n \"Pause\"\n end\nend\n"
        "resource \"MapC\" 128 preload protected\n charmap windows-to-host\nend\n"
        "resource \"STR#\" -2\nend\n");
    std::string error;
    ASSERT_TRUE(rescomp::writeResourceFile(path, resources, &error)) << error;
    // The move took the temporary name away, so nothing stays beside the target.
    EXPECT_FALSE(TempFolder::exists(path + ".~build"));

    std::string listing;
    ASSERT_TRUE(rescomp::dumpResourceFile(path, listing, &error)) << error;
    EXPECT_EQ(listing,
              "\"STR#\" 16666 size 8 purgeable \"Progress \\\"texts\\\"\"\n"
              "\"STR#\" -2 size 0\n"
              "\"MapC\" 128 size 128 protected preload\n");
    EXPECT_EQ(TbCurResFile(), -1) << "the dump closes the file";

    // The dump shows only sizes, so the content is checked by loading one resource.
    int16_t file = TbOpenResFile(path.c_str(), kResReadPermission);
    ASSERT_GT(file, 0);
    Handle h = TbGet1Resource(0x53545223, 16666);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(std::string(*h, TbGetHandleSize(h)), std::string("\x01\x00\x05Pause", 8));
    TbCloseResFile(file);
}

// DeleteFileA does not remove a folder, so the one made below survives the writer's clearing step
// and blocks the creation of the new file. The error text shows that the build stopped at that
// first step, and the bytes read beforehand show that the target was not touched.
TEST(Writer, AFailedBuildLeavesTheOldFile) {
    TempFolder folder;
    std::string path = folder.file("out.rsrc");
    std::string error;
    ASSERT_TRUE(rescomp::writeResourceFile(path, parse("resource \"TEST\" 1\n byte 1\nend\n"), &error));
    std::vector<uint8_t> before = TempFolder::read(path);
    // A folder where the new file would be built.
    ASSERT_TRUE(CreateDirectoryA((path + ".~build").c_str(), nullptr));
    EXPECT_FALSE(rescomp::writeResourceFile(path, parse("resource \"TEST\" 2\nend\n"), &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_EQ(TempFolder::read(path), before);
}

// The file exists and opens as a plain file, so the refusal comes from its content. The number in
// the message is the Toolbox's own error, passed on as it was.
TEST(Writer, DumpRefusesWhatIsNoResourceFile) {
    TempFolder folder;
    std::string path = folder.file("plain.txt");
    TempFolder::write(path,
                      {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 's', 'o', 'u', 'r', 'c', 'e', ' ', 'f', 'i', 'l', 'e'});
    std::string listing, error;
    EXPECT_FALSE(rescomp::dumpResourceFile(path, listing, &error));
    EXPECT_EQ(error, path + ": not a readable resource file (error -199)");
}

}  // namespace
