// The memory family: relocatable blocks reached through Handles, and
// non-relocatable blocks. Host and plug-in share this one manager, so a Handle
// allocated by either side may be resized or disposed of by the other.
#pragma once
#include "toolbox/api.h"

// Handle state flags, as get/set state report them.
enum : int8_t {
    kHandleLocked = (int8_t)0x80,
    kHandlePurgeable = 0x40,
    kHandleResource = 0x20,
};

TB_API Handle TbNewHandle(int32_t size);
TB_API Handle TbNewHandleClear(int32_t size);
TB_API Handle TbNewEmptyHandle(void);
TB_API void TbSetHandleSize(Handle h, int32_t size);
TB_API int32_t TbGetHandleSize(Handle h);
TB_API void TbDisposeHandle(Handle h);
TB_API void TbLockHandle(Handle h);
TB_API void TbUnlockHandle(Handle h);
TB_API int8_t TbGetHandleState(Handle h);
TB_API void TbSetHandleState(Handle h, int8_t state);
TB_API void TbMarkPurgeable(Handle h);
TB_API void TbMarkNotPurgeable(Handle h);
TB_API void TbMarkResource(Handle h, int on);  // set by the resource family
TB_API void TbEmptyHandle(Handle h);           // frees the block, keeps the master pointer
TB_API void TbReallocateHandle(Handle h, int32_t size);
TB_API OSErr TbCopyHandle(Handle source, Handle* copy);  // a new Handle with the same bytes
TB_API OSErr TbPtrToHandle(const void* source, Handle* copy, int32_t size);
TB_API OSErr TbMemError(void);

// Whether a 32-bit value is a live Handle of this manager (its master pointer
// may be null). Never reads memory the manager does not own, so any value is safe.
TB_API int TbIsLiveHandle(uint32_t value);
// Whether a 32-bit value is the address of a live non-relocatable block.
TB_API int TbIsLivePtr(uint32_t value);

TB_API Ptr TbNewPtr(int32_t size);
TB_API Ptr TbNewPtrClear(int32_t size);
TB_API void TbDisposePtr(Ptr p);
TB_API int32_t TbGetPtrSize(Ptr p);

TB_API void TbCopyBytes(const void* source, void* dest, int32_t count);  // overlapping ranges allowed
