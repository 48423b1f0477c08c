// The library notification: keeps the module handle, answers success for
// load, unload, thread start and thread end alike.
#include <windows.h>

#include "globals/globals.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    lathe::setModuleHandle(instance);
    return TRUE;
}
