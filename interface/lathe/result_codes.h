// The result codes that commands answer and 4D methods compare with. 0 is
// success; negative codes follow the Toolbox's numbering where one exists,
// so a code the Toolbox gave passes through unchanged; the plug-in's own
// codes are those without a Toolbox counterpart.
#pragma once
#include <cstdint>

constexpr int32_t kResultDone = 0;

// The Toolbox's numbering.
constexpr int32_t kDiskFull = -34;
constexpr int32_t kIOError = -36;  // a read or write failed
constexpr int32_t kBadName = -37;
constexpr int32_t kFileNotOpen = -38;   // also: a transfer file that was never created
constexpr int32_t kEndOfFile = -39;     // 4D methods compare with -39 to find the end of a file
constexpr int32_t kTooManyFiles = -42;  // every document descriptor is taken
constexpr int32_t kFileNotFound = -43;
constexpr int32_t kBadParameter = -50;    // a bad argument, or a call in the wrong state
constexpr int32_t kNoResourceFile = -51;  // no resource file to work in
constexpr int32_t kOutOfMemory = -108;    // also what a failed allocation answers when the memory manager gives no code
constexpr int32_t kMissingHandle = -109;
constexpr int32_t kFolderNotFound = -120;
constexpr int32_t kUserCancelled = -128;
constexpr int32_t kResourceNotFound = -192;

// The plug-in's own.
constexpr int32_t kFailed = -1;           // a step failed without a code of its own
constexpr int32_t kNoPrintData = -2;      // the Windows print data or its device-mode block is missing or unusable
constexpr int32_t kOtherDeviceMode = -3;  // print settings saved for a device-mode block of another size
constexpr int32_t kRefused = -4;          // a command or option the plug-in refuses
constexpr int32_t kNoGlobals = -9940;     // the globals could not be allocated at start-up
constexpr int32_t kArrayKindNotSupported = -9966;
constexpr int32_t kPrintRecordChanged = 1;    // done; validation had to change the print record for the printer
constexpr int32_t kVersionAnswer = 100001;    // what the version commands answer
constexpr int32_t kDoneButCut = 100002;       // done, but something was cut to fit
constexpr int32_t kDialogCancelled = 100003;  // the user cancelled the file dialog
