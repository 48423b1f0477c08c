// The picture area's procedure (command 57) and its picture (command 58):
// creation and disposal, rendering at an idle event, a step at each update
// event, and clicks that start and stop the scrolling.
#include "picture_area/picture_area.h"

#include <cassert>
#include <cstring>

#include "host/handle_lock.h"
#include "host/live_object.h"
#include "host/memory_failure.h"
#include "host/port_saver.h"
#include "lathe/result_codes.h"
#include "picture_area/commands.h"
#include "picture_area/picture_steps.h"

namespace lathe {

namespace {

PictureArea& areaOf(Handle h) { return *reinterpret_cast<PictureArea*>(*h); }

// The rectangle the host passes in params[1]; empty when it passes none.
Rect rectArgument(const void* p) {
    Rect r{};
    if (p) std::memcpy(&r, p, sizeof r);
    return r;
}

bool isEmpty(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

bool dueNow(uint32_t dueTime) {
    // A difference, so that the comparison holds across the tick count's wrap.
    return dueTime == 0 || static_cast<int32_t>(TbTickCount() - dueTime) >= 0;
}

// Invalidates a rectangle of `port`, making it current for the call.
void invalidateIn(GrafPtr port, const Rect& r) {
    PortSaver in(port);
    TbInvalRect(&r);
}

void releaseRendering(PictureArea& a) {
    if (a.state != kPictureNotRendered && a.world) {
        TbUnlockPixels(TbGetGWorldPixMap(a.world));
        TbDisposeGWorld(a.world);
    }
    a.world = nullptr;
    if (a.picture) TbDisposeHandle(a.picture);
    a.picture = nullptr;
    a.state = kPictureNotRendered;
}

// Draws the waiting picture into an off-screen world of its frame's size. A
// world that cannot be made, or memory that runs out while drawing, leaves the
// picture waiting for the next idle event.
void render(PictureArea& a) {
    a.step = 0;
    a.world = nullptr;
    Rect frame{};
    TbGetPictureFrame(a.picture, &frame);
    int32_t height = int32_t(frame.bottom) - frame.top, width = int32_t(frame.right) - frame.left;
    if (height <= 0 || width <= 0 || height > 32767 || width > 32767) return;  // no world can hold it
    frame = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};

    GWorldPtr world;
    if (TbNewGWorld(&world, 0, &frame, 0) != kNoErr) return;
    PixMapHandle pixels = TbGetGWorldPixMap(world);
    TbLockPixels(pixels);
    OSErr drawn;
    {
        // The world's local coordinates are the frame's, whose origin is 0, 0.
        GWorldSaver in(world);
        TbForeColor(kBlackColor);
        TbBackColor(kWhiteColor);
        TbEraseRect(&frame);
        drawn = TbDrawPicture(a.picture, &frame);
    }
    if (drawn == kMemFullErr) {
        TbUnlockPixels(pixels);
        TbDisposeGWorld(world);
        return;
    }
    // A picture that cannot be read draws nothing: the area scrolls blank.
    a.world = world;
    a.frame = frame;
    a.state = kPictureStill;
    TbDisposeHandle(a.picture);
    a.picture = nullptr;
}

void drawStep(PictureArea& a) {
    PictureStep next = nextPictureStep(a.area, a.frame, a.step);
    if (!next.ended && !isEmpty(next.source) && !isEmpty(next.dest)) {
        GrafPtr port;
        TbGetPort(&port);
        TbForeColor(kBlackColor);
        TbBackColor(kWhiteColor);
        TbCopyBits(a.world, port, &next.source, &next.dest, kSrcOr, nullptr);
    }
    a.step = next.step;
    a.stepRect = next.stepRect;
    a.dueTime = TbTickCount() + (next.ended ? kPicturePassPause : 0);
}

int32_t createArea(uint32_t* variable, const Rect& area) {
    *variable = 0;  // a failed creation names no area, not even one of another form
    Handle h = TbNewHandleClear(sizeof(PictureArea));
    if (!h) return memoryFailure();
    // An area the list of lent objects has no room for is one there is no
    // memory for.
    if (!lendObject(h, kPictureAreaKind)) {
        TbDisposeHandle(h);
        return kOutOfMemory;
    }
    *variable = handleValue(h);
    PictureArea& a = areaOf(h);
    a.signature = kPictureAreaSignature;
    a.area = area;
    return 0;
}

void disposeArea(uint32_t* variable, Handle h) {
    {
        HandleLock lock(h);
        PictureArea& a = areaOf(h);
        assert(a.signature == kPictureAreaSignature && "only a live area is disposed of");
        releaseRendering(a);
        a.signature = kPictureAreaDeadMarker;
    }
    takeBackObject(h);
    TbDisposeHandle(h);
    *variable = 0;
}

void idle(PictureArea& a) {
    GrafPtr port;
    TbGetPort(&port);
    if (a.state == kPictureNotRendered && a.picture) render(a);
    if (a.state == kPictureScrolling && dueNow(a.dueTime)) invalidateIn(port, a.stepRect);
}

void mouseDown(PictureArea& a, const Rect& area) {
    GrafPtr port;
    TbGetPort(&port);
    a.area = area;
    if (a.state == kPictureStill) {
        a.state = kPictureScrolling;
        a.dueTime = 0;
        a.step = 0;
        a.stepRect = area;
        a.stepRect.top = static_cast<int16_t>(area.bottom - 1);  // the area's bottom line
        invalidateIn(port, a.stepRect);
    } else if (a.state == kPictureScrolling) {
        a.state = kPictureStill;
        invalidateIn(port, a.stepRect);
    }
}

// params[0] the event record, params[1] the area's rectangle, params[3] the
// address of the area's variable.
int32_t pictureAreaProc(CommandParams params) {
    auto* event = static_cast<AreaEvent*>(params[0]);
    auto* variable = static_cast<uint32_t*>(params[3]);
    if (!event || !variable) return 0;
    Rect area = rectArgument(params[1]);
    if (event->what == kAreaCreated) return createArea(variable, area);

    Handle h = liveObject(*variable, kPictureAreaKind);
    if (!h) return 0;
    if (event->what == kAreaDisposed) {
        disposeArea(variable, h);
        return 0;
    }
    // Drawing, regions and worlds allocate: the area stays where it is meanwhile.
    HandleLock lock(h);
    PictureArea& a = areaOf(h);
    switch (event->what) {
        case kNullEvent: idle(a); break;
        case kMouseDown: mouseDown(a, area); break;
        case kUpdateEvent:
            a.area = area;
            if (a.state == kPictureScrolling) drawStep(a);
            break;
        default: event->message = kUnhandledAreaEvent; break;
    }
    return 0;
}

// The picture's private copy in *copy (null for no picture or an empty one);
// answers 0 or the Toolbox's code. A purged picture resource is loaded again;
// a purged Handle that is no resource has lost its data for good (-109),
// while a load that ran out of memory answers the memory error, so that the
// method knows a later try may work.
int32_t copyPicture(uint32_t value, Handle* copy) {
    *copy = nullptr;
    if (value == 0) return 0;
    if ((value & 1) || !callerHandle(value)) return kMissingHandle;
    Handle picture = asHandle(value);
    if (!*picture) {
        TbLoadResource(picture);
        if (!*picture) {
            OSErr err = TbResError();
            return err == kNoErr || err == kResourceNotFound ? kMissingHandle : err;
        }
    }
    if (TbGetHandleSize(picture) == 0) return 0;
    // Locked, a purgeable picture cannot be purged by the copy's allocation.
    HandleLock source(picture);
    if (TbCopyHandle(picture, copy) != kNoErr || !*copy) {
        *copy = nullptr;
        return memoryFailure();
    }
    TbMarkNotPurgeable(*copy);
    return 0;
}

// params[0] the address of the area's variable, params[1] a picture
// variable, params[2] the 16-bit flag.
int32_t pictureAreaSetPicture(CommandParams params) {
    auto* variable = static_cast<uint32_t*>(params[0]);
    Handle h = variable ? liveObject(*variable, kPictureAreaKind) : nullptr;
    if (!h) return kBadParameter;
    uint32_t picture = 0;
    if (params[1]) std::memcpy(&picture, params[1], sizeof picture);
    int16_t flag = 0;
    if (params[2]) std::memcpy(&flag, params[2], sizeof flag);

    HandleLock lock(h);
    PictureArea& a = areaOf(h);
    releaseRendering(a);
    a.flag = flag != 0 ? 1 : 0;
    return copyPicture(picture, &a.picture);
}

}  // namespace

int32_t PictureAreaCommand(int32_t operation, CommandParams params) {
    switch (operation) {
        case kPictureAreaProc: return pictureAreaProc(params);
        case kPictureAreaSetPicture: return pictureAreaSetPicture(params);
        default: return 0;
    }
}

}  // namespace lathe
