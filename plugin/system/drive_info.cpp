// GetDriveInfo (81): whether a volume is present and ready, and its drive kind.
#include <windows.h>

#include <cstring>

#include "system/commands.h"
#include "lathe/result_codes.h"
#include "system/windows_error.h"

namespace lathe {

namespace {

// Longest root name passed to Windows; longer names are cut.
constexpr size_t kRootCapacity = 63;

enum DriveKindBit : int32_t {
    kCdRomBit = 1,
    kRemovableBit = 2,  // also set for CD-ROM drives
    kRemoteBit = 4,
};

int32_t driveKindBits(UINT type) {
    switch (type) {
        case DRIVE_CDROM: return kCdRomBit | kRemovableBit;
        case DRIVE_REMOVABLE: return kRemovableBit;
        case DRIVE_REMOTE: return kRemoteBit;
        default: return 0;
    }
}

}  // namespace

int32_t GetDriveInfo(const uint8_t* rootName, int32_t* kind) {
    if (!rootName || !kind) return kBadParameter;
    char root[kRootCapacity + 1];
    size_t n = rootName[0] > kRootCapacity ? kRootCapacity : rootName[0];
    std::memcpy(root, rootName + 1, n);
    root[n] = 0;
    *kind = 0;
    // Only the success matters: it proves the volume is there and ready.
    char volumeName[64], fileSystem[64];
    if (!GetVolumeInformationA(root, volumeName, sizeof volumeName, nullptr, nullptr, nullptr, fileSystem,
                               sizeof fileSystem))
        return lastWindowsError();
    *kind = driveKindBits(GetDriveTypeA(root));
    return 0;
}

}  // namespace lathe
