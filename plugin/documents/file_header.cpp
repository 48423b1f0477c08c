// Command 65: a 32-bit value over the first four bytes of an existing file,
// most significant byte first; the rest of the file and its length stay
// (a file shorter than four bytes grows to four).
#include "documents/commands.h"
#include "host/toolbox.h"
#include "lathe/result_codes.h"

namespace lathe {

int32_t WriteFileHeaderLong(const uint8_t* path, int32_t value) {
    if (!path) return kBadParameter;
    FileSpec location;
    OSErr err = TbMakeFileSpec(0, 0, path, &location);
    if (err) return err;
    int16_t ref = 0;
    if ((err = TbOpenDataFork(&location, kReadWritePermission, &ref))) return err;
    uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    int32_t count = 4;
    err = TbWriteFile(ref, &count, bytes);
    if (err == kNoErr && count < 4) err = kDiskFull;
    OSErr closed = TbCloseFile(ref);
    return err == kNoErr ? closed : err;
}

}  // namespace lathe
