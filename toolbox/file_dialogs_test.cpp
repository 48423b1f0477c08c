// The open and save dialogs as a host answers them: the request they pass,
// cancelled and answered dialogs, and the working-directory form.
#include "toolbox/files.h"
#include "toolbox/testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"

namespace {

using toolbox::testing::TempFolder;

// Runs the open and save calls with an answerer in place of the Windows dialogs. A test fills the
// queue with paths, each dialog takes one from the front, and answer records the request so that
// the test can check it afterwards. The fixture installs the answerer and writes doc.txt before
// each test. Afterwards it resets the answerer, the reply form and the start folder, because they
// belong to the process and would carry over into the next test.
struct Answers {
    std::deque<std::string> queue;  // "" cancels
    TbDialogRequest last{};
    std::string lastStart, lastPrompt, lastDefault;
    std::vector<FourCC> lastTypes;
};

int32_t answer(const TbDialogRequest* r, char* path, int32_t capacity, void* context) {
    Answers& a = *static_cast<Answers*>(context);
    a.last = *r;
    // The request's texts are gone once the dialog call returns, so they are copied here. In last,
    // only plain fields such as kind and typeCount may be read later.
    a.lastStart = r->startFolder;
    a.lastPrompt = r->prompt;
    a.lastDefault = r->defaultName;
    // A count of -1 becomes an empty range, so a null types pointer is never read.
    a.lastTypes.assign(r->types, r->types + (r->typeCount > 0 ? r->typeCount : 0));
    if (a.queue.empty()) return kTbDialogCancelled;
    std::string next = a.queue.front();
    a.queue.pop_front();
    if (next.empty()) return kTbDialogCancelled;
    // Leaves the last byte untouched; runDialog passes a zeroed buffer, so a cut path still ends
    // properly.
    std::strncpy(path, next.c_str(), static_cast<size_t>(capacity) - 1);
    return kTbDialogAnswered;
}

using Pascal = toolbox::testing::PascalString;

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        TbTestSetDialogAnswerer(answer, &answers);
        TempFolder::writeFile(dir / "doc.txt", "x");
    }
    void TearDown() override {
        TbTestSetDialogAnswerer(nullptr, nullptr);
        TbTestSetWorkingDirectoryReplies(0);
        TbSetFileDialogStart(0, 0);
    }
    FileDialogReply open(int16_t count = -1, const FourCC* types = nullptr) {
        FileDialogReply r;
        // The filler makes sure that a good of 0 was written by the dialog call and was not there
        // by chance.
        std::memset(&r, 0x55, sizeof r);
        TbOpenFileDialog(nullptr, count, types, &r, 16044, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        return r;
    }
    FileDialogReply save(const std::string& prompt, const std::string& name) {
        FileDialogReply r;
        std::memset(&r, 0x55, sizeof r);
        Pascal p(prompt), n(name);
        TbSaveFileDialog(p.bytes, n.bytes, &r, 0, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        return r;
    }
    static std::string path(const FileSpec& s) {
        char buffer[600];
        // A failed lookup gives a text that equals no real path, so the comparison in the test
        // fails visibly.
        return TbGetFullPath(s.directory, s.volume, s.name, buffer, sizeof buffer) ? "<error>" : buffer;
    }
    Answers answers;
    TempFolder dir;
};

TEST_F(FileDialogs, CancelledAndAnswered) {
    EXPECT_EQ(open().good, 0) << "nothing queued: cancelled";
    // One answer for each of the next four calls: an existing file, a missing one, a cancel and a
    // folder.
    answers.queue = {dir / "doc.txt", dir / "missing.txt", "", dir.folder()};
    FileDialogReply r = open();
    ASSERT_EQ(r.good, 1);
    EXPECT_EQ(path(r.file), dir / "doc.txt");
    EXPECT_EQ(answers.last.kind, kTbOpenDialog);
    EXPECT_EQ(answers.last.dialogID, 16044);
    EXPECT_EQ(open().good, 0) << "an open dialog cannot choose a missing file";
    EXPECT_EQ(open().good, 0) << "cancelled";
    EXPECT_EQ(open().good, 0) << "a folder is not a document to open";
}

TEST_F(FileDialogs, SaveDialogReportsReplacing) {
    // The first name does not exist and the second does, which is what sets replacing to 0 and
    // then to 1.
    answers.queue = {dir / "new.txt", dir / "doc.txt", dir.folder()};
    FileDialogReply r = save("Save as:", "Untitled");
    ASSERT_EQ(r.good, 1);
    EXPECT_EQ(r.replacing, 0);
    EXPECT_EQ(path(r.file), dir / "new.txt");
    EXPECT_EQ(answers.lastPrompt, "Save as:");
    EXPECT_EQ(answers.lastDefault, "Untitled");
    r = save("", "");
    ASSERT_EQ(r.good, 1);
    EXPECT_EQ(r.replacing, 1);
    EXPECT_EQ(save("", "").good, 0) << "a folder cannot be saved over";
}

TEST_F(FileDialogs, StartFolderAndTypes) {
    Pascal name(dir.folder());
    FileSpec folder{};
    ASSERT_EQ(TbMakeFileSpec(0, 0, name.bytes, &folder), 0);
    // The query goes in with the parent directory and the name; afterwards its directory field is
    // the folder's own number, which the start folder needs.
    CatalogQuery q{};
    q.volume = folder.volume;
    q.directory = folder.directory;
    q.name = folder.name;
    ASSERT_EQ(TbGetCatalogInfo(&q), 0);
    TbSetFileDialogStart(static_cast<int16_t>(-folder.volume), q.directory);
    const FourCC types[] = {0x54455854, 0x50494354};
    open(2, types);
    EXPECT_EQ(answers.lastStart, dir.folder());
    ASSERT_EQ(answers.lastTypes.size(), 2u);
    EXPECT_EQ(answers.lastTypes[1], 0x50494354u);
    open();
    EXPECT_EQ(answers.last.typeCount, -1);
}

TEST_F(FileDialogs, WorkingDirectoryForm) {
    TbTestSetWorkingDirectoryReplies(1);
    answers.queue = {dir / "doc.txt"};
    FileDialogReply r = open();
    ASSERT_EQ(r.good, 1);
    WorkingDirectorySpec old;
    // The reply's bytes are reread in the other form, matching how runDialog wrote them.
    std::memcpy(&old, &r.file, sizeof old);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(old.name + 1), old.name[0]), "doc.txt");
    WorkingDirectoryQuery q{};
    // The working directory number goes in where a volume is expected, and the query gives back
    // the real volume and directory behind it.
    q.volume = old.workingDirectory;
    ASSERT_EQ(TbGetWorkingDirectoryInfo(&q), 0);
    FileSpec real{};
    real.volume = q.realVolume;
    real.directory = q.directory;
    // 256 bytes are the length byte and up to 255 characters.
    std::memcpy(real.name, old.name, 256);
    EXPECT_EQ(path(real), dir / "doc.txt");
    WorkingDirectoryQuery bad{};
    bad.volume = 12345;
    EXPECT_NE(TbGetWorkingDirectoryInfo(&bad), 0);
}

}  // namespace
