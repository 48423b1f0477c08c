// Which resource file a command works in, and making it current for the
// command's duration only.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// The file a command's 32-bit argument names: the argument itself when it is
// nonzero and fits in 16 bits, otherwise the plug-in's default file
// (resFileInUse, -1 when there is none).
int16_t chooseResourceFile(int32_t argument);

// Makes `file` current and the previously current file current again at the
// end of the scope; file -1 leaves the current file as it is. A file that is
// not open is not made current, and error() says so: the command must then
// not work in whatever file happens to be current.
class CurrentResourceFile {
public:
    explicit CurrentResourceFile(int16_t file);
    ~CurrentResourceFile();
    CurrentResourceFile(const CurrentResourceFile&) = delete;
    CurrentResourceFile& operator=(const CurrentResourceFile&) = delete;
    OSErr error() const { return error_; }

private:
    int16_t previous_ = -1;
    bool switched_ = false;
    OSErr error_ = 0;
};

}  // namespace lathe
