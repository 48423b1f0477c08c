// The host callback's records: every request is CallHost(selector, HostBlock),
// answered synchronously; host variables travel in value records.
#pragma once
#include "lathe/basics.h"

#pragma pack(push, 2)

// 452 bytes that the caller provides; the fields a selector does not use
// stay as the caller's storage held them. Every field starts at 0, so that a
// host that answers less than a selector's whole answer (only the result,
// say) leaves zeros there, never the caller's stack.
struct HostBlock {
    int16_t number = 0;  // number argument (26, 27)
    uint8_t reserved2[8] = {};
    uint8_t name[256] = {};  // Pascal string: variable or method name
    uint32_t handle = 0;     // Handle or address, in or out
    int16_t result = 0;      // result code from the host, 0 = done
    int32_t value272 = 0;    // arguments and answers; each selector gives them its meaning
    int32_t value276 = 0;
    int32_t value280 = 0;
    int32_t value284 = 0;
    uint8_t reserved288[20] = {};
    int16_t resourceFile = 0;  // answer of 159
    uint8_t reserved310[88] = {};
    uint8_t flag = 0;  // flag of -20
    uint8_t reserved399[53] = {};
};
static_assert(sizeof(HostBlock) == 452);
static_assert(offsetof(HostBlock, number) == 0);
static_assert(offsetof(HostBlock, reserved2) == 2);
static_assert(offsetof(HostBlock, name) == 10);
static_assert(offsetof(HostBlock, handle) == 266);
static_assert(offsetof(HostBlock, result) == 270);
static_assert(offsetof(HostBlock, value272) == 272);
static_assert(offsetof(HostBlock, value276) == 276);
static_assert(offsetof(HostBlock, value280) == 280);
static_assert(offsetof(HostBlock, value284) == 284);
static_assert(offsetof(HostBlock, reserved288) == 288);
static_assert(offsetof(HostBlock, resourceFile) == 308);
static_assert(offsetof(HostBlock, reserved310) == 310);
static_assert(offsetof(HostBlock, flag) == 398);
static_assert(offsetof(HostBlock, reserved399) == 399);

// A host variable's value, as selectors -20, -19 and -118 exchange it.
struct ValueRecord {
    uint8_t kind;  // kValueLongint, kValueString, ...
    uint8_t reserved1;
    int32_t longValue;  // kind 9; for kind 24 the low 16 bits hold the capacity
    uint8_t reserved6[2];
    uint8_t string[252];  // kind 24: Pascal string
};
static_assert(sizeof(ValueRecord) == 260);
static_assert(offsetof(ValueRecord, kind) == 0);
static_assert(offsetof(ValueRecord, reserved1) == 1);
static_assert(offsetof(ValueRecord, longValue) == 2);
static_assert(offsetof(ValueRecord, reserved6) == 6);
static_assert(offsetof(ValueRecord, string) == 8);

// The string form (kind 24) of a value record as the caller provides it: the
// capacity of 256 means a full Pascal string, which runs 4 bytes past the
// 260-byte record, so the caller's storage is this longer record.
struct StringValueRecord {
    uint8_t kind;  // kValueString
    uint8_t reserved1;
    uint16_t capacity;  // 256
    uint8_t reserved4[4];
    uint8_t string[256];  // Pascal string
};
static_assert(sizeof(StringValueRecord) == 264);
static_assert(offsetof(StringValueRecord, kind) == offsetof(ValueRecord, kind));
static_assert(offsetof(StringValueRecord, reserved1) == offsetof(ValueRecord, reserved1));
static_assert(offsetof(StringValueRecord, capacity) == offsetof(ValueRecord, longValue));
static_assert(offsetof(StringValueRecord, reserved4) == 4);
static_assert(offsetof(StringValueRecord, string) == offsetof(ValueRecord, string));

#pragma pack(pop)

// Kinds of a value record.
enum : uint8_t {
    kValueFirstOfTwo = 5,
    kValueLongint = 9,
    kValueString = 24,
};

// Host selectors the plug-in calls.
enum HostSelector : int32_t {
    kHostSetVariable = -20,
    kHostGetVariable = -19,
    kHostCallMethod = -118,
    kHostIdle = -122,
    kHostPrintingBegin = -104,
    kHostPrintingEnd = -105,
    kHostGetHandle = 26,
    kHostPutHandle = 27,
    kHostFlags = 56,
    kHostPauseProcess = 87,
    kHostResumeProcess = 88,
    kHostIdentifier = 91,
    kHostServerRequest = 102,
    kHostMethodReference = 117,
    kHostPrintRecord = 130,
    kHostOwnResourceFile = 159,
    kHostProgressHook = 168,
    kHostGetFlag = 256,
    kHostSetFlag = 257,
};

// The callback whose address the InitBlock carries.
using CallHostProc = void(__stdcall*)(int32_t selector, HostBlock* block);
