// Files by reference number: creation, permissions, reads and writes, length
// and position, the Windows handle behind a reference, and a full disk.
#include "toolbox/files.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"

namespace {

using toolbox::testing::TempFolder;

// Google Test builds a new fixture object for each test, so no test works in another's TempFolder
// object.
class FileIO : public ::testing::Test {
protected:
    FileSpec location(const std::string& path) {
        toolbox::testing::PascalString name(path);
        FileSpec s{};
        OSErr err = TbMakeFileSpec(0, 0, name.bytes, &s);
        // A missing file is accepted, because its FileSpec is still filled and the creation tests
        // need one.
        EXPECT_TRUE(err == 0 || err == kFileNotFoundErr) << path << ": " << err;
        return s;
    }
    // Returns 0 when opening fails, a number that TbOpenDataFork never gives to a file.
    int16_t open(const std::string& path, int8_t permission) {
        FileSpec s = location(path);
        int16_t ref = 0;
        OSErr err = TbOpenDataFork(&s, permission, &ref);
        EXPECT_EQ(err, 0) << "opening " << path;
        return ref;
    }
    TempFolder dir;
};

TEST_F(FileIO, CreatesEmptyFilesOnce) {
    FileSpec s = location(dir / "new.txt");
    EXPECT_EQ(TbCreateFile(&s, 0x3F3F3F3F, 0x54455854, -1), 0);
    EXPECT_EQ(TempFolder::readFile(dir / "new.txt"), "");
    EXPECT_EQ(TbCreateFile(&s, 0x3F3F3F3F, 0x54455854, -1), kDuplicateFileErr) << "the file exists";
    // The name is the Pascal string "x", in a directory ID that is expected to be unknown on
    // volume -3.
    FileSpec gone{-3, 99999, {1, 'x'}};
    EXPECT_EQ(TbCreateFile(&gone, 0, 0, 0), kDirNotFoundErr);
    // Names the folder as an item in its parent, so the look-up succeeds and the refusal comes
    // from the folder check.
    FileSpec folder = location(dir.folder());
    int16_t ref = 0;
    EXPECT_EQ(TbOpenDataFork(&folder, kReadPermission, &ref), kFileNotFoundErr) << "a folder has no data to open";
    FileSpec missing = location(dir / "missing");
    EXPECT_EQ(TbOpenDataFork(&missing, kReadPermission, &ref), kFileNotFoundErr);
}

TEST_F(FileIO, ReadsWritesAndMoves) {
    TempFolder::writeFile(dir / "f", "0123456789");
    int16_t ref = open(dir / "f", kReadWritePermission);
    char buffer[20] = {0};
    int32_t count = 4;
    EXPECT_EQ(TbReadFile(ref, &count, buffer), 0);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    int32_t at = -1;
    EXPECT_EQ(TbGetFilePosition(ref, &at), 0);
    EXPECT_EQ(at, 4);

    // The rows run in order and each starts where the last one ended. From 4 the position goes to
    // 2, then 2 + 3 = 5, then 10 - 1 = 9. Aiming at 15 stops at 10, aiming at -1 leaves it there,
    // and 10 - 10 ends at 0.
    const struct {
        int16_t mode;
        int32_t offset;
        OSErr code;
        int32_t position;
    } moves[] = {
        {kFromStart, 2, 0, 2},
        {kFromCurrent, 3, 0, 5},
        {kFromEnd, -1, 0, 9},
        {kFromEnd, 5, kEndOfFileErr, 10},
        {kFromStart, -1, kPositionErr, 10},
        {kFromCurrent, -10, 0, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.mode) + " " + std::to_string(m.offset));
        EXPECT_EQ(TbSetFilePosition(ref, m.mode, m.offset), m.code);
        EXPECT_EQ(TbGetFilePosition(ref, &at), 0);
        EXPECT_EQ(at, m.position);
    }

    // The last move left the position at 0, so this overwrites the start and the file becomes
    // "abc3456789".
    count = 3;
    EXPECT_EQ(TbWriteFile(ref, &count, "abc"), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(TbSetFilePosition(ref, kFromStart, 8), 0);
    count = 5;
    EXPECT_EQ(TbReadFile(ref, &count, buffer), kEndOfFileErr) << "two bytes were left";
    EXPECT_EQ(count, 2);

    // The short read left the position at 10, past the new end, so it has to come back to 6.
    EXPECT_EQ(TbSetFileLength(ref, 6), 0);
    EXPECT_EQ(TbGetFilePosition(ref, &at), 0);
    EXPECT_EQ(at, 6) << "a position past the new end moves to the end";
    int32_t length = 0;
    EXPECT_EQ(TbGetFileLength(ref, &length), 0);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(TbCloseFile(ref), 0);
    // Read after closing: the first three bytes are the written ones and the next three the old
    // ones.
    EXPECT_EQ(TempFolder::readFile(dir / "f"), "abc345");
    EXPECT_EQ(TbCloseFile(ref), kBadRefNumErr) << "closed twice";
    EXPECT_EQ(TbReadFile(ref, &count, buffer), kBadRefNumErr);
}

TEST_F(FileIO, ReadPermissionRefusesWrites) {
    TempFolder::writeFile(dir / "f", "xyz");
    int16_t ref = open(dir / "f", kReadPermission);
    int32_t count = 1;
    EXPECT_EQ(TbWriteFile(ref, &count, "a"), kWritePermissionErr);
    // Shortening changes the data as much as writing does, so it needs the same permission.
    EXPECT_EQ(TbSetFileLength(ref, 0), kWritePermissionErr);
    EXPECT_EQ(TbCloseFile(ref), 0);
    EXPECT_EQ(TempFolder::readFile(dir / "f"), "xyz");
}

TEST_F(FileIO, WindowsHandlesAndReferences) {
    TempFolder::writeFile(dir / "a", "a");
    TempFolder::writeFile(dir / "b", "b");
    int16_t a = open(dir / "a", kReadPermission), b = open(dir / "b", kReadPermission);
    EXPECT_NE(a, b);
    // Kept as a plain value. After the close it is only compared with the table and never used for
    // reading.
    void* ha = TbGetFileHandle(a);
    ASSERT_NE(ha, INVALID_HANDLE_VALUE);
    EXPECT_EQ(TbGetFileRefOfHandle(ha), a);
    EXPECT_EQ(TbGetFileRefOfHandle(TbGetFileHandle(b)), b);
    EXPECT_EQ(TbGetFileHandle(12345), INVALID_HANDLE_VALUE);
    // An invented handle value is enough, since the look-up compares values and does not call
    // Windows.
    EXPECT_EQ(TbGetFileRefOfHandle(reinterpret_cast<void*>(0x1234)), -1);
    EXPECT_EQ(TbCloseFile(a), 0);
    EXPECT_EQ(TbGetFileRefOfHandle(ha), -1);
    EXPECT_EQ(TbGetFileHandle(a), INVALID_HANDLE_VALUE);
    EXPECT_EQ(TbCloseFile(b), 0);
}

TEST_F(FileIO, FullDiskAnswersDiskFull) {
    // Wine's Z: drive shows the Unix root, and /dev/full there refuses each write for lack of
    // space. Where that device can't be opened, the test fails at the next check.
    int16_t ref = open("Z:\\dev\\full", kReadWritePermission);
    ASSERT_NE(ref, 0);
    // A device takes the early return in TbSetFileLength, which answers success and changes
    // nothing.
    EXPECT_EQ(TbSetFileLength(ref, 0), 0) << "a device has no length to set";
    int32_t count = 5;
    EXPECT_EQ(TbWriteFile(ref, &count, "hello"), kDiskFullErr);
    // The count must fall from 5 to 0, as no byte was taken.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TbCloseFile(ref), 0);
}

}  // namespace
