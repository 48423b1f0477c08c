// Input/output failures for tests, beside the memory manager's allocation
// failures: the N-th write, seek, flush or close of a file that the plug-in
// makes while it runs, directly or through the Toolbox, fails as on a full
// disk or a broken device. The host patches the Windows imports of the
// plug-in and of toolbox.dll when it loads the plug-in; a shipped plug-in runs
// in a real host and is never patched.
#pragma once
#include <windows.h>

#include <cstdint>

namespace harness::io_faults {

// Points the plug-in's and toolbox.dll's imports of WriteFile, SetEndOfFile,
// SetFilePointer, SetFilePointerEx, FlushFileBuffers and CloseHandle at the
// counting versions. Safe to call again, also for a module loaded anew.
void install(HMODULE plugin);

// Makes the n-th counted call from now fail (1 = the next one); 0 only
// counts. Only calls made while the plug-in runs (not the host services it
// calls back) are counted; a close is counted only for a file, pipe or device.
//   write, end of file: FALSE, ERROR_DISK_FULL, nothing written
//   seek: FALSE (or INVALID_SET_FILE_POINTER), ERROR_SEEK, the pointer unmoved
//   flush: FALSE, ERROR_DISK_FULL
//   close: the handle is closed all the same, then FALSE, ERROR_DISK_FULL
void failAt(uint32_t n);
// Calls counted since the last failAt.
uint32_t count();
// Whether the chosen call has failed since the last failAt.
bool failed();

}  // namespace harness::io_faults
