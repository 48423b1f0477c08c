// Storage of the shared buffers: static data of the library.
#include "system/work_buffers.h"

namespace lathe {

namespace {
char commandLine[kCommandLineBufferSize];
char work[kWorkBufferSize];
}  // namespace

char* commandLineBuffer() { return commandLine; }
char* workBuffer() { return work; }

}  // namespace lathe
