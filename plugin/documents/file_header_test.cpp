// Command 65: a value over a file's first four bytes.
#include "documents/document_test_support.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

using namespace testing;

// Writes a value over the start of files of different lengths and compares the whole content, then
// checks the codes for paths that cannot be written.
class FileHeader : public DocumentTest {
protected:
    int32_t writeHeader(const std::string& path, int32_t value) {
        Pascal p(path);
        return callNamed("WriteFileHeaderLong", {p.bytes, &value});
    }
};

TEST_F(FileHeader, WritesFourBytesMostSignificantFirst) {
    // The longer file shows that the bytes after the fourth stay; the shorter and the empty one
    // grow to exactly four.
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"longer", "abcdefgh", std::string("\x01\x02\x03\x04", 4) + "efgh"},
        {"shorter", "ab", std::string("\x01\x02\x03\x04", 4)},
        {"empty", "", std::string("\x01\x02\x03\x04", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir / (std::string(c.what) + ".bin");
        toolbox::testing::TempFolder::writeFile(path, c.before);
        // The four bytes of the value all differ, so a wrong byte order would show.
        EXPECT_EQ(writeHeader(path, 0x01020304), 0);
        EXPECT_EQ(toolbox::testing::TempFolder::readFile(path), c.after);
    }
    EXPECT_EQ(writeHeader(dir / "missing.bin", 1), kFileNotFound);
    EXPECT_FALSE(toolbox::testing::TempFolder::existsLong(dir / "missing.bin")) << "nothing is created";
    // A missing folder has its own code, apart from that of a missing file in an existing folder.
    EXPECT_EQ(writeHeader(dir / "no\\where.bin", 1), kFolderNotFound);
    EXPECT_EQ(writeHeader("Z:\\dev\\full", 1), kDiskFull) << "a full disk";
}

}  // namespace

}  // namespace lathe
