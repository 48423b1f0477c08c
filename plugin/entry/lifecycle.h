// Start-up, shut-down and the host events that move the user count and
// dispose of reply blocks.
#pragma once
#include <cstdint>

#include "host/call_host.h"
#include "lathe/init_block.h"

namespace lathe {

// Runs the start-up sequence on freshly allocated globals; answers
// kStartUpAnswer.
int32_t StartUp(InitBlock& init);
// Ends the subsystems, disposes of the globals and clears the data handle variable.
void ShutDown(uint32_t* dataHandle);
int32_t UserArrived();
int32_t UserLeft();
int32_t DisposeReplyBlock(int32_t* slot);

}  // namespace lathe
