// The shared opening routines as other subsystems use them: openDocumentAt
// with each open mode in use, and the codes it answers.
#include "documents/open_document.h"
#include "lathe/result_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"

namespace lathe {

namespace {

using toolbox::testing::TempFolder;

using Name = toolbox::testing::PascalString;

class OpenDocument : public ::testing::Test {
protected:
    TempFolder dir;
};

TEST_F(OpenDocument, ModesInUse) {
    TempFolder::writeFile(dir / "keep.txt", "old");
    Stream* s = openDocumentAt(0, 0, Name(dir / "keep.txt").bytes, kOpenCreateAppend).stream;
    ASSERT_NE(s, nullptr);
    s->write("+new", 4);
    EXPECT_EQ(Stream::close(s), 0);
    EXPECT_EQ(TempFolder::readFile(dir / "keep.txt"), "old+new");

    s = openDocumentAt(0, 0, Name(dir / "set.dat").bytes, kOpenCreateEmptyReadWrite).stream;
    ASSERT_NE(s, nullptr) << "created when missing";
    s->write("abc", 3);
    // The seek flushes "abc" out of the write buffer first, so the get that follows reads the byte
    // back from the file.
    EXPECT_EQ(s->seek(0, 0), 0);
    EXPECT_EQ(s->get(), 'a') << "read and write";
    EXPECT_EQ(Stream::close(s), 0);

    s = openDocumentAt(0, 0, Name(dir / "keep.txt").bytes, kOpenCreateEmptyWrite).stream;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Stream::close(s), 0);
    EXPECT_EQ(TempFolder::readFile(dir / "keep.txt"), "") << "emptied";

    s = openDocumentAt(0, 0, Name(dir / "set.dat").bytes, kOpenReadOnly).stream;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->put('x'), kStreamEOF) << "read only";
    // The refused put has set the error indicator, so closing answers kStreamEOF here and the
    // answer is not checked.
    Stream::close(s);
    EXPECT_EQ(TempFolder::readFile(dir / "set.dat"), "abc");
}

// No case may leave a stream behind, and each must answer the code of its own failing step. The
// last case names the folder itself, which counts as a missing file because it is no document.
TEST_F(OpenDocument, FailuresAnswerTheirCode) {
    const struct {
        std::string name;
        uint16_t mode;
        int code;
    } cases[] = {
        {dir / "missing.txt", kOpenReadOnly, kFileNotFound},
        {dir / "no\\file.txt", kOpenCreateEmptyWrite, kFolderNotFound},
        {dir / "bad|name", kOpenCreateEmptyWrite, kBadName},
        {dir.folder(), kOpenReadOnly, kFileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedStream opened = openDocumentAt(0, 0, Name(c.name).bytes, c.mode);
        EXPECT_EQ(opened.stream, nullptr);
        EXPECT_EQ(opened.code, c.code);
    }
}

TEST_F(OpenDocument, ByFolderAndName) {
    FileSpec folder{};
    ASSERT_EQ(TbMakeFileSpec(0, 0, Name(dir.folder()).bytes, &folder), 0);
    CatalogQuery q{};
    q.volume = folder.volume;
    q.directory = folder.directory;
    q.name = folder.name;
    // On entry q.directory is the parent that holds the folder. The query replaces it with the
    // folder's own directory ID, which the open below needs to find DE001 inside the folder rather
    // than beside it.
    ASSERT_EQ(TbGetCatalogInfo(&q), 0);
    Stream* s = openDocumentAt(folder.volume, q.directory, Name("DE001").bytes, kOpenCreateEmptyReadWrite).stream;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Stream::close(s), 0);
    EXPECT_TRUE(TempFolder::existsLong(dir / "DE001"));
}

}  // namespace

}  // namespace lathe
