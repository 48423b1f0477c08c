// The progress subsystem's entry. The progress area, its patterns and the host
// hook are not part of this build yet: start-up and shut-down have nothing to
// prepare or release, and commands 33-43 leave their result slot alone.
#include "progress/progress_command.h"

int32_t ProgressCommand(int32_t operation, CommandParams params, uint32_t* dataHandle, int32_t* result) {
    return 0;
}
