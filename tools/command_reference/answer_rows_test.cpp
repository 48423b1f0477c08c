// The command reference held against the plug-in's behaviour: one case for
// each answer row of each command ("#= CODE condition" in Lathe.commands),
// which drives the command into the row's condition and expects the row's
// answer. A row without a case, a case for a row the reference lacks, and a
// command that answers otherwise all fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "faults/io_faults.h"
#include "lathe/command_params.h"
#include "lathe/init_block.h"
#include "reference.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"
#include "testing/array_argument.h"
#include "testing/plugin_fixture.h"
#include "testing/text_argument.h"
#include "toolbox/resources.h"

namespace command_reference {

namespace {

using harness::testing::ArrayArgument;
using harness::testing::TextArgument;
using toolbox::testing::handleOf;
using toolbox::testing::PascalString;
using toolbox::testing::TempFolder;
using toolbox::testing::valueOf;

// The host a case needs, set before start-up.
enum class HostKind {
    // The default of AnswerCase::hostKind. configure() then leaves the host options as they are.
    kStandAlone,
    // configure() sets flag bit 26 for this kind. ServerPluginPresent has a row under each kind: 1
    // from the stand-alone host and -1 from this one.
    kClient,            // a client of a server that does not answer (none runs)
    // configure() gives -1 as the plug-in's own resource file. The StringListToArrayResult rows
    // pass file 0 under the default host and find their list, while FindResourceID with file 0
    // answers -51 under this one.
    kNoOwnResourceFile  // a host that names no resource file of the plug-in's
};

// Document mode bits as 4D methods pass them.
constexpr int16_t kReferenceOnly = 8, kFlushLines = 512, kByPath = 256;

// Declared ahead because Drive takes the fixture by reference, while the fixture needs AnswerCase,
// which holds a Drive, as its parameter type.
class AnswerRows;
using Drive = int32_t (*)(AnswerRows&);

// One row of kCases. Command and answer together are its key: caseName() builds the test name from
// them, and HoldsOneCaseForEachAnswerRow compares the pairs with the reference. The lambdas in the
// table must capture nothing, since only such a lambda converts to the plain function pointer that
// Drive is; whatever they need they reach through the fixture they are given.
struct AnswerCase {
    const char* command;
    int32_t answer;
    // A row without a drive is skipped by GivesTheDocumentedAnswer, but it still counts as the
    // case for its answer row. HoldsOneCaseForEachAnswerRow then insists that cannot holds a
    // reason.
    Drive drive;              // null when the condition cannot be produced here
    const char* cannot = "";  // why not, when drive is null
    // Last, so that rows for the default host can leave it out. A row that sets it has to fill in
    // cannot as well, which is why those rows carry an empty string before it.
    HostKind hostKind = HostKind::kStandAlone;
};

// GoogleTest uses this to print the parameter of a failing test, for example as "DocumentOpen
// -43"; without it the struct would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const AnswerCase& c) { return out << c.command << " " << c.answer; }

// The fixture of one case. Commands take their arguments as untyped pointers, so the helpers below
// hand out pointers to storage that the fixture owns. Document and set variables are passed to the
// plug-in once more in TearDown(), and so must keep both their address and their value until then.
// The drive of a row builds its condition with these helpers and then makes one call through
// answer().
class AnswerRows : public harness::PluginTest, public ::testing::WithParamInterface<AnswerCase> {
public:
    // The command whose answer is checked, called by name; every other call
    // of a case is its setup and goes through run().
    int32_t answer(const char* command, const std::vector<void*>& arguments = {}) {
        // The name and the count are noted before the call so that GivesTheDocumentedAnswer can
        // reject a case that checks another command than its row names, or that calls answer()
        // twice or not at all.
        checked = command;
        ++checks;
        return callNamed(command, arguments);
    }
    // The same call as answer(), but not noted. A case can therefore use the command it checks in
    // its own setup, as the IsDoubleClick rows do: the first click goes through run() and only the
    // second is the checked one.
    int32_t run(const char* command, const std::vector<void*>& arguments = {}) { return callNamed(command, arguments); }

    harness::Host& h() { return *host; }
    // Names are taken within the fixture's own folder. GoogleTest builds a new fixture for each
    // case, so many rows can use the same name, such as "new.txt".
    std::string path(const std::string& name) const { return folder / name; }
    std::string file(const std::string& name, const std::string& bytes) {
        // The path is returned so that a row can make a file and pass it on in one expression.
        // Empty bytes still make a file, which is how reading("") gives a document that is at its
        // end at once and answers -39.
        TempFolder::writeFile(folder / name, bytes);
        return folder / name;
    }

    // Argument storage that lives until the case ends.
    uint8_t* str(const std::string& s) {
        // The argument is a Pascal string, whose length byte allows 255 characters at most. The
        // -37 row of DocumentCreateIn uses just that many as a suffix, so that the name it forms
        // with the "set" reference is refused.
        strings.emplace_back(s);
        return strings.back().bytes;
    }
    TextArgument* text(const std::string& s) {
        // Each object is allocated on its own, so the pointer handed out stays good when the
        // vector grows. One RunCommand call needs four of them at the same time.
        texts.push_back(std::make_unique<TextArgument>(s));
        return texts.back().get();
    }
    ArrayArgument* array(uint8_t kind, int16_t width = 0, const std::vector<std::string>& elements = {}) {
        // The width matters for string arrays. The row that reads "abcdef" into an array of width
        // 3 gets 100002, since the text does not fit; strings80() is wide enough for the lines
        // that the other rows read.
        arrays.push_back(std::make_unique<ArrayArgument>(kind, width, elements));
        return arrays.back().get();
    }
    ArrayArgument* strings80() { return array(kStringArray, 80); }
    uint32_t* blob(const std::string& bytes) {
        // The variable holds the handle as a 32-bit value. Even an empty string gives a handle,
        // which differs from the 0 that longint() holds: PrintSettingsFromBlob answers -3 to a
        // BLOB with the wrong content but -109 to a variable of 0.
        blobs.push_back(valueOf(makeHandle(bytes)));
        return &blobs.back();
    }
    uint32_t* longint(uint32_t v = 0) {
        // With its default of 0 this also stands for a variable that has no handle or area yet.
        // The -108 rows of CipherNew and RandomSaveState pass one, so that the command has to
        // allocate, and the progress rows pass one to get -50.
        longints.push_back(v);
        return &longints.back();
    }
    int16_t* integer(int16_t v) {
        integers.push_back(v);
        return &integers.back();
    }

    // Documents, closed when the case ends.
    uint32_t* document() {
        // A document variable starts at 0, which means no document: DocumentClose and
        // DocumentGetPosition answer -50 to it. TearDown() closes each variable that is not 0 by
        // then, so a row whose command opens a document needs no cleanup of its own.
        documents.push_back(0);
        return &documents.back();
    }
    int32_t create(uint32_t* d, const std::string& where, int16_t mode = 0) {
        // With kByPath the fourth argument is taken as a full path. The 100003 rows pass mode 0
        // instead and get the host's dialog, which they cancel. The mode can be a local variable,
        // as its address is needed only during the call.
        int16_t m = static_cast<int16_t>(mode | kByPath);
        return run("DocumentCreate", {d, str(""), &m, str(where)});
    }
    int32_t open(uint32_t* d, const std::string& where, int16_t mode = 0) {
        // The same mode rule as in create(). The answer is returned and not checked here, so that
        // the caller can add its own message, as the loop that opens 253 documents does with its
        // index.
        int16_t m = static_cast<int16_t>(mode | kByPath);
        return run("DocumentOpen", {d, str(""), &m, str(where)});
    }
    // DocumentCreate or DocumentOpen by full path (mode bit 256): the answer.
    int32_t byPath(const char* command, const std::string& where, int16_t mode = 0) {
        // Goes through answer(), where create() and open() go through run(), so this is the
        // checked call of a row and must not be used for its setup. If the command opens a
        // document against the row's expectation, document() has noted the variable and TearDown()
        // still closes it.
        int16_t m = static_cast<int16_t>(mode | kByPath);
        return answer(command, {document(), str(""), &m, str(where)});
    }
    uint32_t* reading(const std::string& bytes, int16_t mode = 0) {
        uint32_t* d = document();
        // document() has already added its entry, so the names run in1.txt, in2.txt and so on, and
        // a case that opens several documents gets a file for each. A setup that fails is only
        // reported here: ASSERT_EQ cannot be used in a function that returns a value, so the case
        // carries on with the variable as it is.
        EXPECT_EQ(open(d, file("in" + std::to_string(documents.size()) + ".txt", bytes), mode), 0);
        return d;
    }
    uint32_t* writing(int16_t mode = 0) {
        uint32_t* d = document();
        // With kFlushLines a line goes to the file as it is written, so a failure armed before
        // DocumentWriteLine or DocumentWriteText shows up as the -36 of that very call. Without it
        // the text waits in a buffer, and the error comes out later, as the -36 row of
        // DocumentClose shows.
        EXPECT_EQ(create(d, path("out" + std::to_string(documents.size()) + ".txt"), mode), 0);
        return d;
    }
    uint32_t* referenceTo(const std::string& where) {
        uint32_t* d = document();
        // Such a document names a file but cannot be read: reading it answers -38. The rows give
        // the file enough content for the read they attempt, so that the end of the file cannot be
        // the reason for the answer.
        EXPECT_EQ(open(d, where, kReferenceOnly), 0);
        return d;
    }
    // A variable that holds a copy of a reference-only document, which the
    // ...In commands replace with the document they open.
    uint32_t* copyOfReferenceTo(const std::string& where) {
        // Original and copy are separate entries in documents. The command overwrites the copy,
        // and the original keeps the reference, so TearDown() can still close both. If the
        // original itself were passed, the reference would be lost as soon as the command stored
        // its new document. With a reference to "set" and the suffix ".tab", DocumentOpenIn opens
        // "set.tab".
        uint32_t value = *referenceTo(where);
        uint32_t* d = document();
        *d = value;
        return d;
    }
    // A document whose earlier read failed: one created for writing, read.
    uint32_t* failed() {
        uint32_t* d = writing();
        // Reading a document created for writing answers -36, and the document remembers the
        // error. DocumentGetPosition and DocumentSetPosition then answer -36 as well, though
        // nothing is wrong with their own arguments.
        EXPECT_EQ(run("DocumentReadLine", {d, strings80()}), -36);
        return d;
    }

    // A transfer set in the case's folder, closed when the case ends.
    uint32_t* setVariable() { return &sets.emplace_back(0); }
    // With `begin` ("TransferBeginFile" or "TransferBeginSumFile"), the set
    // has that data file open.
    uint32_t* transferSet(const char* begin = nullptr) {
        uint32_t* s = setVariable();
        // The set uses the name DV01 in this folder, and its first data file the name DE001. The
        // -38 rows rely on this: they make a folder of that name beforehand, so that the file
        // cannot be created. They must do so before the command that needs the name runs.
        EXPECT_EQ(run("TransferOpen", {s, str("ABC"), str(folder.path())}), 0);
        if (begin) {
            // The begin command gets the default text "x". A row that passes the same command here
            // and then calls it through answer() gets -50, because one data file is open already.
            EXPECT_EQ(transfer(begin, s), 0);
        }
        return s;
    }
    int32_t transfer(const char* command, uint32_t* set, const std::string& t = "x") {
        // The answer is left to the caller. The -36 rows of the two end commands ignore it: they
        // add a record only so that file work is left for the end command, then arm failFileCall()
        // and see that work fail.
        return run(command, {set, str(t)});
    }

    // A form with a progress area (33) or a picture area (57): its variable.
    uint32_t* area(int32_t command) {
        harness::FormOptions o;
        o.title = "area";
        o.command = command;
        // The commands find the area through the variable that belongs to its form, so the address
        // of that variable is what a row passes. It is good for as long as the form is open, which
        // is until closeAll() in TearDown().
        harness::Form* f = host->forms.open(o);
        EXPECT_TRUE(f && f->ownVariable) << "the area was not made";
        // If no form could be made, a variable of 0 is returned. The row then fails by its answer,
        // -50 in place of the expected one, and does not follow a null pointer.
        return f ? &f->ownVariable : longint();
    }
    // A resource file open for writing, closed when the case ends.
    int32_t* resourceFile() {
        std::string p = folder / "lists.rsrc";
        // The file has to exist before it can be opened for writing. It is new for the case, so
        // the lists found in it are those that the case itself wrote.
        TbCreateResFile(p.c_str());
        resourceFiles.push_back(TbOpenResFile(p.c_str(), kResReadWritePermission));
        EXPECT_GT(resourceFiles.back(), 0);
        // The reference number is kept twice. The commands take the address of a 32-bit argument,
        // which must not move, while TearDown() closes the file by the 16-bit number, which no
        // command can have changed in the meantime.
        fileArguments.push_back(resourceFiles.back());
        return &fileArguments.back();
    }

    // Print settings: a BLOB of the current ones; a printer of another
    // resolution or one that cannot be reached, while the host keeps its
    // record; a record without the printer's Windows settings.
    uint32_t* savedSettings() {
        uint32_t* b = longint();
        EXPECT_EQ(run("PrintSettingsToBlob", {b}), 0);
        // The variable started at 0 and now holds a handle that the command made, so it is noted
        // for disposal.
        own(*b);
        return b;
    }
    void usePrinter(int16_t resolution, int16_t openError = 0) {
        // The host's record must be made while the old printer is still set. If the printer were
        // changed first, the record could be made for the new one, the two would agree, and the
        // rows that expect 1 after a change to 300 would get another answer.
        host->printing.record();
        harness::PrinterSettings p;
        // Rows pass 300 to get the answer 1 for a different resolution, and 72 with an open error
        // of -4101 to get that error back as the answer.
        p.resolution = resolution;
        p.openError = openError;
        host->printing.setPrinter(p);
    }
    void recordWithoutPrinterSettings() {
        Handle bare = makeHandle(std::string(120, '\0'));
        // From here on the host answers requests for its print record with this handle and reports
        // success. The lambda holds the handle by value because it runs later, when the command
        // asks for the record and this function has returned.
        host->serve(kHostPrintRecord, [bare](HostBlock& b) {
            b.result = 0;
            b.handle = valueOf(bare);
        });
    }
    std::vector<void*> margins() {
        // All four margins point to the same 0. That is enough, because the PrintSetMargins rows
        // differ in the printer and not in the margins.
        int16_t* zero = integer(0);
        return {zero, zero, zero, zero};
    }

    // The next allocation (n = 1) or the n-th from now fails; the next file
    // call (open, write, seek, flush or close) made by the plug-in fails.
    void failAllocation(int32_t n = 1) { TbTestFailAllocation(n); }
    // To be armed right before the checked call. Opening the document or the data file makes file
    // calls too, and would use up the failure during the setup. A larger n lets n - 1 calls
    // succeed first.
    void failFileCall(uint32_t n = 1) { harness::io_faults::failAt(n); }

    Handle handle(const std::string& bytes) { return makeHandle(bytes); }
    // The root of a drive letter that names no volume ("Q:\\" when free).
    static std::string unassignedDrive() {
        // An array and not a pointer to the literal, because the loop changes the letter in place.
        char root[] = "Q:\\";
        while (root[0] < 'Y' && GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR) ++root[0];
        return root;
    }
    // A Handle a command put in a variable, disposed of when the case ends.
    void own(uint32_t value) { owned.push_back(value); }

    // Set by answer() during the drive, and read by GivesTheDocumentedAnswer after it.
    std::string checked;
    int checks = 0;

protected:
    void configure(harness::HostOptions& o) override {
        // The case can be asked for its host kind this early because GoogleTest sets the parameter
        // before it builds the fixture.
        if (GetParam().hostKind == HostKind::kClient) o.flags = 1u << 26;
        if (GetParam().hostKind == HostKind::kNoOwnResourceFile) o.ownResourceFile = -1;
    }
    void TearDown() override {
        // Both counters are disarmed first. A command that stopped before the n-th call leaves its
        // failure waiting, and it would then hit the closing commands below. The count matters
        // most where n is above 1: the -108 row of StringListToArrayResult uses 2, so that the
        // first allocation succeeds and the second fails.
        TbTestFailAllocation(0);
        harness::io_faults::failAt(0);
        // The closing commands go through the plug-in, so they are called only while there is a
        // host and it has a data handle. The pointer is tested first, as it may be null when
        // start-up did not succeed.
        if (host && host->dataHandle()) {
            // By reference, so that DocumentClose gets the address of the variable the case used
            // and not that of a copy. Variables that are 0 were never filled or hold nothing any
            // more, and closing them would only answer -50.
            for (uint32_t& d : documents)
                if (d) callNamed("DocumentClose", {&d});
            for (uint32_t& s : sets)
                if (s) callNamed("TransferClose", {&s});
            host->forms.closeAll();
            // Default settings replace those of usePrinter(), so that an open error set for the
            // case does not reach the shutdown.
            host->printing.setPrinter({});
        }
        // Outside the block above, because the test opened these files itself through the toolbox
        // and they need no running plug-in. A number that is not above 0 comes from an open that
        // failed.
        for (int16_t f : resourceFiles)
            if (f > 0) TbCloseResFile(f);
        // Left to the destructor, arrays and texts would be released only after TearDown() has
        // ended. Clearing them here frees them before PluginTest::TearDown() runs.
        arrays.clear();
        texts.clear();
        PluginTest::TearDown();
    }

private:
    // Declared ahead of the argument storage. Members are destroyed in reverse order, so the
    // folder goes after the storage below it.
    TempFolder folder;
    // A deque, because adding to its end leaves the existing elements where they are. A vector
    // would move them when it grows, and pointers that str() gave out earlier would point to freed
    // memory. The longint, blob, document, set, integer and file argument lists are deques for the
    // same reason.
    std::deque<PascalString> strings;
    std::vector<std::unique_ptr<TextArgument>> texts;
    std::vector<std::unique_ptr<ArrayArgument>> arrays;
    std::deque<uint32_t> blobs, longints, documents, sets;
    std::deque<int16_t> integers;
    std::deque<int32_t> fileArguments;
    // Only the numbers in it are read and no address is handed out, so a vector will do here.
    std::vector<int16_t> resourceFiles;
};

// ---------------------------------------------------------------------------
// The table: one line for each answer row of the reference.

const AnswerCase kCases[] = {
    // Documents
    {"DocumentCreate", 0, [](AnswerRows& t) { return t.byPath("DocumentCreate", t.path("new.txt")); }},
    {"DocumentCreate", 100003, [](AnswerRows& t) { t.h().dialogs.cancel(); int16_t m = 0; return t.answer("DocumentCreate", {t.document(), t.str("new.txt"), &m, t.str("Save as")}); }},
    {"DocumentCreate", -37, [](AnswerRows& t) { return t.byPath("DocumentCreate", t.path("a?b")); }},
    {"DocumentCreate", -35, [](AnswerRows& t) { return t.byPath("DocumentCreate", t.unassignedDrive() + "new.txt"); }},
    {"DocumentCreate", -43, [](AnswerRows& t) { TempFolder::makeFolder(t.path("sub")); return t.byPath("DocumentCreate", t.path("sub")); }},
    {"DocumentCreate", -108, [](AnswerRows& t) { t.failAllocation(); return t.byPath("DocumentCreate", t.path("new.txt")); }},
    {"DocumentCreate", -120, [](AnswerRows& t) { return t.byPath("DocumentCreate", t.path("missing\\new.txt")); }},

    {"DocumentCreateIn", 0, [](AnswerRows& t) { int16_t m = 0; return t.answer("DocumentCreateIn", {t.copyOfReferenceTo(t.file("set", "")), t.str(".tab"), &m}); }},
    {"DocumentCreateIn", -37, [](AnswerRows& t) { int16_t m = 0; return t.answer("DocumentCreateIn", {t.copyOfReferenceTo(t.file("set", "")), t.str(std::string(255, 's')), &m}); }},
    {"DocumentCreateIn", -50, [](AnswerRows& t) { int16_t m = 0; return t.answer("DocumentCreateIn", {t.document(), t.str(".tab"), &m}); }},
    {"DocumentCreateIn", -108, [](AnswerRows& t) { int16_t m = 0; uint32_t* r = t.copyOfReferenceTo(t.file("set", "")); t.failAllocation(); return t.answer("DocumentCreateIn", {r, t.str(".tab"), &m}); }},

    {"DocumentClose", 0, [](AnswerRows& t) { return t.answer("DocumentClose", {t.writing()}); }},
    {"DocumentClose", -36, [](AnswerRows& t) { uint32_t* d = t.writing(); t.run("DocumentWriteText", {d, t.text("buffered")}); t.failFileCall(); return t.answer("DocumentClose", {d}); }},
    {"DocumentClose", -50, [](AnswerRows& t) { return t.answer("DocumentClose", {t.document()}); }},

    {"DocumentWriteLine", 0, [](AnswerRows& t) { return t.answer("DocumentWriteLine", {t.writing(), t.array(kStringArray, 9, {"a", "b"})}); }},
    {"DocumentWriteLine", -36, [](AnswerRows& t) { uint32_t* d = t.writing(kFlushLines); t.failFileCall(); return t.answer("DocumentWriteLine", {d, t.array(kStringArray, 9, {"a"})}); }},
    {"DocumentWriteLine", -50, [](AnswerRows& t) { return t.answer("DocumentWriteLine", {t.reading("x\r"), t.array(kStringArray, 9, {"a"})}); }},

    {"DocumentWriteText", 0, [](AnswerRows& t) { return t.answer("DocumentWriteText", {t.writing(), t.text("line")}); }},
    {"DocumentWriteText", -36, [](AnswerRows& t) { uint32_t* d = t.writing(kFlushLines); t.failFileCall(); return t.answer("DocumentWriteText", {d, t.text("line")}); }},
    {"DocumentWriteText", -50, [](AnswerRows& t) { return t.answer("DocumentWriteText", {t.reading("x\r"), t.text("line")}); }},

    {"DocumentOptions", 0, [](AnswerRows& t) { int32_t action = 0; return t.answer("DocumentOptions", {t.reading(""), &action, t.longint()}); }},
    {"DocumentOptions", -50, [](AnswerRows& t) { int32_t action = 2; return t.answer("DocumentOptions", {t.reading(""), &action, t.longint()}); }},

    {"DocumentOpen", 0, [](AnswerRows& t) { return t.byPath("DocumentOpen", t.file("in.txt", "x")); }},
    {"DocumentOpen", 100003, [](AnswerRows& t) { t.h().dialogs.cancel(); int16_t m = 0; return t.answer("DocumentOpen", {t.document(), t.str("TEXT"), &m, t.str("")}); }},
    {"DocumentOpen", -35, [](AnswerRows& t) { return t.byPath("DocumentOpen", t.unassignedDrive() + "in.txt"); }},
    {"DocumentOpen", -37, [](AnswerRows& t) { return t.byPath("DocumentOpen", t.path("a?b")); }},
    {"DocumentOpen", -42, [](AnswerRows& t) {
         // One file serves all the documents, which shows that the limit is on open documents and
         // not on files.
         std::string shared = t.file("shared.txt", "x");
         // 253 documents open and the next one gets -42. If the limit became lower, the message
         // would name the index of the first document refused; if it became higher, the checked
         // call would answer 0. TearDown() closes all 253.
         for (int i = 0; i < 253; ++i) EXPECT_EQ(t.open(t.document(), shared), 0) << "document " << i;
         return t.byPath("DocumentOpen", shared);
     }},
    {"DocumentOpen", -43, [](AnswerRows& t) { return t.byPath("DocumentOpen", t.path("missing.txt")); }},
    {"DocumentOpen", -108, [](AnswerRows& t) { std::string p = t.file("in.txt", "x"); t.failAllocation(); return t.byPath("DocumentOpen", p); }},
    {"DocumentOpen", -120, [](AnswerRows& t) { return t.byPath("DocumentOpen", t.path("missing\\in.txt")); }},

    {"DocumentOpenIn", 0, [](AnswerRows& t) { t.file("set.tab", "x"); int16_t m = 0; return t.answer("DocumentOpenIn", {t.copyOfReferenceTo(t.file("set", "")), t.str(".tab"), &m}); }},
    {"DocumentOpenIn", -43, [](AnswerRows& t) { int16_t m = 0; return t.answer("DocumentOpenIn", {t.copyOfReferenceTo(t.file("set", "")), t.str(".none"), &m}); }},
    {"DocumentOpenIn", -50, [](AnswerRows& t) { int16_t m = 0; return t.answer("DocumentOpenIn", {t.reading("x"), t.str(".tab"), &m}); }},

    {"DocumentGetPosition", 0, [](AnswerRows& t) { return t.answer("DocumentGetPosition", {t.reading("abc"), t.longint()}); }},
    {"DocumentGetPosition", -36, [](AnswerRows& t) { return t.answer("DocumentGetPosition", {t.failed(), t.longint()}); }},
    {"DocumentGetPosition", -38, [](AnswerRows& t) { return t.answer("DocumentGetPosition", {t.referenceTo(t.file("f", "abc")), t.longint()}); }},
    {"DocumentGetPosition", -50, [](AnswerRows& t) { return t.answer("DocumentGetPosition", {t.document(), t.longint()}); }},

    {"DocumentSetPosition", 0, [](AnswerRows& t) { int16_t origin = 0; return t.answer("DocumentSetPosition", {t.reading("abc"), t.longint(2), &origin}); }},
    {"DocumentSetPosition", -36, [](AnswerRows& t) { int16_t origin = 0; return t.answer("DocumentSetPosition", {t.failed(), t.longint(0), &origin}); }},
    {"DocumentSetPosition", -50, [](AnswerRows& t) { int16_t origin = 0; return t.answer("DocumentSetPosition", {t.reading("abc"), t.longint(uint32_t(-1)), &origin}); }},

    {"DocumentReadLine", 0, [](AnswerRows& t) { return t.answer("DocumentReadLine", {t.reading("a\tb\r"), t.strings80()}); }},
    {"DocumentReadLine", 100002, [](AnswerRows& t) { return t.answer("DocumentReadLine", {t.reading("abcdef\r"), t.array(kStringArray, 3)}); }},
    {"DocumentReadLine", -36, [](AnswerRows& t) { return t.answer("DocumentReadLine", {t.writing(), t.strings80()}); }},
    {"DocumentReadLine", -38, [](AnswerRows& t) { return t.answer("DocumentReadLine", {t.referenceTo(t.file("f", "a\r")), t.strings80()}); }},
    {"DocumentReadLine", -39, [](AnswerRows& t) { return t.answer("DocumentReadLine", {t.reading(""), t.strings80()}); }},
    {"DocumentReadLine", -50, [](AnswerRows& t) { return t.answer("DocumentReadLine", {t.reading("a\r"), t.array(kTextArray)}); }},
    {"DocumentReadLine", -108, [](AnswerRows& t) { uint32_t* d = t.reading("a\tb\r"); ArrayArgument* a = t.strings80(); t.failAllocation(); return t.answer("DocumentReadLine", {d, a}); }},

    {"DocumentReadLineText", 0, [](AnswerRows& t) { return t.answer("DocumentReadLineText", {t.reading("a\tb\r"), t.strings80(), t.text("")}); }},
    {"DocumentReadLineText", 100002, [](AnswerRows& t) { return t.answer("DocumentReadLineText", {t.reading("abcdef\r"), t.array(kStringArray, 3), t.text("")}); }},
    {"DocumentReadLineText", -36, [](AnswerRows& t) { return t.answer("DocumentReadLineText", {t.writing(), t.strings80(), t.text("")}); }},
    {"DocumentReadLineText", -39, [](AnswerRows& t) { return t.answer("DocumentReadLineText", {t.reading(""), t.strings80(), t.text("")}); }},
    {"DocumentReadLineText", -50, [](AnswerRows& t) { return t.answer("DocumentReadLineText", {t.reading("a\r"), t.array(kTextArray), t.text("")}); }},
    {"DocumentReadLineText", -108, [](AnswerRows& t) { uint32_t* d = t.reading("a\tb\r"); ArrayArgument* a = t.strings80(); TextArgument* l = t.text(""); t.failAllocation(); return t.answer("DocumentReadLineText", {d, a, l}); }},

    {"DocumentReadInteger", 0, [](AnswerRows& t) { return t.answer("DocumentReadInteger", {t.reading("\x01\x02"), t.longint()}); }},
    {"DocumentReadInteger", -36, [](AnswerRows& t) { return t.answer("DocumentReadInteger", {t.writing(), t.longint()}); }},
    {"DocumentReadInteger", -38, [](AnswerRows& t) { return t.answer("DocumentReadInteger", {t.referenceTo(t.file("f", "ab")), t.longint()}); }},
    {"DocumentReadInteger", -39, [](AnswerRows& t) { return t.answer("DocumentReadInteger", {t.reading("\x01"), t.longint()}); }},
    {"DocumentReadInteger", -50, [](AnswerRows& t) { return t.answer("DocumentReadInteger", {t.document(), t.longint()}); }},

    {"DocumentReadLongint", 0, [](AnswerRows& t) { return t.answer("DocumentReadLongint", {t.reading("\x01\x02\x03\x04"), t.longint()}); }},
    {"DocumentReadLongint", -36, [](AnswerRows& t) { return t.answer("DocumentReadLongint", {t.writing(), t.longint()}); }},
    {"DocumentReadLongint", -39, [](AnswerRows& t) { return t.answer("DocumentReadLongint", {t.reading("\x01\x02\x03"), t.longint()}); }},
    {"DocumentReadLongint", -50, [](AnswerRows& t) { return t.answer("DocumentReadLongint", {t.document(), t.longint()}); }},

    {"DocumentReadPackedReal", 0, [](AnswerRows& t) { double v = 0; int16_t n = 4; return t.answer("DocumentReadPackedReal", {t.reading(std::string("\x00\x02\x12\x34", 4)), &v, &n}); }},
    {"DocumentReadPackedReal", -38, [](AnswerRows& t) { double v = 0; int16_t n = 4; return t.answer("DocumentReadPackedReal", {t.referenceTo(t.file("f", "abcd")), &v, &n}); }},
    {"DocumentReadPackedReal", -39, [](AnswerRows& t) { double v = 0; int16_t n = 4; return t.answer("DocumentReadPackedReal", {t.reading(std::string("\x00\x02", 2)), &v, &n}); }},
    {"DocumentReadPackedReal", -50, [](AnswerRows& t) { double v = 0; int16_t n = 5; return t.answer("DocumentReadPackedReal", {t.reading(std::string(8, '\0')), &v, &n}); }},

    {"DocumentReadRealText", 0, [](AnswerRows& t) { double v = 0; int16_t n = 4; return t.answer("DocumentReadRealText", {t.reading("12,5"), &v, &n}); }},
    {"DocumentReadRealText", -36, [](AnswerRows& t) { double v = 0; int16_t n = 4; return t.answer("DocumentReadRealText", {t.writing(), &v, &n}); }},
    {"DocumentReadRealText", -39, [](AnswerRows& t) { double v = 0; int16_t n = 4; return t.answer("DocumentReadRealText", {t.reading("12"), &v, &n}); }},
    {"DocumentReadRealText", -50, [](AnswerRows& t) { double v = 0; int16_t n = 42; return t.answer("DocumentReadRealText", {t.reading("12.5"), &v, &n}); }},

    {"DocumentReadString", 0, [](AnswerRows& t) { int16_t n = 3; return t.answer("DocumentReadString", {t.reading("abc"), t.str(""), &n}); }},
    {"DocumentReadString", -36, [](AnswerRows& t) { int16_t n = 3; return t.answer("DocumentReadString", {t.writing(), t.str(""), &n}); }},
    {"DocumentReadString", -38, [](AnswerRows& t) { int16_t n = 3; return t.answer("DocumentReadString", {t.referenceTo(t.file("f", "abc")), t.str(""), &n}); }},
    {"DocumentReadString", -39, [](AnswerRows& t) { int16_t n = 3; return t.answer("DocumentReadString", {t.reading(""), t.str(""), &n}); }},
    {"DocumentReadString", -50, [](AnswerRows& t) { int16_t n = 0; return t.answer("DocumentReadString", {t.reading("abc"), t.str(""), &n}); }},

    {"WriteFileHeaderLong", 0, [](AnswerRows& t) { int32_t v = 7; return t.answer("WriteFileHeaderLong", {t.str(t.file("h.bin", "12345678")), &v}); }},
    {"WriteFileHeaderLong", -34, [](AnswerRows& t) { int32_t v = 7; return t.answer("WriteFileHeaderLong", {t.str("Z:\\dev\\full"), &v}); }},
    {"WriteFileHeaderLong", -37, [](AnswerRows& t) { int32_t v = 7; return t.answer("WriteFileHeaderLong", {t.str(t.path("a?b")), &v}); }},
    {"WriteFileHeaderLong", -43, [](AnswerRows& t) { int32_t v = 7; return t.answer("WriteFileHeaderLong", {t.str(t.path("missing.bin")), &v}); }},
    {"WriteFileHeaderLong", -120, [](AnswerRows& t) { int32_t v = 7; return t.answer("WriteFileHeaderLong", {t.str(t.path("missing\\h.bin")), &v}); }},

    // String lists
    {"FindResourceID", 0, [](AnswerRows& t) { int16_t id = 0; return t.answer("FindResourceID", {t.str("STR#"), t.str("none yet"), &id, t.resourceFile()}); }},
    {"FindResourceID", -51, [](AnswerRows& t) { int16_t id = 0; return t.answer("FindResourceID", {t.str("STR#"), t.str("x"), &id, t.longint(0)}); }, "", HostKind::kNoOwnResourceFile},
    {"FindResourceID", -193, [](AnswerRows& t) { int16_t id = 0; return t.answer("FindResourceID", {t.str("STR#"), t.str("x"), &id, t.longint(999)}); }},

    {"ArrayToStringListResult", 0, [](AnswerRows& t) { return t.answer("ArrayToStringListResult", {t.array(kTextArray, 0, {"one"}), t.integer(200), t.resourceFile()}); }},
    {"ArrayToStringListResult", 100002, [](AnswerRows& t) { return t.answer("ArrayToStringListResult", {t.array(kTextArray, 0, {std::string(300, 'x')}), t.integer(200), t.resourceFile()}); }},
    {"ArrayToStringListResult", -50, [](AnswerRows& t) {
         ArrayArgument* a = t.array(kLongintArray);
         // One real element gives the array data for a single longint. The count of 1000 then
         // claims far more than that, so the command has to compare the count with the size of the
         // data before it reads.
         a->push(1);
         a->count = 1000;  // more elements than its data holds
         int32_t answer = t.answer("ArrayToStringListResult", {a, t.integer(200), t.resourceFile()});
         // The true count is put back before the array is released in TearDown(), which is why the
         // answer is kept in a variable and not returned directly.
         a->count = 1;
         return answer;
     }},
    {"ArrayToStringListResult", -61, [](AnswerRows& t) { return t.answer("ArrayToStringListResult", {t.array(kTextArray, 0, {"one"}), t.integer(200), t.longint(0)}); }},
    {"ArrayToStringListResult", -108, [](AnswerRows& t) { ArrayArgument* a = t.array(kTextArray, 0, {"one"}); int32_t* f = t.resourceFile(); t.failAllocation(); return t.answer("ArrayToStringListResult", {a, t.integer(200), f}); }},
    {"ArrayToStringListResult", -193, [](AnswerRows& t) { return t.answer("ArrayToStringListResult", {t.array(kTextArray, 0, {"one"}), t.integer(200), t.longint(999)}); }},
    {"ArrayToStringListResult", -9966, [](AnswerRows& t) { return t.answer("ArrayToStringListResult", {t.array(kRealArray), t.integer(200), t.resourceFile()}); }},

    {"StringListToArrayResult", 0, [](AnswerRows& t) { return t.answer("StringListToArrayResult", {t.integer(16666), t.array(kTextArray), t.longint(0)}); }},
    {"StringListToArrayResult", 100002, [](AnswerRows& t) { return t.answer("StringListToArrayResult", {t.integer(16666), t.array(kStringArray, 2), t.longint(0)}); }},
    {"StringListToArrayResult", -50, [](AnswerRows& t) {
         ArrayArgument* a = t.array(kLongintArray);
         // A negative count cannot describe an array. The list 16666 itself is found, as the row
         // for 0 shows, so the -50 must come from the array argument. The count goes back to 0,
         // the true size of this empty array, before returning.
         a->count = -3;
         int32_t answer = t.answer("StringListToArrayResult", {t.integer(16666), a, t.longint(0)});
         a->count = 0;
         return answer;
     }},
    {"StringListToArrayResult", -108, [](AnswerRows& t) { ArrayArgument* a = t.array(kTextArray); t.failAllocation(2); return t.answer("StringListToArrayResult", {t.integer(16666), a, t.longint(0)}); }},
    {"StringListToArrayResult", -192, [](AnswerRows& t) { return t.answer("StringListToArrayResult", {t.integer(999), t.array(kTextArray), t.longint(0)}); }},
    {"StringListToArrayResult", -193, [](AnswerRows& t) { return t.answer("StringListToArrayResult", {t.integer(16666), t.array(kTextArray), t.longint(999)}); }},
    {"StringListToArrayResult", -9966, [](AnswerRows& t) { return t.answer("StringListToArrayResult", {t.integer(16666), t.array(kRealArray), t.longint(0)}); }},

    // Cipher and random
    {"CipherNew", 0, [](AnswerRows& t) { uint32_t* c = t.blob(""); return t.answer("CipherNew", {c, t.str("key")}); }},
    {"CipherNew", -108, [](AnswerRows& t) { uint32_t* c = t.longint(); t.failAllocation(); return t.answer("CipherNew", {c, t.str("key")}); }},

    {"RandomSaveState", 0, [](AnswerRows& t) { return t.answer("RandomSaveState", {t.blob("")}); }},
    {"RandomSaveState", -108, [](AnswerRows& t) { uint32_t* s = t.longint(); t.failAllocation(); return t.answer("RandomSaveState", {s}); }},

    {"RandomRestoreState", 0, [](AnswerRows& t) { uint32_t* s = t.blob(""); t.run("RandomSaveState", {s}); return t.answer("RandomRestoreState", {s}); }},
    {"RandomRestoreState", -50, [](AnswerRows& t) { return t.answer("RandomRestoreState", {t.blob("")}); }},
    {"RandomRestoreState", -109, [](AnswerRows& t) { uint32_t* purged = t.blob(std::string(2078, '\0')); TbEmptyHandle(handleOf(*purged)); return t.answer("RandomRestoreState", {purged}); }},

    // Transfer sets
    {"TransferOpen", 0, [](AnswerRows& t) { return t.answer("TransferOpen", {t.setVariable(), t.str("ABC"), t.str(t.path(""))}); }},
    {"TransferOpen", -37, [](AnswerRows& t) { return t.answer("TransferOpen", {t.setVariable(), t.str("ABC"), t.str(t.path("a?b"))}); }},
    {"TransferOpen", -38, [](AnswerRows& t) { TempFolder::makeFolder(t.path("DV01")); return t.answer("TransferOpen", {t.setVariable(), t.str("ABC"), t.str(t.path(""))}); }},
    {"TransferOpen", -108, [](AnswerRows& t) { uint32_t* s = t.setVariable(); t.failAllocation(); return t.answer("TransferOpen", {s, t.str("ABC"), t.str(t.path(""))}); }},
    {"TransferOpen", -120, [](AnswerRows& t) { return t.answer("TransferOpen", {t.setVariable(), t.str("ABC"), t.str(t.path("missing"))}); }},

    {"TransferBeginFile", 0, [](AnswerRows& t) { return t.answer("TransferBeginFile", {t.transferSet(), t.str("PLAIN")}); }},
    {"TransferBeginFile", -38, [](AnswerRows& t) { TempFolder::makeFolder(t.path("DE001")); return t.answer("TransferBeginFile", {t.transferSet(), t.str("PLAIN")}); }},
    {"TransferBeginFile", -50, [](AnswerRows& t) { return t.answer("TransferBeginFile", {t.transferSet("TransferBeginFile"), t.str("PLAIN")}); }},

    {"TransferAddRecord", 0, [](AnswerRows& t) { return t.answer("TransferAddRecord", {t.transferSet("TransferBeginFile"), t.str("record")}); }},
    {"TransferAddRecord", -50, [](AnswerRows& t) { return t.answer("TransferAddRecord", {t.transferSet(), t.str("record")}); }},

    {"TransferEndFile", 0, [](AnswerRows& t) { return t.answer("TransferEndFile", {t.transferSet("TransferBeginFile")}); }},
    {"TransferEndFile", -36, [](AnswerRows& t) { uint32_t* s = t.transferSet("TransferBeginFile"); t.transfer("TransferAddRecord", s, "record"); t.failFileCall(); return t.answer("TransferEndFile", {s}); }},
    {"TransferEndFile", -50, [](AnswerRows& t) { return t.answer("TransferEndFile", {t.transferSet()}); }},

    {"TransferBeginSumFile", 0, [](AnswerRows& t) { return t.answer("TransferBeginSumFile", {t.transferSet(), t.str("SUMMED")}); }},
    {"TransferBeginSumFile", -38, [](AnswerRows& t) { TempFolder::makeFolder(t.path("DE001")); return t.answer("TransferBeginSumFile", {t.transferSet(), t.str("SUMMED")}); }},
    {"TransferBeginSumFile", -50, [](AnswerRows& t) { return t.answer("TransferBeginSumFile", {t.transferSet("TransferBeginSumFile"), t.str("SUMMED")}); }},

    {"TransferAddSumRecord", 0, [](AnswerRows& t) { return t.answer("TransferAddSumRecord", {t.transferSet("TransferBeginSumFile"), t.str("12.25 deposit")}); }},
    {"TransferAddSumRecord", -50, [](AnswerRows& t) { return t.answer("TransferAddSumRecord", {t.transferSet(), t.str("12.25 deposit")}); }},

    {"TransferEndSumFile", 0, [](AnswerRows& t) { return t.answer("TransferEndSumFile", {t.transferSet("TransferBeginSumFile")}); }},
    {"TransferEndSumFile", -36, [](AnswerRows& t) { uint32_t* s = t.transferSet("TransferBeginSumFile"); t.transfer("TransferAddSumRecord", s, "1 record"); t.failFileCall(); return t.answer("TransferEndSumFile", {s}); }},
    {"TransferEndSumFile", -50, [](AnswerRows& t) { return t.answer("TransferEndSumFile", {t.transferSet()}); }},

    {"TransferClose", 0, [](AnswerRows& t) { return t.answer("TransferClose", {t.transferSet()}); }},
    {"TransferClose", -36, [](AnswerRows& t) { uint32_t* s = t.transferSet(); t.failFileCall(); return t.answer("TransferClose", {s}); }},
    {"TransferClose", -50, [](AnswerRows& t) { return t.answer("TransferClose", {t.longint(0)}); }},

    // Progress
    {"ProgressHookHost", 0, [](AnswerRows& t) { return t.answer("ProgressHookHost", {t.integer(1)}); }},
    {"ProgressHookHost", -1, [](AnswerRows& t) { t.h().progressHook.error = -1; return t.answer("ProgressHookHost", {t.integer(1)}); }},
    {"ProgressSetProcess", 0, [](AnswerRows& t) { return t.answer("ProgressSetProcess", {t.area(33), t.longint(1)}); }},
    {"ProgressSetProcess", -50, [](AnswerRows& t) { return t.answer("ProgressSetProcess", {t.longint(0), t.longint(1)}); }},
    {"ProgressSetButtons", 0, [](AnswerRows& t) { return t.answer("ProgressSetButtons", {t.area(33), t.integer(3)}); }},
    {"ProgressSetButtons", -50, [](AnswerRows& t) { return t.answer("ProgressSetButtons", {t.longint(0), t.integer(3)}); }},
    {"ProgressSetValue", 0, [](AnswerRows& t) { return t.answer("ProgressSetValue", {t.area(33), t.longint(5), t.longint(10)}); }},
    {"ProgressSetValue", -50, [](AnswerRows& t) { return t.answer("ProgressSetValue", {t.longint(0), t.longint(5), t.longint(10)}); }},
    {"ProgressSetTitle", 0, [](AnswerRows& t) { return t.answer("ProgressSetTitle", {t.area(33), t.str("Title")}); }},
    {"ProgressSetTitle", -50, [](AnswerRows& t) { return t.answer("ProgressSetTitle", {t.longint(0), t.str("Title")}); }},
    {"ProgressSetMessage", 0, [](AnswerRows& t) { return t.answer("ProgressSetMessage", {t.area(33), t.str("Message")}); }},
    {"ProgressSetMessage", -50, [](AnswerRows& t) { return t.answer("ProgressSetMessage", {t.longint(0), t.str("Message")}); }},
    {"ProgressSetDetails", 0, [](AnswerRows& t) { return t.answer("ProgressSetDetails", {t.area(33), t.str("Detail"), t.text("Note")}); }},
    {"ProgressSetDetails", -50, [](AnswerRows& t) { return t.answer("ProgressSetDetails", {t.longint(0), t.str("Detail"), t.text("Note")}); }},
    {"ProgressStop", 0, [](AnswerRows& t) { return t.answer("ProgressStop", {t.area(33)}); }},
    {"ProgressStop", -50, [](AnswerRows& t) { return t.answer("ProgressStop", {t.longint(0)}); }},
    {"ProgressStopRequested", 0, [](AnswerRows& t) { return t.answer("ProgressStopRequested", {t.area(33)}); }},
    {"ProgressStopRequested", 1, [](AnswerRows& t) { uint32_t* a = t.area(33); t.run("ProgressStop", {a}); return t.answer("ProgressStopRequested", {a}); }},
    {"ProgressStopRequested", -50, [](AnswerRows& t) { return t.answer("ProgressStopRequested", {t.longint(0)}); }},
    {"ProgressGetWindow", -50, [](AnswerRows& t) { return t.answer("ProgressGetWindow", {t.longint(0)}); }},

    // Print settings
    {"PrintSettingsToBlob", 0, [](AnswerRows& t) { uint32_t* b = t.longint(); int32_t answer = t.answer("PrintSettingsToBlob", {b}); t.own(*b); return answer; }},
    {"PrintSettingsToBlob", -1, [](AnswerRows& t) { return t.answer("PrintSettingsToBlob", {nullptr}); }},
    {"PrintSettingsToBlob", -2, [](AnswerRows& t) { t.recordWithoutPrinterSettings(); return t.answer("PrintSettingsToBlob", {t.longint()}); }},
    {"PrintSettingsToBlob", -108, [](AnswerRows& t) { uint32_t* v = t.longint(); t.h().printing.record(); t.failAllocation(); return t.answer("PrintSettingsToBlob", {v}); }},
    {"PrintSettingsToBlob", -109, [](AnswerRows& t) { t.h().printing.refuse(0); return t.answer("PrintSettingsToBlob", {t.longint()}); }},

    {"PrintSetMargins", 0, [](AnswerRows& t) { return t.answer("PrintSetMargins", t.margins()); }},
    {"PrintSetMargins", 1, [](AnswerRows& t) { t.usePrinter(300); return t.answer("PrintSetMargins", t.margins()); }},
    {"PrintSetMargins", -109, [](AnswerRows& t) { t.h().printing.refuse(0); return t.answer("PrintSetMargins", t.margins()); }},
    {"PrintSetMargins", -4101, [](AnswerRows& t) { t.usePrinter(72, -4101); return t.answer("PrintSetMargins", t.margins()); }},

    {"PrintSettingsFromBlob", 0, [](AnswerRows& t) { return t.answer("PrintSettingsFromBlob", {t.savedSettings()}); }},
    {"PrintSettingsFromBlob", 1, [](AnswerRows& t) { uint32_t* b = t.savedSettings(); t.usePrinter(300); return t.answer("PrintSettingsFromBlob", {b}); }},
    {"PrintSettingsFromBlob", -2, [](AnswerRows& t) { uint32_t* b = t.savedSettings(); t.recordWithoutPrinterSettings(); return t.answer("PrintSettingsFromBlob", {b}); }},
    {"PrintSettingsFromBlob", -3, [](AnswerRows& t) { return t.answer("PrintSettingsFromBlob", {t.blob("not saved settings")}); }},
    {"PrintSettingsFromBlob", -109, [](AnswerRows& t) { return t.answer("PrintSettingsFromBlob", {t.longint(0)}); }},
    {"PrintSettingsFromBlob", -4101, [](AnswerRows& t) { uint32_t* b = t.savedSettings(); t.usePrinter(72, -4101); return t.answer("PrintSettingsFromBlob", {b}); }},

    // Picture area
    {"PictureAreaSetPicture", 0, [](AnswerRows& t) { return t.answer("PictureAreaSetPicture", {t.area(57), t.blob(""), t.integer(0)}); }},
    {"PictureAreaSetPicture", -50, [](AnswerRows& t) { return t.answer("PictureAreaSetPicture", {t.longint(0), t.blob(""), t.integer(0)}); }},
    {"PictureAreaSetPicture", -108, [](AnswerRows& t) {
         uint32_t* a = t.area(57);
         // The length is passed because the bytes begin with a zero: without it std::string would
         // stop there and the BLOB would be empty. The row for 0 passes such an empty BLOB, while
         // this one has 10 bytes to work on.
         uint32_t* p = t.blob(std::string("\0\x0A\0\0\0\0\0\x10\0\x10", 10));
         // Armed only now, since making the area and the BLOB needs memory too and would take the
         // failure in place of the command.
         t.failAllocation();
         return t.answer("PictureAreaSetPicture", {a, p, t.integer(0)});
     }},
    {"PictureAreaSetPicture", -109, [](AnswerRows& t) {
         uint32_t* a = t.area(57);
         uint32_t* p = t.blob("purged");
         // Emptying frees the data but leaves the handle itself in the variable, so the command
         // sees a value that is not 0 and yet leads to no bytes. It answers -109 here, as
         // RandomRestoreState does, while PutHostHandle answers -50 in the same state.
         TbEmptyHandle(handleOf(*p));
         return t.answer("PictureAreaSetPicture", {a, p, t.integer(0)});
     }},

    // Operating system
    {"LaunchCommand", 0, [](AnswerRows& t) { return t.answer("LaunchCommand", {t.text("exit 0")}); }},
    {"LaunchCommand", 2, [](AnswerRows& t) {
         // Copied into a string at once, because the pointer from getenv may no longer be good
         // after _putenv_s. The test for null comes first, as a std::string must not be built from
         // a null pointer.
         std::string saved = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
         // The environment is set through both interfaces: Windows keeps one for the process and
         // the C runtime keeps its own copy, which getenv and system read. The command meets the
         // missing interpreter whichever of them it asks. The file missing.exe is never made, so
         // the start fails and the answer is 2.
         SetEnvironmentVariableA("COMSPEC", t.path("missing.exe").c_str());
         _putenv_s("COMSPEC", t.path("missing.exe").c_str());
         // Kept in a variable because COMSPEC must be restored before the function returns. Later
         // cases in the same process, such as those of RunCommand, also need a command interpreter
         // that exists.
         int32_t answer = t.answer("LaunchCommand", {t.text("exit 0")});
         SetEnvironmentVariableA("COMSPEC", saved.c_str());
         _putenv_s("COMSPEC", saved.c_str());
         return answer;
     }},
    {"LaunchCommand", -50, [](AnswerRows& t) { return t.answer("LaunchCommand", {t.text("")}); }},
    {"LaunchCommand", -108, [](AnswerRows& t) { TextArgument* c = t.text("exit 0"); t.failAllocation(); return t.answer("LaunchCommand", {c}); }},

    {"RunCommand", 0, [](AnswerRows& t) { int32_t none = 0; return t.answer("RunCommand", {t.text("exit 0"), &none, t.text(""), t.text(""), t.text(""), &none}); }},
    {"RunCommand", 2, [](AnswerRows& t) { int32_t none = 0; return t.answer("RunCommand", {t.text("exit 2"), &none, t.text(""), t.text(""), t.text(""), &none}); }},
    {"RunCommand", -50, [](AnswerRows& t) { int32_t none = 0; return t.answer("RunCommand", {t.text(""), &none, t.text(""), t.text(""), t.text(""), &none}); }},
    {"RunCommand", -108, [](AnswerRows& t) {
         // The second argument is 2 here, where the other RunCommand rows pass 0. The local
         // variables live until the call has returned, which is long enough for an argument that
         // is only passed by address.
         int32_t output = 2, none = 0;
         // All four texts are made before the failure is armed. If one were made inside the
         // argument list, it could use up the failing allocation, and the command would run as
         // usual.
         TextArgument *c = t.text("exit 0"), *in = t.text(""), *out = t.text(""), *err = t.text("");
         t.failAllocation();
         return t.answer("RunCommand", {c, &output, in, out, err, &none});
     }},

    {"GetDriveInfo", 0, [](AnswerRows& t) { return t.answer("GetDriveInfo", {t.str("C:\\"), t.longint()}); }},
    {"GetDriveInfo", 3, [](AnswerRows& t) {
         // No volume has this letter, so the answer is 3, the Windows code for a path that was not
         // found. The letter is looked up at run time because a fixed one might be in use on the
         // machine that runs the tests.
         return t.answer("GetDriveInfo", {t.str(t.unassignedDrive()), t.longint()});
     }},

    {"LogOpen", 0, [](AnswerRows& t) { return t.answer("LogOpen", {t.text(t.path("log.txt")), t.longint(0), t.longint(0)}); }},
    {"LogOpen", -4, [](AnswerRows& t) { return t.answer("LogOpen", {t.text(t.path("log.txt")), t.longint(1), t.longint(0)}); }},
    {"LogOpen", -50, [](AnswerRows& t) { return t.answer("LogOpen", {t.text(t.path(std::string(1030, 'n'))), t.longint(0), t.longint(0)}); }},
    {"LogOpen", 3, [](AnswerRows& t) { return t.answer("LogOpen", {t.text(t.path("missing\\log.txt")), t.longint(0), t.longint(0)}); }},

    // Host and server
    {"GetVersion", 100001, [](AnswerRows& t) { return t.answer("GetVersion"); }},
    {"GetVersion2", 100001, [](AnswerRows& t) { return t.answer("GetVersion2"); }},
    {"GetHostID", -1, [](AnswerRows& t) { t.h().identifierFails = true; return t.answer("GetHostID"); }},
    {"ServerPluginPresent", 1, [](AnswerRows& t) { return t.answer("ServerPluginPresent"); }},
    {"ServerPluginPresent", -1, [](AnswerRows& t) { return t.answer("ServerPluginPresent"); }, "", HostKind::kClient},
    {"GetUserCount", -1, [](AnswerRows& t) { return t.answer("GetUserCount"); }, "", HostKind::kClient},

    {"GetHostHandle", 0, [](AnswerRows& t) { t.h().handles[3] = {'x', 'y'}; uint32_t* v = t.longint(); int32_t answer = t.answer("GetHostHandle", {t.integer(3), v}); t.own(*v); return answer; }},
    {"GetHostHandle", -1, [](AnswerRows& t) { return t.answer("GetHostHandle", {t.integer(3), t.longint()}); }},
    {"GetHostHandle", -108, [](AnswerRows& t) { t.h().handles[3] = {'x', 'y'}; uint32_t* v = t.longint(); t.failAllocation(); int32_t answer = t.answer("GetHostHandle", {t.integer(3), v}); t.own(*v); return answer; }},

    {"PutHostHandle", 0, [](AnswerRows& t) { return t.answer("PutHostHandle", {t.integer(3), t.blob("")}); }},
    {"PutHostHandle", -50, [](AnswerRows& t) { uint32_t* purged = t.blob("xy"); TbEmptyHandle(handleOf(*purged)); return t.answer("PutHostHandle", {t.integer(3), purged}); }},

    {"GetHostFlag", -5, [](AnswerRows& t) { t.h().serve(kHostGetFlag, [](HostBlock& b) { b.result = -5; }); return t.answer("GetHostFlag"); }},

    {"IsDoubleClick", 1, [](AnswerRows& t) { t.run("IsDoubleClick", {t.longint(1), t.longint(2)}); return t.answer("IsDoubleClick", {t.longint(1), t.longint(2)}); }},
    {"IsDoubleClick", 0, [](AnswerRows& t) { t.run("IsDoubleClick", {t.longint(1), t.longint(2)}); return t.answer("IsDoubleClick", {t.longint(1), t.longint(3)}); }},

    {"ClassifyReal", 1, [](AnswerRows& t) { double v = std::numeric_limits<double>::quiet_NaN(); return t.answer("ClassifyReal", {&v}); }},
    {"ClassifyReal", 2, [](AnswerRows& t) { double v = -std::numeric_limits<double>::infinity(); return t.answer("ClassifyReal", {&v}); }},
    {"ClassifyReal", 3, [](AnswerRows& t) { double v = -0.0; return t.answer("ClassifyReal", {&v}); }},
    {"ClassifyReal", 4, [](AnswerRows& t) { double v = 12.5; return t.answer("ClassifyReal", {&v}); }},
    {"ClassifyReal", 5, [](AnswerRows& t) { double v = std::numeric_limits<double>::denorm_min(); return t.answer("ClassifyReal", {&v}); }},

    {"Reserved79", 0, [](AnswerRows& t) { return t.answer("Reserved79", {t.longint(), t.longint()}); }},
    {"Reserved84", -4, [](AnswerRows& t) { return t.answer("Reserved84", {t.longint(), t.longint()}); }},
    {"Reserved89", 0, [](AnswerRows& t) { return t.answer("Reserved89"); }},
};

// Builds the part of the test name that tells the cases apart. GoogleTest wants such names to be
// unique within the suite, and they are as long as no pair of command and answer has two rows.
std::string caseName(const ::testing::TestParamInfo<AnswerCase>& info) {
    // A test name may hold only letters, digits and underscores, so the sign is spelled out: -43
    // becomes "minus43", and the full name "DocumentOpen_minus43". Widening to 64 bits before the
    // negation keeps the lowest 32-bit value from overflowing.
    std::string code = info.param.answer < 0 ? "minus" + std::to_string(-int64_t(info.param.answer))
                                             : std::to_string(info.param.answer);
    return std::string(info.param.command) + "_" + code;
}

// Runs once for each row of kCases. The drive does the whole of the setup and the call; the checks
// after it look first at whether the case was built properly and then at the answer itself.
TEST_P(AnswerRows, GivesTheDocumentedAnswer) {
    const AnswerCase& c = GetParam();
    // Skipped and not passed, so that the run still shows which answers were not tried, with the
    // reason from the table.
    if (!c.drive) GTEST_SKIP() << "cannot be produced here: " << c.cannot;
    int32_t answer = c.drive(*this);
    // Without this check a row could pass by returning an answer from run() or a plain number, and
    // the command it names would never have been checked. The count would then be 0.
    EXPECT_EQ(checks, 1) << "a case checks the answer of one call";
    // checked is a std::string, so this compares the text and not two pointers. It catches a row
    // that was copied from another command and still calls that one.
    EXPECT_EQ(checked, c.command) << "the case checks another command";
    EXPECT_EQ(answer, c.answer) << c.command << " answered " << answer;
}

// Makes one test from each row, named for example
// Reference/AnswerRows.GivesTheDocumentedAnswer/DocumentOpen_minus43. That name can be given as a
// filter to run a single row.
INSTANTIATE_TEST_SUITE_P(Reference, AnswerRows, ::testing::ValuesIn(kCases), caseName);

// Every answer row of the reference has its case, and every case its row.
TEST(AnswerTable, HoldsOneCaseForEachAnswerRow) {
    // The reference is looked for beside the test program, so it has to be there when the tests
    // run. The folder name is appended directly, which requires programDirectory() to end with a
    // separator.
    std::string source = harness::programDirectory() + "Lathe\\Lathe.commands";
    // Binary mode passes the bytes on as they are in the file, with its line ends unchanged.
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << source;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    Reference ref = readReference(text.str(), source, &problems);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector. Only the first problem is shown, and the test goes on with the rows that could be
    // read.
    EXPECT_TRUE(problems.empty()) << problems.front();

    // The key is the same pair that a case has, so the two tables can be compared in both
    // directions. The value is there only for the last message. A pair that is documented twice
    // has one entry, with the line of the later row.
    std::map<std::pair<std::string, int32_t>, int> rows;  // (command, answer) -> its line
    for (const Group& g : ref.groups)
        for (const CommandDoc& c : g.commands)
            for (const AnswerDoc& a : c.answers) rows[{c.declaration.name, a.code}] = a.line;
    // Stops here if nothing was read. Otherwise each case in the table would be reported as
    // undocumented, and the one real cause would be buried.
    ASSERT_FALSE(rows.empty());

    std::set<std::pair<std::string, int32_t>> cases;
    for (const AnswerCase& c : kCases) {
        std::pair<std::string, int32_t> key{c.command, c.answer};
        // insert() reports false when the pair is there already, so a second case for the same
        // answer is found while the set is being filled.
        EXPECT_TRUE(cases.insert(key).second) << "two cases for " << c.command << " " << c.answer;
        // The first direction: a case must have its row. This fails when an answer is taken out of
        // the reference, or its code changed, while the table keeps the old case.
        EXPECT_TRUE(rows.count(key)) << "a case for " << c.command << " " << c.answer
                                     << ", which the reference does not document";
        if (!c.drive) {
            // Compares the characters; a plain != would compare the two addresses. The default of
            // cannot is the empty string, so a row that leaves out both the drive and the reason
            // fails here.
            EXPECT_STRNE(c.cannot, "") << c.command << " " << c.answer << ": say why it cannot be produced";
        }
    }
    // The other direction, from the reference to the table. It needs the complete set of cases, so
    // it runs after the loop above. A new row such as -43 for a command fails here until a case is
    // added, and the message gives the place in the reference where the row stands.
    for (const auto& [key, line] : rows)
        EXPECT_TRUE(cases.count(key)) << source << ":" << line << ": the answer " << key.second << " of " << key.first
                                      << " has no case in the answer table";
}

}  // namespace

}  // namespace command_reference
