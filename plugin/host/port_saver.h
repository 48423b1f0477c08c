// Drawing in another port, or an off-screen world, for a scope.
#pragma once
#include "host/toolbox.h"

namespace lathe {

// Keeps the current port and makes it current again at the end of the scope,
// so a routine that draws elsewhere leaves the port as it found it. Given a
// port, makes that one current meanwhile.
class PortSaver {
public:
    PortSaver() { TbGetPort(&saved_); }
    explicit PortSaver(GrafPtr port) : PortSaver() { TbSetPort(port); }
    ~PortSaver() { TbSetPort(saved_); }
    PortSaver(const PortSaver&) = delete;
    PortSaver& operator=(const PortSaver&) = delete;

    GrafPtr saved() const { return saved_; }

private:
    GrafPtr saved_;
};

// The same for drawing into an off-screen world: makes `world` the current
// port and device for the scope, then the former ones again.
class GWorldSaver {
public:
    explicit GWorldSaver(GWorldPtr world) {
        TbGetGWorld(&port_, &device_);
        TbSetGWorld(world, nullptr);
    }
    ~GWorldSaver() { TbSetGWorld(port_, device_); }
    GWorldSaver(const GWorldSaver&) = delete;
    GWorldSaver& operator=(const GWorldSaver&) = delete;

private:
    GrafPtr port_;
    GDHandle device_;
};

}  // namespace lathe
