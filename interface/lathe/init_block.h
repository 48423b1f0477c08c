// The host's start-up record, passed in place of CommandParams with the
// start-up selectors, and the answers a plug-in gives at start-up.
#pragma once
#include "lathe/basics.h"

#pragma pack(push, 2)

// The part of the record the plug-in reads and writes; the host's record
// may run longer.
struct InitBlock {
    uint32_t hostVersion;  // bits 8-15: major version; low 16 bits e.g. 0x0650
    uint8_t reserved4[8];
    uint32_t callHost;      // address of the host callback (CallHostProc)
    uint32_t pluginAnswer;  // written by the plug-in for hosts of version 6 or later
};
static_assert(sizeof(InitBlock) == 20);
static_assert(offsetof(InitBlock, hostVersion) == 0);
static_assert(offsetof(InitBlock, reserved4) == 4);
static_assert(offsetof(InitBlock, callHost) == 12);
static_assert(offsetof(InitBlock, pluginAnswer) == 16);

#pragma pack(pop)

constexpr uint32_t kV6PluginAnswer = 0xF00F0606;  // the InitBlock's pluginAnswer for hosts of version 6 or later
constexpr int32_t kStartUpAnswer = 1022;          // the result slot after a start-up
