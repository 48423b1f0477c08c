// The two process-wide buffers of the operating-system services. Commands
// build command lines, converted texts, captured output and log lines in them
// instead of allocating per call. They are unguarded: the host makes one call
// at a time, and a command that hands control to the host (a process wait)
// has finished with both buffers before it waits and fills them anew after.
#pragma once
#include <cstdint>

namespace lathe {

// Where runProcess builds its command line; RunCommand converts captured
// output through it once the process has been started.
constexpr int32_t kCommandLineBufferSize = 32000;
char* commandLineBuffer();

// Converted command and input texts, captured bytes, log lines and the log's
// path are built here.
constexpr int32_t kWorkBufferSize = 96032;
char* workBuffer();

}  // namespace lathe
