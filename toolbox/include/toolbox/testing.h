// Controls for tests and the stand-in host only. The plug-in never imports
// these: they are not part of the Toolbox interface it programs against.
#pragma once
#include "toolbox/api.h"
#include "toolbox/drawing.h"
#include "toolbox/printing.h"

// Makes the n-th allocation or resize from now fail with -108 (1 = the next
// one); 0 turns injection off. TbTestPendingFailure answers the failure still
// pending, counted from now as TbTestFailAllocation counts it (1: the next
// allocation fails; 0 when none is pending).
TB_API void TbTestFailAllocation(int32_t n);
TB_API int32_t TbTestPendingFailure(void);
// Counts allocations and resizes since start, so a test can fail each in turn.
TB_API uint32_t TbTestAllocationCount(void);

// The fail sweep, which fails each allocation point of a whole run in turn.
// The host marks the stretches where the plug-in runs (not the host services
// it calls back); TbTestSetPluginRunning answers the mark it replaces.
// Allocations and resizes made then are counted from TbTestSweepFailAllocation
// on, and the n-th of them fails once with -108 (0: only count). It is
// independent of TbTestFailAllocation, which a script's own lines use.
TB_API int TbTestSetPluginRunning(int running);
TB_API int TbTestPluginRunning(void);
TB_API void TbTestSweepFailAllocation(uint32_t n);
TB_API uint32_t TbTestSweepAllocations(void);

// Scramble mode: every allocation and resize moves every unlocked relocatable
// block and poisons its old place, and purges every unlocked purgeable one
// (its Handle stays, empty, as after TbEmptyHandle).
TB_API void TbTestSetScramble(int on);
TB_API int TbTestScramble(void);

// Handle reuse: on, the master pointer of the Handle disposed of last is the
// next one given out, as a memory manager that keeps its free master pointers
// in a list does; off (the default), the one free longest is, so that a stale
// Handle stays dead long.
TB_API void TbTestSetHandleReuse(int atOnce);

// Checks every block's guard bytes; answers the number of damaged blocks.
TB_API int32_t TbTestCheckHeap(void);
// The number of live blocks (Handles and non-relocatable blocks).
TB_API int32_t TbTestLiveBlocks(void);
// The most bytes that live blocks held at once (their sizes, as their
// owners asked for them) since the last TbTestResetPeakLiveBytes, which
// answers the bytes they hold now and makes that the peak: what an operation
// needs beyond what was live before it is the peak after it less that answer.
TB_API int32_t TbTestPeakLiveBytes(void);
TB_API int32_t TbTestResetPeakLiveBytes(void);
// Writes a line per live block allocated after the given allocation count
// into buffer (zero-terminated, cut to fit); answers how many there are.
TB_API int32_t TbTestDescribeBlocks(uint32_t since, char* buffer, int32_t capacity);
// Writes the serials (the allocation count that made each) of the live
// blocks allocated after the given allocation count into serials, up to
// capacity of them, in no particular order; answers how many there are.
TB_API int32_t TbTestLiveSerials(uint32_t since, uint32_t* serials, int32_t capacity);
// Every live Handle with its allocation number and its state flags, so that
// a test can tell what a call changed: writes up to `capacity` of them and
// answers how many there are.
struct TbHandleState {
    uint32_t handle;
    uint32_t serial;  // the allocation that made the block; a reused master pointer gets a new one
    int8_t state;     // as TbGetHandleState answers
};
static_assert(sizeof(struct TbHandleState) == 12, "TbHandleState size");
static_assert(offsetof(struct TbHandleState, handle) == 0, "handle");
static_assert(offsetof(struct TbHandleState, serial) == 4, "serial");
static_assert(offsetof(struct TbHandleState, state) == 8, "state");
TB_API int32_t TbTestHandleStates(struct TbHandleState* states, int32_t capacity);

// The clock: manual mode freezes the tick count at a value that only
// TbTestAdvanceTicks moves; automatic mode follows the real clock.
TB_API void TbTestSetManualClock(int manual, uint32_t ticks);
TB_API void TbTestAdvanceTicks(uint32_t ticks);
TB_API void TbTestSetDoubleClickTicks(uint32_t ticks);

// File dialogs. The host answers them in place of a user: the answerer gets
// each request and writes the chosen item's full path into `path`. Texts are
// host text, as in the rest of the file family.
enum : int32_t { kTbOpenDialog = 1, kTbSaveDialog = 2 };
struct TbDialogRequest {
    int32_t kind;             // kTbOpenDialog or kTbSaveDialog
    const char* prompt;       // save dialog; "" otherwise
    const char* defaultName;  // save dialog; "" otherwise
    const char* startFolder;  // full path of the folder the dialog starts in, "" for the default place
    int16_t typeCount;        // open dialog: -1 shows all files
    const FourCC* types;
    int16_t dialogID;
};
static_assert(sizeof(struct TbDialogRequest) == 28, "TbDialogRequest size");
static_assert(offsetof(struct TbDialogRequest, kind) == 0, "kind");
static_assert(offsetof(struct TbDialogRequest, prompt) == 4, "prompt");
static_assert(offsetof(struct TbDialogRequest, defaultName) == 8, "defaultName");
static_assert(offsetof(struct TbDialogRequest, startFolder) == 12, "startFolder");
static_assert(offsetof(struct TbDialogRequest, typeCount) == 16, "typeCount");
static_assert(offsetof(struct TbDialogRequest, types) == 20, "types");
static_assert(offsetof(struct TbDialogRequest, dialogID) == 24, "dialogID");
enum : int32_t {
    kTbDialogCancelled = 0,
    kTbDialogAnswered = 1,
    kTbDialogShow = 2,  // show the Windows dialog to the user
};
typedef int32_t (*TbDialogAnswerer)(const TbDialogRequest* request, char* path, int32_t capacity, void* context);
// Null: every dialog is shown to the user.
TB_API void TbTestSetDialogAnswerer(TbDialogAnswerer answerer, void* context);
// Makes the dialogs answer in the form of hosts older than 0x0650 (a working
// directory reference in place of the volume).
TB_API void TbTestSetWorkingDirectoryReplies(int on);

// The desktop: the screens in device-list order, which of them is the main
// one, and the height of the menu bar across its top. The default, and what
// TbTestResetScreens brings back, is one 1024 × 768 screen of depth 32 with a
// 20-pixel menu bar.
struct TbScreen {
    Rect bounds;  // global coordinates
    int16_t depth;
    uint8_t active;  // the device is in use
    uint8_t screen;  // the device is a screen
};
static_assert(sizeof(struct TbScreen) == 12, "TbScreen size");
static_assert(offsetof(struct TbScreen, bounds) == 0, "bounds");
static_assert(offsetof(struct TbScreen, depth) == 8, "depth");
static_assert(offsetof(struct TbScreen, active) == 10, "active");
static_assert(offsetof(struct TbScreen, screen) == 11, "screen");
TB_API void TbTestSetScreens(const struct TbScreen* screens, int16_t count, int16_t mainIndex, int16_t menuBarHeight);
TB_API void TbTestResetScreens(void);

// The mouse: whether a press that a control tracks is released inside the
// control (the default) or outside, and how many tracks there were.
TB_API void TbTestSetMouseRelease(int inside);
TB_API int32_t TbTestTrackCount(void);

// A window's frame as it was last drawn: its highlight and close box; answers
// how many times it was drawn (0 for a value that is not a window).
TB_API int32_t TbTestWindowFrame(GrafPtr window, uint8_t* hilited, uint8_t* closeBox);

// A port's pixels (0x00RRGGBB, row by row): its size, and a copy of up to
// `capacity` pixels; a value that is not a port gives 0 × 0.
TB_API void TbTestPortSize(GrafPtr port, int32_t* width, int32_t* height);
TB_API int32_t TbTestCopyPortPixels(GrafPtr port, uint32_t* pixels, int32_t capacity);
TB_API uint32_t TbTestPortPixel(GrafPtr port, int32_t x, int32_t y);  // pixel coordinates; 0xFFFFFFFF outside

// The text drawn in a port: every string drawn into it (or into a buffer
// over it), clipped or not, is noted with the pen's place at its start on
// the baseline, in the port's local coordinates (the last 2,000 a port).
// TbTestTakeDrawnText writes the notes, oldest first, as lines "h v text\n"
// (host text) into buffer, zero-terminated, and forgets them; answers the
// length the lines take. When they do not fit in capacity, nothing is
// written or forgotten, and a second call with room for the length and its
// terminator takes them.
TB_API int32_t TbTestTakeDrawnText(GrafPtr port, char* buffer, int32_t capacity);

// The stand-in printer: the sizes of the DEVMODE block that new print records
// get, its resolution in dots per inch (validation changes a record made for
// another resolution), and the error that opening the printing layer gives.
// The default is sizeof(DEVMODEA), no driver extra, 72 dpi, no error.
TB_API void TbTestSetPrinter(uint16_t devModeSize, uint16_t driverExtra, int16_t resolution, OSErr openError);
TB_API int32_t TbTestPrinterOpenCount(void);
// Damages a print record's Windows print data as a driver may leave it: no
// print dialog block, no device-mode block, or either block discarded, so
// that GlobalLock fails on it. The record keeps what is left until it is
// disposed of.
enum : int32_t {
    kTbNoPrintDialog = 1,
    kTbNoDevMode = 2,
    kTbPrintDialogUnlockable = 3,
    kTbDevModeUnlockable = 4,
};
TB_API void TbTestDamagePrintData(THPrint record, int32_t damage);

// Decodes and draws a picture's bytes where they lie, into the current port,
// as TbDrawPicture does with a picture Handle's copy; a test can so place the
// bytes right before memory that faults when touched.
TB_API OSErr TbTestDrawPictureBytes(const void* data, int32_t size, const Rect* dest);
