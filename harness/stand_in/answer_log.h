// The answers that commands give in a test run, noted by command number so
// that the command reference's check can tell which documented answers the
// plug-in really gives. Noting is on only when LATHE_ANSWER_LOG names a
// folder; each process then writes its answers there when it ends.
#pragma once
#include <cstdint>

namespace harness {

// A command's answer as the host found it in the result slot.
void noteAnswer(int32_t selector, int32_t answer);

}  // namespace harness
