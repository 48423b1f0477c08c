// Operating-system services: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"
#include "system/log_file.h"

namespace lathe {

// 80: starts the command text through the interpreter and returns at once.
int32_t LaunchCommand(const TextParam* command);
// 81: 0 and the drive kind bits when the volume at the root name is ready,
// else the Windows error code.
int32_t GetDriveInfo(const uint8_t* rootName, int32_t* kind);
// 82: the path of the library file of `module` (the plug-in's own) as a
// Pascal string at `result`, converted through the reading map; cached.
void GetPluginPath(uint8_t* result, void* module);
// 83: a new UUID's text as a Pascal string at `result`, empty on failure;
// `random` chooses a random UUID over a sequential one.
void NewUUID(uint8_t* result, int32_t random);
// 88: runs the command text, optionally fed the input text and with its
// output and errors captured; answers the exit code, 0 when not waited for,
// or an error code.
int32_t RunCommand(TextParam* command, int32_t services, TextParam* input, TextParam* output, TextParam* errors,
                   int32_t noWait);

}  // namespace lathe
