// The records the host exchanges with a plug-in, as the host lays them out:
// the start-up record, the callback block and the value record.
#pragma once
#include <cstddef>
#include <cstdint>

namespace harness {

#pragma pack(push, 2)

struct InitBlock {
    uint32_t hostVersion;
    uint8_t reserved4[8];
    uint32_t callHost;
    uint32_t pluginAnswer;
    uint8_t reserved20[44];
};
static_assert(offsetof(InitBlock, callHost) == 12);
static_assert(offsetof(InitBlock, pluginAnswer) == 16);

struct HostBlock {
    int16_t number;
    uint8_t reserved2[8];
    uint8_t name[256];
    uint32_t handle;
    int16_t result;
    int32_t value272;
    int32_t value276;
    int32_t value280;
    int32_t value284;
    uint8_t reserved288[20];
    int16_t resourceFile;
    uint8_t reserved310[88];
    uint8_t flag;
    uint8_t reserved399[53];
};
static_assert(sizeof(HostBlock) == 452);
static_assert(offsetof(HostBlock, name) == 10);
static_assert(offsetof(HostBlock, handle) == 266);
static_assert(offsetof(HostBlock, result) == 270);
static_assert(offsetof(HostBlock, value272) == 272);
static_assert(offsetof(HostBlock, value284) == 284);
static_assert(offsetof(HostBlock, resourceFile) == 308);
static_assert(offsetof(HostBlock, flag) == 398);

struct ValueRecord {
    uint8_t kind;
    uint8_t reserved1;
    int32_t longValue;
    uint8_t reserved6[2];
    uint8_t string[252];
};
static_assert(sizeof(ValueRecord) == 260);
static_assert(offsetof(ValueRecord, longValue) == 2);
static_assert(offsetof(ValueRecord, string) == 8);

struct TextParam {
    int16_t length;
    char** text;
};
static_assert(offsetof(TextParam, text) == 2);

struct ArrayParam {
    uint8_t kind;
    uint8_t reserved1;
    int32_t count;
    char** data;
    int16_t current;
};
static_assert(offsetof(ArrayParam, count) == 2);
static_assert(offsetof(ArrayParam, data) == 6);
static_assert(offsetof(ArrayParam, current) == 10);

// The request a server host hands to its plug-in with event -205.
struct ServerRequest {
    uint32_t code;
    int16_t subCode;
    int32_t replySize;  // written by the plug-in: 0, or 4 with a reply block
};
static_assert(offsetof(ServerRequest, subCode) == 4);
static_assert(offsetof(ServerRequest, replySize) == 6);

#pragma pack(pop)

}  // namespace harness
