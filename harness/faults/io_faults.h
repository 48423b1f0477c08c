// Input/output failures for tests, beside the memory manager's allocation
// failures: the N-th open, write, seek, flush or close of a file that the
// plug-in makes while it runs, directly or through the Toolbox, fails as on a
// full disk or a broken device. The host patches the Windows imports of the
// plug-in and of toolbox.dll when it loads the plug-in; a shipped plug-in runs
// in a real host and is never patched.
#pragma once
#include <windows.h>

#include <cstdint>

namespace harness::io_faults {

// Points the plug-in's and toolbox.dll's imports of CreateFileA, CreateFileW,
// WriteFile, SetEndOfFile, SetFilePointer, SetFilePointerEx, FlushFileBuffers
// and CloseHandle at the counting versions. Safe to call again, also for a
// module loaded anew.
void install(HMODULE plugin);

// What a failing call leaves as Windows' last error: the code a full disk or
// a broken device gives (below), or none at all (0), as some drivers and
// network redirectors fail a call.
enum class LastError { Set, None };

// Makes the n-th counted call from now fail (1 = the next one); 0 only
// counts. Only calls made while the plug-in runs (not the host services it
// calls back) are counted; a close is counted only for a file, pipe or device.
//   open: INVALID_HANDLE_VALUE, ERROR_GEN_FAILURE, nothing opened or created
//   write, end of file: FALSE, ERROR_DISK_FULL, nothing written
//   seek: FALSE (or INVALID_SET_FILE_POINTER), ERROR_SEEK, the pointer unmoved
//   flush: FALSE, ERROR_DISK_FULL
//   close: the handle is closed all the same, then FALSE, ERROR_DISK_FULL
// With LastError::None each fails the same way with the last error set to 0.
void failAt(uint32_t n, LastError error = LastError::Set);
// Calls counted since the last failAt.
uint32_t count();
// Whether the chosen call has failed since the last failAt.
bool failed();

}  // namespace harness::io_faults
