// Process-wide variables of the library.
#include "entry/globals.h"

namespace {
Handle current = nullptr;
void* module = nullptr;
}  // namespace

Handle currentGlobalsHandle() { return current; }
void setCurrentGlobals(Handle h) { current = h; }
void* moduleHandle() { return module; }
void setModuleHandle(void* m) { module = m; }
