// The naming half of the file family: FileSpec making, directory IDs, full
// paths and the temporary folder, against real folders and files.
#include "toolbox/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"

namespace {

using toolbox::testing::TempFolder;

using Pascal = toolbox::testing::PascalString;

std::string nameOf(const FileSpec& location) {
    return std::string(reinterpret_cast<const char*>(location.name + 1), location.name[0]);
}

// An error comes back as text, so a failed comparison shows the code next to the expected path.
std::string fullPath(const FileSpec& location) {
    char path[600];
    OSErr err = TbGetFullPath(location.directory, location.volume, location.name, path, sizeof path);
    return err ? "<error " + std::to_string(err) + ">" : std::string(path);
}

class FileSpecs : public ::testing::Test {
protected:
    // Runs before each test, so file.txt and the empty folder sub are always there to be named.
    void SetUp() override {
        TempFolder::writeFile(dir / "file.txt", "abc");
        TempFolder::makeFolder(dir / "sub");
    }
    // With volume and directory left at 0 the name is a complete path; the tests pass both to name
    // something inside a folder.
    OSErr make(const std::string& name, FileSpec& location, int16_t volume = 0, int32_t directory = 0) {
        Pascal p(name);
        return TbMakeFileSpec(volume, directory, p.bytes, &location);
    }
    TempFolder dir;
};

TEST_F(FileSpecs, AnswersWhetherTheItemAndItsFolderExist) {
    // A missing last part gives kFileNotFoundErr, but a missing folder before it, or a file used
    // as one, gives kDirNotFoundErr. Characters Windows forbids and a closing full stop give
    // kBadNameErr. The last row needs a machine without a drive Q.
    const struct {
        std::string name;
        OSErr code;
    } cases[] = {
        {dir / "file.txt", 0},
        {dir / "FILE.TXT", 0},
        {dir / "sub", 0},
        {dir / "sub\\", 0},
        {dir / "missing.txt", kFileNotFoundErr},
        {dir / "sub\\missing.txt", kFileNotFoundErr},
        {dir / "nofolder\\missing.txt", kDirNotFoundErr},
        {dir / "file.txt\\inside", kDirNotFoundErr},
        {dir / "a?b", kBadNameErr},
        {dir / "a<b", kBadNameErr},
        {dir / "a:b", kBadNameErr},
        {dir / "trailing.", kBadNameErr},
        {dir / "bad\x01name", kBadNameErr},
        {"Q:\\nowhere\\file", kNoSuchVolumeErr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileSpec location{};
        OSErr err = make(c.name, location);
        EXPECT_EQ(err, c.code) << "expected " << c.code << ", got " << err;
    }
}

// The codes and spellings the look-ups answer, for a name given in every case
// a caller may give it: TbMakeFileSpec's code and name, the full path of the
// result and of the name itself, and the catalogue's code for the name.
TEST_F(FileSpecs, SpellsNamesAsTheDiskDoesAndAnswersEachMissingPart) {
    TempFolder::writeFile(dir / "MiXeD.TxT", "m");
    TempFolder::writeFile(dir / "A Long File Name.text", "l");
    // The disk name is written with the Windows-1252 byte, while the rows below use the host's
    // bytes: 0x8E for the small letter and 0x83 for its capital.
    TempFolder::writeFile(dir / "caf\xE9.txt", "c");
    TempFolder::writeFile(dir / "2024", "n");
    char shortPath[MAX_PATH] = {0};
    GetShortPathNameA((dir / "A Long File Name.text").c_str(), shortPath, MAX_PATH);
    // Keeps only the part after the last backslash. It is empty if Windows gave no short path, and
    // the loop below then fails with a clear message.
    std::string shortName = std::strrchr(shortPath, '\\') ? std::strrchr(shortPath, '\\') + 1 : "";
    // Existing items come back as the disk spells them whatever case was given, while a missing
    // one keeps the caller's spelling. An empty spelt marks rows that get no FileSpec.
    const struct {
        std::string name;
        OSErr code;
        std::string spelt;
    } cases[] = {
        {"file.txt", 0, "file.txt"},
        {"FILE.TXT", 0, "file.txt"},
        {"File.Txt", 0, "file.txt"},
        {"MiXeD.TxT", 0, "MiXeD.TxT"},
        {"mixed.txt", 0, "MiXeD.TxT"},
        {"MIXED.TXT", 0, "MiXeD.TxT"},
        {"SUB", 0, "sub"},
        {"Sub\\", 0, "sub"},
        {"a long file name.text", 0, "A Long File Name.text"},
        {shortName, 0, "A Long File Name.text"},
        {"caf\x8E.txt", 0, "caf\x8E.txt"},
        {"CAF\x83.TXT", 0, "caf\x8E.txt"},
        {"2024", 0, "2024"},
        {".\\FILE.txt", 0, "file.txt"},
        {"Missing.TXT", kFileNotFoundErr, "Missing.TXT"},
        {"sub\\Missing.TXT", kFileNotFoundErr, "Missing.TXT"},
        {"nofolder\\file.txt", kDirNotFoundErr, ""},
        {"FILE.TXT\\inside", kDirNotFoundErr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.name.empty()) << "no short name for the long one";
        FileSpec location{};
        ASSERT_EQ(make(dir / c.name, location), c.code);
        char path[600];
        Pascal given(dir / c.name);
        // Asks for the path straight from the name, without a FileSpec between, so both ways can
        // be compared.
        OSErr direct = TbGetFullPath(0, 0, given.bytes, path, sizeof path);
        uint8_t name[256];
        // The query takes a writable name, so it gets a full-size copy and the original stays
        // untouched.
        std::memcpy(name, given.bytes, sizeof name);
        CatalogQuery q{};
        q.name = name;
        OSErr catalogued = TbGetCatalogInfo(&q);
        // Without a folder no FileSpec was filled, so there is no spelling or path to compare.
        if (c.code == kDirNotFoundErr) {
            EXPECT_EQ(direct, kDirNotFoundErr);
            EXPECT_EQ(catalogued, kDirNotFoundErr);
            continue;
        }
        EXPECT_EQ(nameOf(location), c.spelt);
        // The comparison minds case on purpose: only the row with a missing item inside sub
        // matches. "Sub\" names the folder itself, which lies in the test folder.
        std::string folder = c.name.compare(0, 4, "sub\\") == 0 ? dir / "sub\\" : dir.path();
        EXPECT_EQ(fullPath(location), folder + c.spelt);
        EXPECT_EQ(direct, 0);
        EXPECT_EQ(std::string(path), folder + c.spelt);
        // TbGetFullPath succeeds for a missing item, but the catalogue must still answer
        // kFileNotFoundErr.
        EXPECT_EQ(catalogued, c.code);
    }
}

TEST_F(FileSpecs, AnswersAMissingVolumeBeforeAnythingInIt) {
    // Drive letters count down from A as -1, so C is -3 and Q is -17, while -40 is beyond the
    // alphabet. Directory 2 is a volume's root and 1 lies above the roots. A path on a missing
    // drive answers for the drive, not its folders; ID 1 without a name gives kDirNotFoundErr even
    // there.
    const struct {
        int16_t volume;
        int32_t directory;
        std::string name;
        OSErr code;
        std::string spelt;
    } cases[] = {
        {0, 0, "C:\\", 0, "C:"},
        {0, 0, "c:", 0, "C:"},
        {0, 0, "C:\\WINDOWS", 0, "windows"},
        {0, 0, "C:\\windows\\nosuch.txt", kFileNotFoundErr, "nosuch.txt"},
        {-3, 2, "", 0, "C:"},
        {-3, 2, "Windows", 0, "windows"},
        {-3, 1, "", kDirNotFoundErr, ""},
        {0, 0, "Q:\\", kNoSuchVolumeErr, ""},
        {0, 0, "Q:", kNoSuchVolumeErr, ""},
        {0, 0, "Q:\\file.txt", kNoSuchVolumeErr, ""},
        {0, 0, "Q:\\nowhere\\file.txt", kNoSuchVolumeErr, ""},
        {-17, 2, "", kNoSuchVolumeErr, ""},
        {-17, 2, "file.txt", kNoSuchVolumeErr, ""},
        {-17, 1, "", kDirNotFoundErr, ""},
        {-40, 2, "file.txt", kNoSuchVolumeErr, ""},
        {0, 0, "\\\\nosuch\\share", kNoSuchVolumeErr, ""},
        {0, 0, "\\\\nosuch\\share\\file.txt", kNoSuchVolumeErr, ""},
        {0, 0, "\\\\nosuch\\share\\a\\b", kNoSuchVolumeErr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + " " + std::to_string(c.directory) + " " + c.name);
        FileSpec location{};
        ASSERT_EQ(make(c.name, location, c.volume, c.directory), c.code);
        // With other codes the FileSpec is not written, so its name means nothing.
        if (c.code == 0 || c.code == kFileNotFoundErr) {
            EXPECT_EQ(nameOf(location), c.spelt);
        }
        WorkingDirectoryQuery q{};
        q.volume = c.volume;
        // TbGetWorkingDirectoryInfo is given only a volume, so it can be compared just for rows
        // that name a volume's root and nothing more.
        if (c.name.empty() && c.directory == 2) {
            EXPECT_EQ(TbGetWorkingDirectoryInfo(&q), c.code) << "the volume's own query";
        }
    }
}

// Under Wine a folder on a Unix disk may hold names that differ only in case;
// each spelling then answers what a listing of the folder answers for it.
TEST_F(FileSpecs, NamesThatDifferOnlyInCaseAnswerAsTheFolderListingDoes) {
    using UnixPathOf = char*(CDECL*)(const wchar_t*);
    // Only Wine's kernel32 exports this function. On Windows the pointer is null and the test is
    // skipped.
    auto toUnix = reinterpret_cast<UnixPathOf>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) GTEST_SKIP() << "only Unix disks under Wine tell case apart";
    char* folder = toUnix(TempFolder::longWide(dir.folder()).c_str());
    ASSERT_NE(folder, nullptr);
    std::string unix(folder);
    // The returned text comes from the process heap and belongs to the caller; it is freed once
    // copied into the string.
    HeapFree(GetProcessHeap(), 0, folder);
    TempFolder::writeFile(dir / "twin.txt", "lower");
    // The unix prefix passes the path to the disk as spelt. Through an ordinary path, TWIN.TXT
    // would be taken for the existing twin.txt. Each byte is widened by itself, which suits plain
    // ASCII paths.
    std::wstring upper = L"\\\\?\\unix" + std::wstring(unix.begin(), unix.end()) + L"/TWIN.TXT";
    // CREATE_NEW proves that the two names are separate files: it fails if the first one already
    // answers to this name.
    HANDLE h = CreateFileW(upper.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "a second file, in capitals";
    CloseHandle(h);
    // The first two names match a file exactly and the last two match neither. The test fixes no
    // winner for them but takes the one the folder search finds.
    for (std::string name : {"twin.txt", "TWIN.TXT", "Twin.txt", "twin.TXT"}) {
        SCOPED_TRACE(name);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((dir / name).c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        FindClose(search);
        FileSpec location{};
        ASSERT_EQ(make(dir / name, location), 0);
        EXPECT_EQ(nameOf(location), found.cFileName);
    }
    // Removed by the same exact path it was made with, so the lower-case file can't be deleted in
    // its place.
    DeleteFileW(upper.c_str());
}

TEST_F(FileSpecs, FullPathsRoundTripThroughDirectoryIDs) {
    FileSpec file{}, folder{}, slashed{}, missing{};
    ASSERT_EQ(make(dir / "file.txt", file), 0);
    EXPECT_EQ(nameOf(file), "file.txt");
    EXPECT_EQ(fullPath(file), dir / "file.txt");

    // A folder's FileSpec holds its parent's ID, not its own, which is why file and sub must have
    // the same directory below.
    ASSERT_EQ(make(dir / "sub", folder), 0);
    ASSERT_EQ(make(dir / "sub\\", slashed), 0);
    EXPECT_EQ(folder.directory, slashed.directory) << "a trailing backslash names the same folder";
    EXPECT_EQ(nameOf(slashed), "sub");
    EXPECT_EQ(fullPath(folder), dir / "sub");
    EXPECT_EQ(file.directory, folder.directory) << "both live in the test folder";
    // IDs given to ordinary folders start above the small fixed ones, such as 1 above the roots
    // and 2 for a root.
    EXPECT_GE(file.directory, 100);

    ASSERT_EQ(make(dir / "missing.txt", missing), kFileNotFoundErr);
    EXPECT_EQ(fullPath(missing), dir / "missing.txt") << "a missing item still has a path";

    // The same item made again from its own fields.
    FileSpec again{};
    EXPECT_EQ(TbMakeFileSpec(file.volume, file.directory, file.name, &again), 0);
    // Comparing whole records works because both began zeroed: TbMakeFileSpec writes only the used
    // bytes of a name and leaves the rest.
    EXPECT_EQ(std::memcmp(&again, &file, sizeof file), 0);
    // In place, as callers make a FileSpec canonical.
    EXPECT_EQ(TbMakeFileSpec(file.volume, file.directory, file.name, &file), 0);
    EXPECT_EQ(std::memcmp(&again, &file, sizeof file), 0);

    // A partial path from a folder's ID.
    CatalogQuery q{};
    q.volume = folder.volume;
    q.directory = folder.directory;
    q.name = folder.name;
    // Turns the FileSpec into the folder's own ID: q.directory goes in as the parent and comes out
    // as sub itself, ready for naming a file inside it.
    ASSERT_EQ(TbGetCatalogInfo(&q), 0);
    EXPECT_EQ(q.attributes & kCatalogFolder, kCatalogFolder);
    FileSpec inside{};
    EXPECT_EQ(make("new.txt", inside, folder.volume, q.directory), kFileNotFoundErr);
    EXPECT_EQ(fullPath(inside), dir / "sub\\new.txt");
}

TEST_F(FileSpecs, NamesAreHostText) {
    TempFolder::writeFile(dir / "caf\xE9.txt", "x");  // Windows-1252 e acute
    FileSpec location{};
    // The byte given differs from the byte written to the disk, so the match shows that names are
    // converted on the way in; the name read back shows the way out.
    EXPECT_EQ(make(dir / "caf\x8E.txt", location), 0) << "the host's e acute names the same file";
    EXPECT_EQ(nameOf(location), "caf\x8E.txt");
    EXPECT_EQ(fullPath(location), dir / "caf\x8E.txt");
}

TEST_F(FileSpecs, RootsAndVolumes) {
    FileSpec root{};
    ASSERT_EQ(make("C:\\", root), 0);
    EXPECT_EQ(root.volume, -3);
    EXPECT_EQ(root.directory, 1) << "a root lives above the roots";
    EXPECT_EQ(nameOf(root), "C:");
    // The name of a root is "C:", but its full path has the backslash, without which Windows would
    // take it for the drive's current folder.
    EXPECT_EQ(fullPath(root), "C:\\");
    FileSpec child{};
    // Directory 2 is the root of the volume, so this names C:\windows without a path in the name.
    EXPECT_EQ(make("windows", child, -3, 2), 0);
    EXPECT_EQ(fullPath(child), "C:\\windows");
}

TEST_F(FileSpecs, PathsBeyond260Characters) {
    std::string deep = dir.folder();
    // Each level adds 61 characters, a backslash and 60 letters, until the path has at least 400,
    // well past the old limit of 260.
    while (deep.size() < 400) {
        deep += "\\" + std::string(60, 'd');
        ASSERT_TRUE(TempFolder::makeFolder(deep)) << deep;
    }
    // A Pascal name holds 255 characters: reach the deep folder one level at a time.
    FileSpec folder{};
    ASSERT_EQ(make(dir.folder(), folder), 0);
    CatalogQuery q{};
    // Starts just after the backslash that follows the test folder and steps 61, one level, each
    // time. Each step asks the catalogue for the current folder's own ID and then names the next
    // 60 letters inside it.
    for (size_t at = dir.folder().size() + 1; at < deep.size(); at += 61) {
        q = CatalogQuery{};
        q.volume = folder.volume;
        q.directory = folder.directory;
        q.name = folder.name;
        ASSERT_EQ(TbGetCatalogInfo(&q), 0);
        ASSERT_EQ(make(deep.substr(at, 60), folder, folder.volume, q.directory), 0);
    }
    EXPECT_EQ(fullPath(folder), deep);
    FileSpec file{};
    q = CatalogQuery{};
    q.volume = folder.volume;
    q.directory = folder.directory;
    q.name = folder.name;
    ASSERT_EQ(TbGetCatalogInfo(&q), 0);
    // The file is never created; a FileSpec and a path for it are all the test needs.
    EXPECT_EQ(make(std::string(100, 'f'), file, folder.volume, q.directory), kFileNotFoundErr);
    EXPECT_EQ(fullPath(file), deep + "\\" + std::string(100, 'f'));
    // The path is over 500 characters long, so the call must refuse it rather than cut it short.
    char small[100];
    EXPECT_EQ(TbGetFullPath(file.directory, file.volume, file.name, small, sizeof small), kBadNameErr)
        << "does not fit";
}

TEST_F(FileSpecs, TemporaryFolderIsCreatedWhenMissing) {
    char saved[MAX_PATH] = {0};
    // Windows looks at TMP first when asked for the temporary folder, so changing it steers
    // TbFindFolder. The old value is kept for the end.
    GetEnvironmentVariableA("TMP", saved, sizeof saved);
    // Two levels are missing, so making the folder also requires making its parent.
    std::string temp = dir / "tmp\\nested";
    SetEnvironmentVariableA("TMP", temp.c_str());
    int16_t volume = 0;
    int32_t directory = 0;
    // Must come before the call with create, to show that a plain question makes nothing.
    EXPECT_EQ(TbFindFolder(kOnSystemDisk, kTemporaryFolder, 0, &volume, &directory), kFileNotFoundErr)
        << "without create";
    ASSERT_EQ(TbFindFolder(kOnSystemDisk, kTemporaryFolder, 1, &volume, &directory), 0);
    EXPECT_TRUE(TempFolder::existsLong(temp));
    Pascal name("x.tmp");
    char path[600];
    // The returned volume and ID have to work like any others: a name that doesn't exist yet still
    // gets its path.
    ASSERT_EQ(TbGetFullPath(directory, volume, name.bytes, path, sizeof path), 0);
    EXPECT_EQ(std::string(path), temp + "\\x.tmp");
    // Even with create set, a folder type other than the temporary one is refused.
    EXPECT_EQ(TbFindFolder(kOnSystemDisk, 0x70726566 /* pref */, 1, &volume, &directory), kFileNotFoundErr)
        << "unknown folder";
    // The environment belongs to the whole process, so later tests would see the change. A null
    // value removes the variable if it wasn't set before.
    SetEnvironmentVariableA("TMP", saved[0] ? saved : nullptr);
}

}  // namespace
