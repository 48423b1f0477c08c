// Process-wide variables of the library.
#include "globals/globals.h"

namespace lathe {

Handle currentGlobalsVariable = nullptr;

namespace {
void* module = nullptr;
}  // namespace

void* moduleHandle() { return module; }
void setModuleHandle(void* m) { module = m; }

}  // namespace lathe
