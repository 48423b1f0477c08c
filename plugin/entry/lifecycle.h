// Start-up, shut-down and the host events that move the user count and
// dispose of reply blocks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/call_host.h"

// The host's start-up record, passed in place of CommandParams.
struct InitBlock {
    uint32_t hostVersion;      // bits 8-15: major version; low 16 bits e.g. 0x0650
    uint8_t reserved4[8];
    uint32_t callHost;         // address of the host callback
    uint32_t pluginAnswer;     // written by the plug-in for hosts of version 6 or later
};
static_assert(offsetof(InitBlock, hostVersion) == 0);
static_assert(offsetof(InitBlock, callHost) == 12);
static_assert(offsetof(InitBlock, pluginAnswer) == 16);

constexpr uint32_t kV6PluginAnswer = 0xF00F0606;
constexpr int32_t kStartUpAnswer = 1022;
constexpr int32_t kNoGlobalsAnswer = -9940;

// Runs the start-up sequence on freshly allocated globals; answers 1022.
int32_t StartUp(InitBlock& init);
// Ends the subsystems, disposes of the globals and clears the data handle variable.
void ShutDown(uint32_t* dataHandle);
int32_t UserArrived();
int32_t UserLeft();
int32_t DisposeReplyBlock(int32_t* slot);
