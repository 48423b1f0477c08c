// The stream layer on its own: buffered reads and writes over a real file,
// the indicators, tell and seek, append, and the descriptor table.
#include "documents/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "documents/descriptors.h"
#include "host/toolbox.h"
#include "lathe/result_codes.h"
#include "test_support/handle_value.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"

namespace lathe {

namespace {

using toolbox::testing::TempFolder;

// The folder belongs to the fixture, which is built anew for each test, so short file names can be
// reused without clashes.
class Streams : public ::testing::Test {
protected:
    // A stream on `name` opened through the Toolbox as the document routines do.
    Stream* open(const std::string& name, const char* mode, bool append = false,
                 int8_t permission = kReadWritePermission) {
        std::string path = dir / name;
        toolbox::testing::PascalString pathName(path);
        FileSpec location{};
        EXPECT_EQ(TbMakeFileSpec(0, 0, pathName.bytes, &location), 0) << path;
        int16_t ref = 0;
        EXPECT_EQ(TbOpenDataFork(&location, permission, &ref), 0);
        // The Toolbox file's handle goes into the descriptor table and the stream is built on that
        // slot. Closing the stream therefore closes the Toolbox file too, and the tests never
        // close the ref themselves.
        int d = openDescriptor(TbGetFileHandle(ref), append);
        // Slots 0 to 2 are the standard streams, so a new descriptor starts at 3.
        EXPECT_GE(d, 3);
        Stream* s = Stream::open(d, mode).stream;
        EXPECT_NE(s, nullptr);
        return s;
    }
    TempFolder dir;
};

TEST_F(Streams, ReadsBytesAndBlocksThenEndOfFile) {
    TempFolder::writeFile(dir / "r", "abcdef");
    Stream* s = open("r", "rb", false, kReadPermission);
    EXPECT_EQ(s->get(), 'a');
    char block[10] = {0};
    EXPECT_EQ(s->read(block, 3), 3u);
    EXPECT_EQ(std::string(block, 3), "bcd");
    // One byte from get and three from read make 4, although the whole file is already buffered.
    EXPECT_EQ(s->tell(), 4);
    // Two of the ten bytes are left. The read has to look for more to find that out, which sets
    // the end-of-file indicator.
    EXPECT_EQ(s->read(block, 10), 2u);
    EXPECT_TRUE(s->endOfFile());
    EXPECT_EQ(s->get(), kStreamEOF) << "the indicator stays set";
    EXPECT_EQ(s->seek(1, 0), 0);
    EXPECT_FALSE(s->endOfFile()) << "a successful seek clears it";
    EXPECT_EQ(s->get(), 'b');
    EXPECT_FALSE(s->error());
    EXPECT_EQ(s->put('x'), kStreamEOF) << "a read stream refuses writes";
    EXPECT_TRUE(s->error());
    EXPECT_EQ(s->tell(), -1) << "no position while the error indicator is set";
    EXPECT_EQ(s->seek(0, 0), -1) << "every seek fails while it is set";
    EXPECT_EQ(Stream::close(s), kStreamEOF) << "the error is reported at closing";
}

TEST_F(Streams, WritesSeeksAndReadsBackInUpdateMode) {
    TempFolder::writeFile(dir / "u", "");
    Stream* s = open("u", "w+b");
    // 100000 bytes fill the 32768-byte buffer three times and leave 1696 pending, so tell has to
    // add the unwritten bytes to the position.
    for (int i = 0; i < 100000; ++i) s->put('0' + i % 10);
    EXPECT_EQ(s->tell(), 100000);
    // Seeking from the end flushes the 1696 bytes first, so the target is 100000 - 3 = 99997,
    // where the digit is 7.
    EXPECT_EQ(s->seek(-3, 2), 0);
    EXPECT_EQ(s->get(), '7');
    EXPECT_EQ(s->seek(5, 0), 0);
    // Bytes 5 to 7 are replaced. The get that follows has to flush them before it reads byte 8.
    EXPECT_EQ(s->write("xyz", 3), 3u);
    EXPECT_EQ(s->get(), '8') << "reading after writing continues after the written bytes";
    EXPECT_EQ(s->seek(-1, 1), 0);
    // The step back puts the cursor on byte 8 again inside the read buffer, and the put must land
    // there and not where the file pointer has read ahead to.
    EXPECT_EQ(s->put('!'), '!');
    EXPECT_EQ(Stream::close(s), 0);
    std::string bytes = TempFolder::readFile(dir / "u");
    ASSERT_EQ(bytes.size(), 100000u);
    EXPECT_EQ(bytes.substr(0, 12), "01234xyz!901");
}

TEST_F(Streams, WriteOnlyRefusesReads) {
    TempFolder::writeFile(dir / "w", "abc");
    Stream* s = open("w", "wb");
    EXPECT_EQ(s->get(), kStreamEOF);
    EXPECT_TRUE(s->error());
    // Reading a stream opened for writing is an error, not the end of the file, so callers can
    // tell the two apart.
    EXPECT_FALSE(s->endOfFile());
    Stream::close(s);
}

TEST_F(Streams, AppendWritesAtTheEndWhereverThePositionWas) {
    TempFolder::writeFile(dir / "a", "start");
    Stream* s = open("a", "wb", true);
    EXPECT_EQ(s->seek(0, 0), 0);
    s->write("-1", 2);
    // The position follows the append and not the seek to 0: five bytes of "start" plus two
    // written make 7.
    EXPECT_EQ(s->tell(), 7);
    EXPECT_EQ(s->seek(2, 0), 0);
    s->put('2');
    EXPECT_EQ(Stream::close(s), 0);
    EXPECT_EQ(TempFolder::readFile(dir / "a"), "start-12");
}

TEST_F(Streams, TheDescriptorTableAndTheCloseRoutine) {
    EXPECT_EQ(closeDescriptor(-1), -1);
    EXPECT_EQ(closeDescriptor(256), -1);
    EXPECT_EQ(closeDescriptor(1), -1) << "the standard streams are not ours";
    EXPECT_EQ(closeDescriptor(200), -1) << "an empty slot";
    OpenedStream empty = Stream::open(200, "r");
    EXPECT_EQ(empty.stream, nullptr);
    EXPECT_EQ(empty.code, kFailed);
    TempFolder::writeFile(dir / "d", "x");
    Stream* s = open("d", "r");
    EXPECT_TRUE(isLiveStream(toolbox::testing::valueOf(s)));
    void* handle = nullptr;
    bool append = false;
    ASSERT_TRUE(descriptorHandle(s->descriptor(), &handle, &append));
    // The ref is fetched while the stream is open, because afterwards the descriptor is gone. It
    // is used below to show that the Toolbox file went with it.
    int16_t ref = TbGetFileRefOfHandle(handle);
    EXPECT_GT(ref, 0);
    EXPECT_EQ(Stream::close(s), 0);
    EXPECT_FALSE(isLiveStream(toolbox::testing::valueOf(s)));
    EXPECT_EQ(TbCloseFile(ref), kBadRefNumErr) << "closing the stream closed the Toolbox file";
    // The mode is checked before the descriptor, so slot 0 is never looked up.
    OpenedStream badMode = Stream::open(0, "x");
    EXPECT_EQ(badMode.stream, nullptr);
    EXPECT_EQ(badMode.code, kFailed);
}

TEST_F(Streams, FullDisk) {
    Stream* s = nullptr;
    // A Pascal string written out by hand: the first byte, 0x0B, is the length of the 11
    // characters after it. The path names a device on which writing fails.
    uint8_t nameBytes[] = "\x0BZ:\\dev\\full";
    FileSpec location{};
    ASSERT_EQ(TbMakeFileSpec(0, 0, nameBytes, &location), 0);
    int16_t ref = 0;
    ASSERT_EQ(TbOpenDataFork(&location, kReadWritePermission, &ref), 0);
    s = Stream::open(openDescriptor(TbGetFileHandle(ref), false), "w").stream;
    ASSERT_NE(s, nullptr);
    // Four bytes fit the buffer, so write reports success and the failure first shows at the
    // flush.
    EXPECT_EQ(s->write("data", 4), 4u) << "buffered";
    EXPECT_EQ(s->flush(), kStreamEOF);
    EXPECT_TRUE(s->error());
    // The failed flush dropped its bytes, so closing has nothing left to write and answers from
    // the error indicator.
    EXPECT_EQ(Stream::close(s), kStreamEOF);
}

}  // namespace

}  // namespace lathe
