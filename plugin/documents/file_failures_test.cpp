// Documents when the disk or the device fails: an open that fails (also with
// no error code from Windows, as some drivers and network redirectors fail)
// is answered and opens nothing, and a write, seek, flush or close that fails
// is answered and loses nothing that was written to disk before it.
#include "documents/document_test_support.h"
#include "lathe/result_codes.h"

#include "faults/io_faults.h"

namespace lathe {

namespace {

using harness::io_faults::LastError;
using lathe::testing::DocumentTest;
using toolbox::testing::TempFolder;
using namespace testing;

class DocumentFileFailures : public DocumentTest {
protected:
    void TearDown() override {
        harness::io_faults::failAt(0);
        DocumentTest::TearDown();
    }
};

TEST_F(DocumentFileFailures, AFailedOpenIsAnsweredEvenWithoutAnErrorCode) {
    // The Toolbox answers -36 for a failed open whose error Windows did not
    // set: an answer of 0 would leave the method a document with no file.
    TempFolder::writeFile(dir / "old.txt", "kept\r");
    const struct {
        const char* what;
        bool create;
        const char* name;
    } cases[] = {
        {"opening a file", false, "old.txt"},
        {"creating a new file", true, "new.txt"},
        {"creating over a file", true, "old.txt"},
    };
    for (const auto& c : cases) {
        for (LastError error : {LastError::Set, LastError::None}) {
            SCOPED_TRACE(std::string(c.what) + (error == LastError::None ? ", no error code" : ""));
            host->document = "before";
            uint32_t doc = 0x12345678;
            harness::io_faults::failAt(1, error);
            int32_t answer = c.create ? create(doc, dir / c.name) : open(doc, dir / c.name);
            EXPECT_TRUE(harness::io_faults::failed()) << "the open is the first file call";
            harness::io_faults::failAt(0);
            EXPECT_EQ(answer, kIOError);
            EXPECT_EQ(doc, 0u);
            EXPECT_EQ(host->document, "before") << "DOCUMENT names no document that did not open";
            closeIfOpen(doc);
        }
    }
    EXPECT_FALSE(TempFolder::existsLong(dir / "new.txt"));
    EXPECT_EQ(TempFolder::readFile(dir / "old.txt"), "kept\r");
}

TEST_F(DocumentFileFailures, AnOpenForAppendingIsAnsweredOrWhole) {
    // Each file call of opening a file to write at its end failing in turn:
    // a document that opens knows its position, and writes after the old
    // bytes; one that does not open leaves the file as it was.
    for (LastError error : {LastError::Set, LastError::None}) {
        for (uint32_t n = 1;; ++n) {
            SCOPED_TRACE("file call " + std::to_string(n) + (error == LastError::None ? ", no error code" : ""));
            TempFolder::writeFile(dir / "log.txt", "old\r");
            uint32_t doc = 0;
            harness::io_faults::failAt(n, error);
            int32_t answer = create(doc, dir / "log.txt", kAppend);
            bool failed = harness::io_faults::failed();
            harness::io_faults::failAt(0);
            if (answer == 0) {
                int32_t position = -1;
                EXPECT_EQ(getPosition(doc, position), 0);
                EXPECT_EQ(position, 4);
                EXPECT_EQ(writeText(doc, "new"), 0);
                EXPECT_EQ(close(doc), 0);
                EXPECT_EQ(TempFolder::readFile(dir / "log.txt"), "old\rnew\r");
            } else {
                EXPECT_EQ(answer, kIOError);
                EXPECT_EQ(doc, 0u);
                EXPECT_EQ(TempFolder::readFile(dir / "log.txt"), "old\r");
            }
            if (!failed) {
                EXPECT_EQ(answer, 0);
                EXPECT_GT(n, 1u) << "the open's file calls were failed";
                break;
            }
            ASSERT_LT(n, 20u);
        }
    }
}

TEST_F(DocumentFileFailures, WhatWasWrittenToDiskSurvivesTheNextFailure) {
    // Lines written with mode bit 512 are on disk when the command returns.
    // Then each file call of one more line and the close fails in turn: the
    // earlier lines stay whole, the close answers -36, and the line is on
    // disk when its command answered 0.
    for (LastError error : {LastError::Set, LastError::None}) {
        for (uint32_t n = 1;; ++n) {
            SCOPED_TRACE("file call " + std::to_string(n) + (error == LastError::None ? ", no error code" : ""));
            uint32_t doc = 0;
            ASSERT_EQ(create(doc, dir / "lines.txt", kFlushLines), 0);
            ASSERT_EQ(writeLine(doc, array(20, {"one", "1"})), 0);
            ASSERT_EQ(writeLine(doc, array(20, {"two", "2"})), 0);
            harness::io_faults::failAt(n, error);
            int32_t written = writeLine(doc, array(20, {"three"}));
            int32_t closed = close(doc);
            bool failed = harness::io_faults::failed();
            harness::io_faults::failAt(0);
            std::string content = TempFolder::readFile(dir / "lines.txt");
            EXPECT_EQ(content.substr(0, 12), "one\t1\rtwo\t2\r") << "the lines on disk before the failure";
            if (!failed) {
                EXPECT_GT(n, 1u) << "the line's file calls were failed";
                EXPECT_EQ(written, 0);
                EXPECT_EQ(closed, 0);
                EXPECT_EQ(content, "one\t1\rtwo\t2\rthree\r");
                break;
            }
            EXPECT_EQ(closed, kIOError) << "a document that met a failure closes with -36";
            if (written == 0) EXPECT_EQ(content, "one\t1\rtwo\t2\rthree\r") << "0 answered: the line is on disk";
            else EXPECT_EQ(written, kIOError);
            EXPECT_EQ(doc, 0u) << "a failed close ends the document all the same";
            ASSERT_LT(n, 20u);
        }
    }
}

}  // namespace

}  // namespace lathe
