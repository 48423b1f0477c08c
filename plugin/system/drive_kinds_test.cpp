// GetDriveInfo on drives of each kind, in the prefix drive_kinds_test.sh
// makes: D: a CD-ROM drive, E: a floppy drive, N: a network drive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support/pascal_string.h"
#include "testing/plugin_fixture.h"

namespace lathe {

namespace {

class DriveKinds : public harness::PluginTest {};

TEST_F(DriveKinds, EachKindGivesItsBits) {
    const struct {
        const char* root;
        UINT windowsType;
        int32_t bits;
    } cases[] = {
        {"C:\\", DRIVE_FIXED, 0},
        {"D:\\", DRIVE_CDROM, 1 | 2},
        {"E:\\", DRIVE_REMOVABLE, 2},
        {"N:\\", DRIVE_REMOTE, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        ASSERT_EQ(GetDriveTypeA(c.root), c.windowsType) << "the prefix's drive set-up";
        toolbox::testing::PascalString name(c.root);
        int32_t kind = -1;
        EXPECT_EQ(callNamed("GetDriveInfo", {name.bytes, &kind}), 0) << "the volume is ready";
        EXPECT_EQ(kind, c.bits);
    }
}

}  // namespace

}  // namespace lathe
