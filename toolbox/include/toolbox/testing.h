// Controls for tests and the stand-in host only. The plug-in never imports
// these: they are not part of the Toolbox interface it programs against.
#pragma once
#include "toolbox/api.h"

// Makes the n-th allocation or resize from now fail with -108 (1 = the next
// one); 0 turns injection off. Answers how many remain before the failure.
TB_API void TbTestFailAllocation(int32_t n);
TB_API int32_t TbTestPendingFailure(void);
// Counts allocations and resizes since start, so a test can fail each in turn.
TB_API uint32_t TbTestAllocationCount(void);

// Scramble mode: every allocation and resize moves every unlocked relocatable
// block and poisons its old place.
TB_API void TbTestSetScramble(int on);
TB_API int TbTestScramble(void);

// Checks every block's guard bytes; answers the number of damaged blocks.
TB_API int32_t TbTestCheckHeap(void);
// Live blocks (Handles and non-relocatable blocks) and their total size.
TB_API int32_t TbTestLiveBlocks(void);
// Writes a line per live block allocated after the given allocation count
// into buffer (zero-terminated, cut to fit); answers how many there are.
TB_API int32_t TbTestDescribeBlocks(uint32_t since, char* buffer, int32_t capacity);

// The clock: manual mode freezes the tick count at a value that only
// TbTestAdvanceTicks moves; automatic mode follows the real clock.
TB_API void TbTestSetManualClock(int manual, uint32_t ticks);
TB_API void TbTestAdvanceTicks(uint32_t ticks);
TB_API void TbTestSetDoubleClickTicks(uint32_t ticks);

// File dialogs. The host answers them in place of a user: the answerer gets
// each request and writes the chosen item's full path into `path`.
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
