// The plug-in's one exported entry point, as the host calls it (exported also
// as _DaziDIzod@16): the selector (a command's number or a HostEvent), the
// parameter block (CommandParams, the InitBlock or a ServerRequest), the data
// handle variable and the result slot.
#pragma once
#include "lathe/basics.h"
#include "lathe/host_event.h"

extern "C" void __stdcall DaziDIzod(int32_t selector, void* block, uint32_t* dataHandle, int32_t* result);
using EntryPointProc = decltype(&DaziDIzod);
