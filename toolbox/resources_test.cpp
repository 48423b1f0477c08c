// The resource family through its interface: the chain and the current file,
// look-ups, automatic loading, and changes written beside the old file.
#include "toolbox/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "resource_format.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace {

using toolbox::testing::PascalString;

using toolbox::ResourceFileContents;
using toolbox::ResourceRecord;
using toolbox::testing::TempFolder;

// Runs the resource calls against real files in a temporary folder. makeFile serializes records
// into a finished file, open puts it on the chain, and the test compares what the Tb calls answer
// with those records. Errors come back through TbResError, so each check of it stands right after
// the call it concerns, before another call can replace the answer. TearDown closes whatever is
// still open and then expects the block count noted in SetUp, so a test has to dispose of every
// Handle that no file owns: one refused by TbAddResource, removed or detached.
constexpr FourCC kStrList = 0x53545223;  // "STR#"
constexpr FourCC kMapC = 0x4D617043;     // "MapC"
constexpr FourCC kPpat = 0x70706174;     // "ppat"

// A null Handle and an emptied one both give an empty string, so a test that expects "" has to
// look at the Handle too if the difference matters.
std::string bytesOf(Handle h) {
    if (!h || !*h) return {};
    // The length comes from the Handle, so zero bytes in the data are kept.
    return std::string(*h, static_cast<size_t>(TbGetHandleSize(h)));
}

// The caller owns the Handle until TbAddResource accepts it; from then on closing the file frees
// it.
Handle handleWith(const std::string& bytes) {
    Handle h = nullptr;
    TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
    return h;
}

class ResourceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        TbTestSetScramble(1);
        TbSetResLoad(1);
        liveBefore = TbTestLiveBlocks();
    }
    void TearDown() override {
        // Comes first because a test may end with a failure still injected, and closing files must
        // not run into it.
        TbTestFailAllocation(0);
        TbSetResLoad(1);
        while (TbCurResFile() != -1) TbCloseResFile(TbCurResFile());
        EXPECT_EQ(TbTestCheckHeap(), 0) << "guard bytes damaged or a resource Handle disposed of";
        // Compared only after the loop above has closed the files, since loaded resources count as
        // live blocks until then.
        EXPECT_EQ(TbTestLiveBlocks(), liveBefore) << "closing the files frees every resource Handle";
        TbTestSetScramble(0);
    }

    // Writes a file with the given resources, as another program would have.
    std::string makeFile(const std::string& name, const std::vector<ResourceRecord>& records) {
        ResourceFileContents c;
        c.records = records;
        std::vector<uint8_t> bytes;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function that
        // returns a string cannot do.
        EXPECT_EQ(toolbox::serializeResourceFile(c, bytes), 0);
        std::string path = folder.file(name);
        EXPECT_TRUE(TempFolder::write(path, bytes));
        return path;
    }

    static ResourceRecord record(FourCC type, int16_t id, const std::string& data, const char* name = nullptr,
                                 uint8_t attributes = 0) {
        ResourceRecord r;
        r.type = type;
        r.id = id;
        // A null name makes an unnamed resource, while "" would make one that is named with an
        // empty name.
        r.named = name != nullptr;
        if (name) r.name = name;
        r.attributes = attributes;
        r.data.assign(data.begin(), data.end());
        return r;
    }

    // A failed open is reported but does not stop the test; the caller then goes on with -1.
    int16_t open(const std::string& path, int8_t permission = kResReadPermission) {
        int16_t ref = TbOpenResFile(path.c_str(), permission);
        EXPECT_GT(ref, 0) << "opening " << path << " answered " << TbResError();
        return ref;
    }

    // A file created and opened for writing, current.
    int16_t createAndOpen(const std::string& name) {
        std::string path = folder.file(name);
        // Creating refuses a path that already exists, so the name must be new to this test's
        // folder.
        TbCreateResFile(path.c_str());
        EXPECT_EQ(TbResError(), 0);
        return open(path, kResReadWritePermission);
    }

    // Each test has its own fixture and so its own folder, which outlives TearDown and the closing
    // of the files there.
    TempFolder folder;
    int32_t liveBefore = 0;
};

TEST_F(ResourceFiles, ChainSearchesTheCurrentFileThenOlderOnes) {
    int16_t older = open(makeFile("older.rsrc", {record(kStrList, 1, "old one"), record(kStrList, 2, "old two")}));
    int16_t newer = open(makeFile("newer.rsrc", {record(kStrList, 1, "new one"), record(kMapC, 128, "map")}));
    EXPECT_NE(older, newer);
    EXPECT_EQ(TbCurResFile(), newer) << "the file opened last is current";

    const struct {
        // 0 picks the newer file and 1 the older.
        int16_t current;
        FourCC type;
        int16_t id;
        bool chain;
        const char* expected;
        OSErr error;
    } cases[] = {
        {0, kStrList, 1, true, "new one", 0},
        {0, kStrList, 2, true, "old two", 0},
        {0, kStrList, 2, false, "", kResNotFound},  // the current file alone
        {0, kMapC, 128, false, "map", 0},
        {1, kMapC, 128, true, "", kResNotFound},  // files opened later are not in the chain
        {1, kStrList, 1, false, "old one", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.chain ? " through the chain" : " in the current file"));
        TbUseResFile(c.current == 0 ? newer : older);
        // With the newer file current, STR# 2 is missing there and the chain goes on to the older
        // file, giving "old two"; the one-file call stops at the first miss.
        Handle h = c.chain ? TbGetResource(c.type, c.id) : TbGet1Resource(c.type, c.id);
        EXPECT_EQ(TbResError(), c.error);
        EXPECT_EQ(bytesOf(h), c.expected);
        // Tells a null Handle from one without bytes, which bytesOf shows alike.
        EXPECT_EQ(h != nullptr, c.error == 0);
    }
    EXPECT_EQ(TbGetResource(kStrList, 1), TbGetResource(kStrList, 1)) << "a loaded resource keeps its Handle";
}

TEST_F(ResourceFiles, CurrentFileAcrossUseAndClose) {
    EXPECT_EQ(TbCurResFile(), -1) << "no file open";
    EXPECT_EQ(TbGetResource(kStrList, 1), nullptr);
    EXPECT_EQ(TbResError(), kResFileNotOpen);
    // The chain is now a, b, c from the bottom up, with c current.
    int16_t a = open(makeFile("a.rsrc", {}));
    int16_t b = open(makeFile("b.rsrc", {}));
    int16_t c = open(makeFile("c.rsrc", {}));

    TbUseResFile(999);
    EXPECT_EQ(TbResError(), kResFileNotOpen);
    EXPECT_EQ(TbCurResFile(), c) << "an unknown reference leaves the current file";
    TbUseResFile(0);
    EXPECT_EQ(TbCurResFile(), a) << "0 is the bottom of the chain";
    TbUseResFile(b);
    TbCloseResFile(b);
    EXPECT_EQ(TbCurResFile(), a) << "closing the current file makes the one before it current";
    // Makes c current again, so that closing a below is the case of a file that is not current.
    TbUseResFile(c);
    TbCloseResFile(a);
    EXPECT_EQ(TbCurResFile(), c) << "closing another file leaves the current one";
    TbCloseResFile(a);
    EXPECT_EQ(TbResError(), kResFileNotOpen) << "a file closes once";
    // c was never closed, so this open adds no second entry to the chain.
    EXPECT_EQ(open(folder.file("c.rsrc")), c) << "opening an open file answers its reference";
    // One close is enough although the file was opened twice: opens are not counted, and the chain
    // is empty afterwards.
    TbCloseResFile(c);
    EXPECT_EQ(TbCurResFile(), -1);
}

TEST_F(ResourceFiles, OpenReportsFileErrors) {
    std::string notResources = folder.file("text.txt");
    // Five bytes end too early for a resource file and give kEndOfFileErr; the longer file that
    // MalformedFilesAreRefusedWithoutAChange cuts short gives kResMapReadErr.
    TempFolder::write(notResources, {'h', 'e', 'l', 'l', 'o'});
    const struct {
        std::string path;
        // The value 7 is refused before the contents count: the same text file gives kEndOfFileErr
        // with a valid permission but kParamErr with this one.
        int8_t permission;
        OSErr expected;
    } cases[] = {
        {folder.file("missing.rsrc"), kResReadPermission, kFileNotFoundErr},
        {folder.file("no folder\\x.rsrc"), kResReadPermission, kDirNotFoundErr},
        {notResources, kResReadPermission, kEndOfFileErr},
        {"", kResReadPermission, kParamErr},
        {notResources, 7, kParamErr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TbOpenResFile(c.path.c_str(), c.permission), -1);
        EXPECT_EQ(TbResError(), c.expected);
    }
    EXPECT_EQ(TbCurResFile(), -1) << "a failed open adds nothing to the chain";
    TbCreateResFile(notResources.c_str());
    EXPECT_EQ(TbResError(), kDuplicateFileErr) << "create never overwrites a file";
}

TEST_F(ResourceFiles, NamedLookUpIgnoresTheCaseOfLetters) {
    open(makeFile("named.rsrc", {record(kStrList, 200, "x", "Month Names"), record(kStrList, 201, "y")}));
    Handle h = TbGet1NamedResource(kStrList, PascalString("MONTH names"));
    ASSERT_NE(h, nullptr);
    int16_t id = 0;
    FourCC type = 0;
    PascalString name;
    TbGetResInfo(h, &id, &type, name.bytes);
    EXPECT_EQ(id, 200);
    EXPECT_EQ(type, kStrList);
    EXPECT_EQ(name.str(), "Month Names") << "the name as stored";
    EXPECT_EQ(TbGet1NamedResource(kStrList, PascalString("")), nullptr) << "an empty name finds no unnamed resource";
    EXPECT_EQ(TbGetNamedResource(kMapC, PascalString("Month Names")), nullptr) << "names belong to a type";
    // The search for a free ID starts at 128 and not after the highest one used, so 200 and 201 do
    // not matter here.
    EXPECT_EQ(TbUnique1ID(kStrList), 128);
    EXPECT_EQ(TbCount1Types(), 1);
    EXPECT_EQ(TbCount1Resources(kStrList), 2);
    // Indexes count from 1, so 2 is the second record of the type.
    EXPECT_EQ(TbGet1IndResource(kStrList, 2), TbGet1Resource(kStrList, 201));
}

TEST_F(ResourceFiles, LoadingCanWaitAndPurgedResourcesComeBack) {
    open(makeFile("load.rsrc", {record(kPpat, 16666, "pattern bytes", nullptr, kResPurgeable)}));
    TbSetResLoad(0);
    Handle h = TbGet1Resource(kPpat, 16666);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(*h, nullptr) << "with loading off the Handle comes empty";
    // The Handle is still empty, so the 13 bytes of "pattern bytes" are a length taken from the
    // file.
    EXPECT_EQ(TbGetResourceSizeOnDisk(h), 13);
    // An explicit load works while automatic loading is still off.
    TbLoadResource(h);
    EXPECT_EQ(TbResError(), 0);
    EXPECT_EQ(bytesOf(h), "pattern bytes");
    EXPECT_TRUE(TbGetHandleState(h) & kHandlePurgeable) << "the purgeable attribute reaches the Handle";
    // Needed for the next look-up, which has to bring the purged bytes back by itself.
    TbSetResLoad(1);

    TbEmptyHandle(h);  // purged
    // Purging frees the bytes but not the Handle, so code that kept h can go on using it.
    EXPECT_EQ(TbGet1Resource(kPpat, 16666), h);
    EXPECT_EQ(bytesOf(h), "pattern bytes") << "a look-up loads a purged resource again";

    // Unlike a purge, a release gives up the Handle itself. From here h must not be used, which is
    // why the next look-up is checked by its bytes and not against h.
    TbReleaseResource(h);
    EXPECT_EQ(TbResError(), 0);
    Handle again = TbGet1Resource(kPpat, 16666);
    EXPECT_EQ(bytesOf(again), "pattern bytes") << "a released resource is read again from the file";

    // With nothing left in memory the look-up has to allocate, and so meets the injected failure;
    // a resource still loaded would simply be answered.
    TbReleaseResource(again);
    TbTestFailAllocation(1);
    EXPECT_EQ(TbGet1Resource(kPpat, 16666), nullptr);
    EXPECT_EQ(TbResError(), kMemFullErr);
}

TEST_F(ResourceFiles, ChangesAreWrittenAndReadBack) {
    std::string path = folder.file("changes.rsrc");
    int16_t ref = createAndOpen("changes.rsrc");
    TbAddResource(handleWith("first"), kStrList, 300, PascalString("Kept"));
    ASSERT_EQ(TbResError(), 0);
    Handle second = handleWith("second");
    TbAddResource(second, kStrList, 301, nullptr);
    Handle dup = handleWith("dup");
    TbAddResource(dup, kStrList, 300, nullptr);
    EXPECT_EQ(TbResError(), kResAddFailed) << "a type and ID are added once";
    // MapC 1 is free, so the refusal can only come from the Handle, which is already STR# 301.
    TbAddResource(second, kMapC, 1, nullptr);
    EXPECT_EQ(TbResError(), kResAddFailed) << "a Handle is one resource";
    // The refused Handle was not taken over and is still the test's to free.
    TbDisposeHandle(dup);

    EXPECT_TRUE(TbGetResAttrs(second) & kResChanged);
    TbReleaseResource(second);
    EXPECT_EQ(TbResError(), kResAttrErr) << "unwritten bytes are not released";
    // The new value leaves out kResChanged on purpose, to show that a caller cannot lose unwritten
    // bytes by setting attributes.
    TbSetResAttrs(second, kResPurgeable);
    EXPECT_TRUE(TbGetResAttrs(second) & kResChanged) << "setting attributes keeps the changed mark";
    TbUpdateResFile(ref);
    ASSERT_EQ(TbResError(), 0);
    // An exact comparison: the update has cleared the changed mark and left only the purgeable
    // attribute.
    EXPECT_EQ(TbGetResAttrs(second), kResPurgeable);
    // The same call was refused before the update; now the file holds the bytes, and second is
    // dead after this.
    TbReleaseResource(second);
    EXPECT_EQ(TbResError(), 0);

    // Change one resource's bytes and remove another.
    Handle first = TbGet1Resource(kStrList, 300);
    // Cuts "first" to "fir", the bytes expected after reopening.
    TbSetHandleSize(first, 3);
    TbChangedResource(first);
    // Fetched anew, because the release above ended the old Handle of 301.
    Handle gone = TbGet1Resource(kStrList, 301);
    TbRemoveResource(gone);
    EXPECT_EQ(TbResError(), 0);
    EXPECT_FALSE(TbGetHandleState(gone) & kHandleResource) << "a removed resource's Handle is the caller's";
    TbDisposeHandle(gone);
    // No update comes before this, so the shortened 300 and the removal of 301 reach the file
    // through the close alone.
    TbCloseResFile(ref);
    EXPECT_EQ(TbResError(), 0) << "closing writes the changes";
    // New contents are first written under this name beside the old file, and nothing of it may
    // stay behind.
    EXPECT_FALSE(TempFolder::exists(path + ".~new"));

    open(path);
    Handle back = TbGet1Resource(kStrList, 300);
    EXPECT_EQ(bytesOf(back), "fir");
    PascalString name;
    // Null is accepted for the parts that are not wanted, here the ID and the type.
    TbGetResInfo(back, nullptr, nullptr, name.bytes);
    EXPECT_EQ(name.str(), "Kept");
    EXPECT_EQ(TbGet1Resource(kStrList, 301), nullptr);
}

TEST_F(ResourceFiles, ReadOnlyFilesRefuseChanges) {
    std::string path = makeFile("shipped.rsrc", {record(kStrList, 1, "one")});
    // Kept to show at the end that none of the refused calls altered the file on disk.
    std::vector<uint8_t> before = TempFolder::read(path);
    int16_t ref = open(path);
    Handle h = TbGet1Resource(kStrList, 1);
    Handle extra = handleWith("x");
    TbAddResource(extra, kStrList, 2, nullptr);
    EXPECT_EQ(TbResError(), kWritePermissionErr);
    TbDisposeHandle(extra);
    // The refusal leaves h a resource of the file, so the calls below can go on using it.
    TbRemoveResource(h);
    EXPECT_EQ(TbResError(), kWritePermissionErr);
    TbChangedResource(h);
    EXPECT_EQ(TbResError(), kWritePermissionErr);
    TbSetResAttrs(h, kResProtected);
    EXPECT_EQ(TbResError(), kWritePermissionErr);
    TbCloseResFile(ref);
    // Refused changes leave nothing to write, so closing a read-only file succeeds.
    EXPECT_EQ(TbResError(), 0);
    EXPECT_EQ(TempFolder::read(path), before);
}

TEST_F(ResourceFiles, FailedWriteLeavesTheOldFileWhole) {
    std::string path = makeFile("safe.rsrc", {record(kStrList, 1, "old bytes")});
    std::vector<uint8_t> before = TempFolder::read(path);
    int16_t ref = open(path, kResReadWritePermission);
    Handle h = TbGet1Resource(kStrList, 1);
    TbSetHandleSize(h, 3);
    TbChangedResource(h);
    // The new file cannot be made beside the old one: a folder has its name.
    ASSERT_TRUE(CreateDirectoryA((path + ".~new").c_str(), nullptr));
    TbUpdateResFile(ref);
    // The exact code is left open; what counts is that the failure is reported.
    EXPECT_NE(TbResError(), 0);
    EXPECT_EQ(TempFolder::read(path), before) << "the old file is untouched";
    EXPECT_TRUE(TbGetResAttrs(h) & kResChanged) << "the change is still to be written";
    RemoveDirectoryA((path + ".~new").c_str());
    // With the folder gone the same update succeeds without a new TbChangedResource, because the
    // failed one kept the mark.
    TbUpdateResFile(ref);
    EXPECT_EQ(TbResError(), 0);
    TbCloseResFile(ref);
    open(path);
    EXPECT_EQ(bytesOf(TbGet1Resource(kStrList, 1)), "old");
}

TEST_F(ResourceFiles, PreloadedResourcesAreLoadedAtOpen) {
    // Counted before makeFile, so the difference of 1 below also shows that neither making nor
    // opening the file adds a live block of its own.
    int32_t blocks = TbTestLiveBlocks();
    open(makeFile("preload.rsrc", {record(kMapC, 128, "m", nullptr, kResPreload), record(kMapC, 129, "n")}));
    EXPECT_EQ(TbTestLiveBlocks(), blocks + 1) << "only the preloaded resource has a Handle";
}

TEST_F(ResourceFiles, DisposingOfAResourceHandleIsCaught) {
    open(makeFile("misuse.rsrc", {record(kStrList, 1, "one")}));
    Handle h = TbGet1Resource(kStrList, 1);
    TbDisposeHandle(h);
    // Reading the report also clears it, for TearDown expects 0 from the same call in this test
    // too.
    EXPECT_EQ(TbTestCheckHeap(), 1) << "the misuse is reported";
    EXPECT_EQ(bytesOf(TbGet1Resource(kStrList, 1)), "one") << "the map forgot the dead Handle";
}

TEST_F(ResourceFiles, MalformedFilesAreRefusedWithoutAChange) {
    ResourceFileContents c;
    c.records.push_back(record(kStrList, 1, "one"));
    std::vector<uint8_t> bytes;
    toolbox::serializeResourceFile(c, bytes);
    // Three bytes off the end are enough to make the map unreadable.
    bytes.resize(bytes.size() - 3);
    std::string path = folder.file("cut.rsrc");
    TempFolder::write(path, bytes);
    // Opened for writing, so that the comparison below means something: even then a refused file
    // is not rewritten.
    EXPECT_EQ(TbOpenResFile(path.c_str(), kResReadWritePermission), -1);
    EXPECT_EQ(TbResError(), kResMapReadErr);
    EXPECT_EQ(TempFolder::read(path), bytes);
}

TEST_F(ResourceFiles, InformationRenamingAndDetaching) {
    std::string path = folder.file("info.rsrc");
    int16_t ref = createAndOpen("info.rsrc");
    TbAddResource(handleWith("a"), kPpat, 128, nullptr);
    TbAddResource(handleWith("b"), kPpat, 129, PascalString("Second"));
    EXPECT_EQ(TbUnique1ID(kPpat), 130) << "the smallest unused ID from 128";
    Handle second = TbGet1Resource(kPpat, 129);
    EXPECT_EQ(TbHomeResFile(second), ref);
    // 128 belongs to the other ppat, so second keeps its ID 129.
    TbSetResInfo(second, 128, nullptr);
    EXPECT_EQ(TbResError(), kResAddFailed) << "an ID the type already uses";
    TbSetResInfo(second, 7, PascalString("Renamed"));
    EXPECT_EQ(TbResError(), 0);
    // The new resource and its new name have not been written yet, so the file still needs these
    // bytes; after the reopening below the same call succeeds.
    TbDetachResource(second);
    EXPECT_EQ(TbResError(), kResAttrErr) << "unwritten bytes stay with the file";
    TbCloseResFile(ref);

    open(path);
    Handle renamed = TbGet1NamedResource(kPpat, PascalString("renamed"));
    ASSERT_NE(renamed, nullptr);
    int16_t id = 0;
    TbGetResInfo(renamed, &id, nullptr, nullptr);
    EXPECT_EQ(id, 7);
    TbDetachResource(renamed);
    EXPECT_EQ(TbResError(), 0);
    EXPECT_EQ(TbHomeResFile(renamed), -1) << "a detached Handle is no resource";
    EXPECT_EQ(bytesOf(renamed), "b");
    // Once detached, the Handle is no longer freed by closing the file.
    TbDisposeHandle(renamed);
    EXPECT_NE(TbGet1Resource(kPpat, 7), renamed) << "the file still has the resource";
}

// Mutated files through the whole family: each is refused or opens with
// every resource readable, and closing gives back every block.
TEST_F(ResourceFiles, SurvivesMutatedFiles) {
    ResourceFileContents c;
    c.records.push_back(record(kStrList, 16666,
                               std::string("\x02\x00\x01"
                                           "a\x02"
                                           "bc",
                                           6),
                               "Texts", kResPurgeable));
    // Preloading makes the open itself read this resource's data, so damage there is met before
    // any look-up.
    c.records.push_back(record(kMapC, 128, std::string(128, 'm'), nullptr, kResPreload));
    c.records.push_back(record(kPpat, 16667, "pattern", "P"));
    std::vector<uint8_t> good;
    ASSERT_EQ(toolbox::serializeResourceFile(c, good), 0);
    // The fixed seed gives the same mutations on each run, so a round number in a failure message
    // can be reproduced.
    std::mt19937 random(4);
    std::string path = folder.file("mutated.rsrc");
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> b = good;
        // One to three edits. The test for an empty b matters because a cut can leave length 0,
        // and the next remainder by b.size() would divide by zero.
        for (int e = 1 + static_cast<int>(random() % 3); e > 0 && !b.empty(); --e) {
            // About one edit in eight cuts the file to a length from 0 to one less than before;
            // the others overwrite a single byte.
            if (random() % 8 == 0) b.resize(random() % b.size());
            else b[random() % b.size()] = static_cast<uint8_t>(random());
        }
        ASSERT_TRUE(TempFolder::write(path, b));
        int16_t ref = TbOpenResFile(path.c_str(), kResReadPermission);
        if (ref < 0) {
            // Only these two errors count as a proper refusal; anything else, such as a memory
            // error, fails the round.
            EXPECT_TRUE(TbResError() == kResMapReadErr || TbResError() == kEndOfFileErr) << "round " << round;
            continue;
        }
        ++opened;
        for (int16_t t = 1; t <= TbCount1Types(); ++t) {
            FourCC type = TbGet1IndType(t);
            for (int16_t i = 1; i <= TbCount1Resources(type); ++i) {
                Handle h = TbGet1IndResource(type, i);
                ASSERT_NE(h, nullptr) << "round " << round;
                // A damaged length may change the size, but the loaded bytes and the file's own
                // answer must still agree.
                EXPECT_EQ(TbGetHandleSize(h), TbGetResourceSizeOnDisk(h));
            }
        }
        // Has to happen before the next round writes the same path: opening a file that is still
        // open would answer the old reference and not read the new bytes.
        TbCloseResFile(ref);
        EXPECT_EQ(TbResError(), 0) << "round " << round;
    }
    // Without this the test would also pass if every mutated file were refused and no resource
    // were ever read.
    EXPECT_GT(opened, 0);
}

}  // namespace
