// GetDriveInfo on the drives every Wine prefix has: C: (a fixed disk) and an
// unassigned letter. Drives of other kinds are tested in a prefix of their
// own (drive_kinds_test.cpp).
#include <gtest/gtest.h>

#include "test_support/pascal_string.h"
#include "testing/system_fixture.h"

namespace lathe {

namespace {

class DriveInfo : public testing::SystemTest {
protected:
    int32_t driveInfo(const std::string& root, int32_t& kind) {
        toolbox::testing::PascalString name(root);
        kind = 0x5A5A;
        return callNamed("GetDriveInfo", {name.bytes, &kind});
    }
};

TEST_F(DriveInfo, AnswersWhatWindowsAnswers) {
    // A letter no prefix assigns: the Windows error, the bits cleared. (Wine
    // answers 3, path not found; GetDriveTypeA on it leaves 433 behind.)
    char unassigned[] = "Q:\\";
    for (char letter = 'Q'; letter <= 'Y' && GetDriveTypeA(unassigned) != DRIVE_NO_ROOT_DIR; ++letter)
        unassigned[0] = letter;
    const struct {
        std::string root;
        int32_t answer, kind;
    } cases[] = {
        {"C:\\", 0, 0},
        {"c:", 0, 0},
        {unassigned, ERROR_PATH_NOT_FOUND, 0},
        {"", ERROR_PATH_NOT_FOUND, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        int32_t kind;
        EXPECT_EQ(driveInfo(c.root, kind), c.answer);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(DriveInfo, LongRootNamesAreCutTo63Characters) {
    std::string root = "C:\\";
    while (root.size() < 63) root += ".\\";
    ASSERT_EQ(root.size(), 63u);  // still C:'s root, the way Windows reads it
    int32_t kind;
    EXPECT_EQ(driveInfo(root, kind), 0);
    EXPECT_EQ(driveInfo(root + "nowhere", kind), 0) << "the 70-character name is read as its first 63";
    EXPECT_NE(driveInfo(root.substr(0, 61) + "no\\", kind), 0) << "a name that is no root fails";
}

}  // namespace

}  // namespace lathe
