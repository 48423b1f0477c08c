// Creating, opening and closing documents through the entry point: paths,
// dialogs, reference-only documents, DOCUMENT, and the failures a method meets.
#include "documents/document_test_support.h"
#include "lathe/init_block.h"
#include "lathe/result_codes.h"

#include "toolbox/files.h"

namespace lathe {

namespace {

using lathe::testing::DocumentTest;
using lathe::testing::Pascal;
using toolbox::testing::TempFolder;
using toolbox::testing::valueOf;
using namespace testing;

// Runs the document commands as a method would, through the fixture's helpers, on files in a
// temporary folder. Each test holds documents in plain 32-bit variables and checks three things
// after a command: its result code, what the variable now holds, and what reached the disk or the
// host's DOCUMENT variable. A variable is the only hold on its document, so tests copy the value
// before a command that replaces or clears it. Dialog answers and allocation failures are set up
// just before the command that is to meet them.
class DocumentCommands : public DocumentTest {};

TEST_F(DocumentCommands, CreateWriteCloseAndReopen) {
    uint32_t doc = 0;
    ASSERT_EQ(create(doc, dir / "out.txt"), 0);
    EXPECT_NE(doc, 0u);
    EXPECT_EQ(host->document, dir / "out.txt");
    EXPECT_EQ(writeText(doc, "hello"), 0);
    EXPECT_EQ(close(doc), 0);
    EXPECT_EQ(doc, 0u) << "closing clears the variable";
    // writeText ends the text with a carriage return, so five characters make six bytes.
    EXPECT_EQ(TempFolder::readFile(dir / "out.txt"), "hello\r");
    EXPECT_EQ(close(doc), kBadParameter) << "closing twice";

    uint32_t again = 0;
    ASSERT_EQ(open(again, dir / "out.txt"), 0);
    ArrayArgument& a = array(80);
    EXPECT_EQ(readLine(again, a), 0);
    EXPECT_EQ(a.texts(), std::vector<std::string>{"hello"});
    EXPECT_EQ(close(again), 0);
}

TEST_F(DocumentCommands, AppendKeepsAndWritesAtTheEnd) {
    TempFolder::writeFile(dir / "log.txt", "old\r");
    uint32_t doc = 0;
    ASSERT_EQ(create(doc, dir / "log.txt", kAppend), 0);
    int32_t position = -1;
    EXPECT_EQ(getPosition(doc, position), 0);
    // The old content "old" and its carriage return take four bytes.
    EXPECT_EQ(position, 4) << "writing continues at the end";
    // Moving to the start succeeds, yet the next write still lands after the old line, because the
    // stream was opened to append.
    EXPECT_EQ(setPosition(doc, 0, 0), 0);
    EXPECT_EQ(writeText(doc, "new"), 0);
    EXPECT_EQ(close(doc), 0);
    EXPECT_EQ(TempFolder::readFile(dir / "log.txt"), "old\rnew\r") << "every write goes to the end";

    // Creating without kAppend opens with kOpenCreateEmptyWrite, which empties the file even
    // though nothing is written before the close.
    ASSERT_EQ(create(doc, dir / "log.txt"), 0);
    EXPECT_EQ(close(doc), 0);
    EXPECT_EQ(TempFolder::readFile(dir / "log.txt"), "") << "without append the file is emptied";
}

TEST_F(DocumentCommands, PathErrorsLeaveTheVariableAtZero) {
    // A path that names no file is an error only for opening: DocumentCreate lets kFileNotFound
    // pass, since it is about to make the file, but stops at a missing folder or a bad name. The
    // folder itself can be named, and fails only when a stream is to be opened on it.
    const struct {
        const char* what;
        std::string path;
        bool create;
        int32_t code;
    } cases[] = {
        {"missing file", dir / "missing.txt", false, kFileNotFound},
        {"missing folder", dir / "no\\file.txt", true, kFolderNotFound},
        {"missing folder", dir / "no\\file.txt", false, kFolderNotFound},
        {"bad name", dir / "a?b", true, kBadName},
        {"a folder has no data", dir.folder(), false, kFileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.path);
        uint32_t doc = 0x12345678;  // garbage is ignored, never read
        int32_t r = c.create ? create(doc, c.path) : open(doc, c.path);
        EXPECT_EQ(r, c.code) << "expected " << c.code << ", got " << r;
        // Creating and opening set the variable to 0 before they look at the path, so an early
        // return leaves no old value behind.
        EXPECT_EQ(doc, 0u);
    }
    EXPECT_FALSE(TempFolder::existsLong(dir / "missing.txt")) << "opening never creates";
}

TEST_F(DocumentCommands, AnyValueIsRefusedAsADocument) {
    Handle blob = makeHandle("ELIF and more bytes");  // a Handle holding the signature's bytes
    // Besides plain numbers, the list holds a genuine Handle that is no document and the address
    // of a local array, both of which point at readable memory.
    uint32_t values[] = {0, 1, 0x12345678, 0xFFFFFFFF, 0x80000000, valueOf(blob), valueOf(&values)};
    for (uint32_t v : values) {
        SCOPED_TRACE(v);
        uint32_t variable = v;
        int32_t mode = 0;
        int32_t position = 0;
        EXPECT_EQ(close(variable), kBadParameter);
        // Closing clears the variable only after the value has proved to be a document, unlike
        // creating and opening, which clear it in any case.
        EXPECT_EQ(variable, v) << "left as it was";
        EXPECT_EQ(options(v, 0, mode), kBadParameter);
        EXPECT_EQ(getPosition(v, position), kBadParameter);
        EXPECT_EQ(setPosition(v, 0, 0), kBadParameter);
        EXPECT_EQ(writeText(v, "x"), kBadParameter);
        ArrayArgument& a = array(10);
        EXPECT_EQ(readLine(v, a), kBadParameter);
        EXPECT_EQ(createIn(variable, "x"), kBadParameter);
        EXPECT_EQ(openIn(variable, "x"), kBadParameter);
    }
}

TEST_F(DocumentCommands, StaleCopiesFailAfterClosing) {
    uint32_t doc = 0;
    ASSERT_EQ(create(doc, dir / "a.txt"), 0);
    // The copy keeps the value of a document that closing has disposed of; it must be refused, not
    // followed.
    uint32_t copy = doc;
    ASSERT_EQ(close(doc), 0);
    EXPECT_EQ(writeText(copy, "x"), kBadParameter);
    EXPECT_EQ(close(copy), kBadParameter);
}

TEST_F(DocumentCommands, ReadingADocumentCreatedForWriting) {
    uint32_t doc = createFor("w.txt");
    ArrayArgument& a = array(10);
    // The stream is open for writing only, so the read fails and sets its error indicator. The
    // commands below then fail because of that indicator, not through any fault of their own.
    EXPECT_EQ(readLine(doc, a), kIOError);
    int32_t position = 0;
    EXPECT_EQ(getPosition(doc, position), kIOError);
    EXPECT_EQ(position, -1) << "no position while the error indicator is set";
    EXPECT_EQ(setPosition(doc, 0, 0), kIOError);
    EXPECT_EQ(writeText(doc, "x"), kIOError) << "the error stays";
}

TEST_F(DocumentCommands, WritingNeedsADocumentCreatedForWriting) {
    uint32_t doc = openWith("abc", 0, "in.txt");
    // Only the creating commands add kCreatedForWriting to the stored mode. An opened document
    // lacks it and is refused with kBadParameter, and the file keeps its three bytes.
    EXPECT_EQ(writeText(doc, "x"), kBadParameter);
    ArrayArgument& a = array(10, {"a"});
    EXPECT_EQ(writeLine(doc, a), kBadParameter);
    EXPECT_EQ(TempFolder::readFile(dir / "in.txt"), "abc");
}

TEST_F(DocumentCommands, ReferenceOnlyFolderAndDocumentsBesideIt) {
    TempFolder::makeFolder(dir / "set");
    uint32_t place = 0;
    // A folder can be opened this way because a reference-only document keeps just the location
    // and no stream is opened.
    ASSERT_EQ(open(place, dir / "set", kReferenceOnly), 0);
    EXPECT_EQ(host->document, dir / "set\\") << "a folder's path ends with a backslash";
    int32_t position = 0;
    EXPECT_EQ(getPosition(place, position), kFileNotOpen) << "no stream";

    uint32_t file = 0;
    ASSERT_EQ(create(file, dir / "set\\base", kReferenceOnly), 0) << "a missing file may be named";
    EXPECT_EQ(host->document, dir / "set\\base");
    // createIn puts the new document in the variable it is given and does not dispose of the
    // reference. Without this copy the reference could no longer be closed.
    uint32_t reference = file;
    ASSERT_EQ(createIn(file, ".tab"), 0);
    EXPECT_NE(file, reference) << "the variable receives the new document";
    EXPECT_EQ(host->document, dir / "set\\base.tab");
    EXPECT_EQ(writeText(file, "one"), 0);
    EXPECT_EQ(close(file), 0);

    uint32_t second = reference;
    ASSERT_EQ(openIn(second, ".tab"), 0) << "the reference kept in another variable still works";
    ArrayArgument& a = array(20);
    EXPECT_EQ(readLine(second, a), 0);
    EXPECT_EQ(a.texts(), std::vector<std::string>{"one"});
    EXPECT_EQ(close(second), 0);

    uint32_t missing = reference;
    EXPECT_EQ(openIn(missing, ".none"), kFileNotFound);
    // openBeside stores the new value only once the stream is open, so any earlier failure leaves
    // the variable alone.
    EXPECT_EQ(missing, reference) << "a failure leaves the reference";
    // From here on this variable hides the helper of the same name, so no document can be opened
    // with open() in the rest of the test.
    uint32_t open = 0;
    ASSERT_EQ(create(open, dir / "plain.txt"), 0);
    EXPECT_EQ(createIn(open, "x"), kBadParameter) << "only a reference-only document serves as a place";
    EXPECT_EQ(close(open), 0);

    // A suffix of 251 characters would still fit. The check comes before anything is allocated or
    // created.
    std::string longSuffix(252, 's');  // "base" + 252 = 256
    uint32_t tooLong = reference;
    EXPECT_EQ(createIn(tooLong, longSuffix), kBadName) << "a name past 255 characters is refused";
    EXPECT_EQ(tooLong, reference);

    EXPECT_EQ(close(reference), 0);
    EXPECT_EQ(close(place), 0);
}

TEST_F(DocumentCommands, PathsOf256To510Characters) {
    std::string deep = dir.folder();
    // Folders of 40 characters are added while the path stays within 250, so that the path of "f"
    // below, two characters longer, still fits a Pascal string of 255.
    while (deep.size() + 41 <= 250) {
        deep += "\\" + std::string(40, 'd');
        ASSERT_TRUE(TempFolder::makeFolder(deep)) << deep;
    }
    uint32_t base = 0;
    ASSERT_EQ(create(base, deep + "\\f", kReferenceOnly), 0);
    std::string suffix(200, 'x');
    std::string full = deep + "\\f" + suffix;
    // The loop stops at 210 characters or more, so the full path has at least 210 + 2 + 200 = 412.
    // Only the suffix command can reach such a path, as no single path argument can hold it.
    ASSERT_GT(full.size(), 255u);
    uint32_t doc = base;
    ASSERT_EQ(createIn(doc, suffix), 0);
    EXPECT_EQ(host->document, full.substr(0, 255)) << "DOCUMENT holds the first 255 characters";
    EXPECT_EQ(writeText(doc, "deep"), 0);
    EXPECT_EQ(close(doc), 0);
    EXPECT_EQ(TempFolder::readFile(full), "deep\r");
    EXPECT_EQ(close(base), 0);
}

TEST_F(DocumentCommands, AFolderOf255CharactersKeepsNoBackslash) {
    std::string folder = dir.folder();
    while (folder.size() + 41 < 255) {
        folder += "\\" + std::string(40, 'k');
        ASSERT_TRUE(TempFolder::makeFolder(folder));
    }
    // The last folder fills the path to exactly 255: after 220 characters, a backslash and 34
    // letters are added.
    folder += "\\" + std::string(255 - folder.size() - 1, 'e');
    ASSERT_EQ(folder.size(), 255u);
    ASSERT_TRUE(TempFolder::makeFolder(folder));
    uint32_t place = 0;
    ASSERT_EQ(open(place, folder, kReferenceOnly), 0);
    EXPECT_EQ(host->document, folder) << "the added backslash is cut back to 255 characters";
    EXPECT_EQ(close(place), 0);
    ASSERT_EQ(open(place, "C:\\", kReferenceOnly), 0);
    EXPECT_EQ(host->document, "C:\\") << "a path that ends with a backslash gets no second one";
    EXPECT_EQ(close(place), 0);
}

TEST_F(DocumentCommands, DialogsAnsweredAndCancelled) {
    TempFolder::writeFile(dir / "chosen.txt", "x\r");
    uint32_t doc = 0;
    std::string notice;
    host->dialogs.notice = [&notice](const std::string& m) { notice = m; };
    EXPECT_EQ(openByDialog(doc, "TEXT"), kDialogCancelled) << "nothing queued: cancelled";
    EXPECT_NE(notice, "") << "the run is told that nobody answered";
    EXPECT_EQ(doc, 0u);
    EXPECT_EQ(host->lastDialog.dialogID, 16044);
    ASSERT_EQ(host->lastDialog.types.size(), 1u);
    // The four characters of TEXT as one number, the first in the most significant byte.
    EXPECT_EQ(host->lastDialog.types[0], 0x54455854u);

    host->dialogs.answer(dir / "chosen.txt");
    ASSERT_EQ(openByDialog(doc, ""), 0);
    // typesOf answers 0 for an empty list, and DocumentOpen passes -1 to the dialog in its place.
    EXPECT_EQ(host->lastDialog.typeCount, -1) << "an empty list shows all files";
    EXPECT_EQ(host->document, dir / "chosen.txt");
    EXPECT_EQ(close(doc), 0);

    host->dialogs.cancel();
    EXPECT_EQ(createByDialog(doc, 0, "Untitled", "Save as"), kDialogCancelled);
    EXPECT_EQ(host->lastDialog.defaultName, "Untitled");
    EXPECT_EQ(host->lastDialog.prompt, "Save as");
    host->dialogs.answer(dir / "saved.txt");
    ASSERT_EQ(createByDialog(doc, 0), 0);
    EXPECT_EQ(close(doc), 0);
    EXPECT_TRUE(TempFolder::existsLong(dir / "saved.txt"));

    // Three types and a short fourth, padded with spaces.
    EXPECT_EQ(openByDialog(doc, "TEXTPICTab"), kDialogCancelled);
    // Ten characters make (10 + 3) / 4 = 3 types: TEXT, PICT and "ab", whose two missing
    // characters become spaces, 0x20 each.
    ASSERT_EQ(host->lastDialog.types.size(), 3u);
    EXPECT_EQ(host->lastDialog.types[2], 0x61622020u);
}

TEST_F(DocumentCommands, ReferenceOnlyStartsTheNextDialogInItsFolder) {
    TempFolder::makeFolder(dir / "here");
    uint32_t doc = 0;
    ASSERT_EQ(create(doc, dir / "here\\item", kReferenceOnly), 0);
    // The next command sets the variable to 0 without disposing of the reference, so this copy is
    // needed to close it.
    uint32_t kept = doc;
    EXPECT_EQ(createByDialog(doc, 0), kDialogCancelled);
    // The reference's volume and folder are handed to the dialog before it is shown, so they take
    // effect even though the user cancels.
    EXPECT_EQ(host->lastDialog.startFolder, dir / "here");
    EXPECT_EQ(doc, 0u);
    EXPECT_EQ(close(kept), 0) << "the reference itself is neither closed nor disposed of";
}

TEST_F(DocumentCommands, AnOpenDocumentInTheVariableIsClosedFirst) {
    uint32_t doc = 0;
    ASSERT_EQ(create(doc, dir / "first.txt"), 0);
    EXPECT_EQ(writeText(doc, "1"), 0);
    uint32_t old = doc;
    // The old document is closed before the new one is made, so its text is already on disk when
    // this returns.
    ASSERT_EQ(create(doc, dir / "second.txt"), 0);
    EXPECT_EQ(TempFolder::readFile(dir / "first.txt"), "1\r") << "flushed and closed";
    EXPECT_EQ(close(old), kBadParameter);
    EXPECT_EQ(close(doc), 0);
}

TEST_F(DocumentCommands, DiskFullIsReportedAtClose) {
    uint32_t doc = 0;
    ASSERT_EQ(create(doc, "Z:\\dev\\full"), 0);
    ArrayArgument& a = array(20);
    int32_t result = 0;
    for (int i = 0; i < 10 && result == 0; ++i) {
        a.count = 0;
        ArrayArgument& line = array(20, {"field", "another"});
        result = writeLine(doc, line);
    }
    EXPECT_EQ(result, 0) << "lines wait in the buffer";
    (void)a;
    // Closing flushes the waiting lines, which is when the full disk is first met. The failure is
    // remembered while the stream is closed and the DocumentRef disposed of, so nothing is left
    // open.
    EXPECT_EQ(close(doc), kIOError);
    EXPECT_EQ(doc, 0u) << "closed and disposed of anyway";

    ASSERT_EQ(create(doc, "Z:\\dev\\full", kFlushLines), 0);
    ArrayArgument& line = array(20, {"x"});
    EXPECT_EQ(writeLine(doc, line), kIOError) << "flushing each line meets the full disk at once";
    // The write that failed has already been reported, but closing reports the failure again.
    EXPECT_EQ(close(doc), kIOError);
}

TEST_F(DocumentCommands, OldHostsDialogsAnswerWithWorkingDirectories) {
    // Reconfigure as a host below 0x0650 by restarting the plug-in.
    host->shutDown();
    // Any version below 0x0650 makes DocumentOpen convert the dialog's answer from a
    // working-directory reference into a volume and folder.
    host->options().version = 0x0610;
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
    TempFolder::writeFile(dir / "old.txt", "x");
    host->dialogs.answer(dir / "old.txt");
    uint32_t doc = 0;
    ASSERT_EQ(openByDialog(doc, ""), 0);
    // The path comes out right only if the volume, the folder and the name, which such a host
    // places two bytes early, were all converted.
    EXPECT_EQ(host->document, dir / "old.txt");
    EXPECT_EQ(close(doc), 0);
}

TEST_F(DocumentCommands, AllocationFailuresAtEveryStep) {
    TempFolder::writeFile(dir / "in.txt", "a\tb\r");
    for (int step = 1; step < 20; ++step) {
        SCOPED_TRACE(step);
        uint32_t doc = 0;
        TbTestFailAllocation(step);
        // Odd steps open and even steps create, so the two commands take turns at meeting the
        // failure.
        int32_t r = step % 2 ? open(doc, dir / "in.txt") : create(doc, dir / "out.txt");
        // Nothing pending means that the failure was used up by the command. This must be read
        // before the next line resets it. A step beyond the command's last allocation stays
        // pending, and the command must then succeed.
        bool failed = TbTestPendingFailure() == 0;
        TbTestFailAllocation(0);
        if (failed) {
            EXPECT_EQ(r, kOutOfMemory);
            EXPECT_EQ(doc, 0u);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(close(doc), 0);
        }
    }
}

TEST_F(DocumentCommands, AsManyOpenDocumentsAsTheStreamLayerHolds) {
    TempFolder::writeFile(dir / "shared.txt", "x");
    // The descriptor table has 256 slots and keeps 0-2 for the standard streams, which leaves 253.
    std::vector<uint32_t> docs(253, 0);
    for (size_t i = 0; i < docs.size(); ++i) ASSERT_EQ(open(docs[i], dir / "shared.txt"), 0) << i;
    uint32_t one = 0;
    EXPECT_EQ(open(one, dir / "shared.txt"), kTooManyFiles) << "every descriptor is taken";
    // The DocumentRef was already in the variable when the stream failed to open; it is disposed
    // of and the variable set back to 0.
    EXPECT_EQ(one, 0u);
    for (uint32_t& d : docs) EXPECT_EQ(close(d), 0);
    ASSERT_EQ(open(one, dir / "shared.txt"), 0) << "closing frees the descriptors";
    EXPECT_EQ(close(one), 0);
}

TEST_F(DocumentCommands, AllocationFailureBesideAReferenceKeepsIt) {
    uint32_t reference = 0;
    ASSERT_EQ(create(reference, dir / "base", kReferenceOnly), 0);
    uint32_t variable = reference;
    // The first allocation is the new DocumentRef, made before the stream is opened, so its
    // failure also means that no file is created.
    TbTestFailAllocation(1);
    EXPECT_EQ(createIn(variable, ".txt"), kOutOfMemory);
    TbTestFailAllocation(0);
    EXPECT_EQ(variable, reference) << "the method keeps its reference";
    EXPECT_FALSE(TempFolder::existsLong(dir / "base.txt"));
    EXPECT_EQ(close(variable), 0);
}

}  // namespace

}  // namespace lathe
