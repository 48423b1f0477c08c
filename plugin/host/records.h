// Argument records that the host hands to commands, defined once with their
// fixed offsets: CommandParams, TextParam, ArrayParam and the area event record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/toolbox.h"

// Entry n-1 is the address of the storage of the command's argument n.
using CommandParams = void* const*;

#pragma pack(push, 2)

// A text argument: the length field, then the Handle of the characters. The
// text's length is the Handle's size; the field is informative only.
struct TextParam {
    int16_t length;
    Handle text;
};
static_assert(offsetof(TextParam, length) == 0);
static_assert(offsetof(TextParam, text) == 2);

// A 4D array argument.
struct ArrayParam {
    uint8_t kind;           // 14 real, 15 integer, 16 longint, 18 text, 21 string
    uint8_t reserved1;
    int32_t count;          // number of elements n; element 0 exists besides them
    Handle data;            // element data
    int16_t current;        // the array's current element number
};
static_assert(offsetof(ArrayParam, kind) == 0);
static_assert(offsetof(ArrayParam, count) == 2);
static_assert(offsetof(ArrayParam, data) == 6);
static_assert(offsetof(ArrayParam, current) == 10);

enum ArrayKind : uint8_t {
    kRealArray = 14,
    kIntegerArray = 15,
    kLongintArray = 16,
    kTextArray = 18,
    kStringArray = 21,
};

// The event record that the host passes to a plug-in area. Area procedures
// store kUnhandledAreaEvent in the message of every event they do not handle.
struct AreaEvent {
    int16_t what;
    int32_t message;
    int32_t when;
    int32_t where;          // vertical in the low 16 bits, horizontal in the high 16
};
static_assert(offsetof(AreaEvent, what) == 0);
static_assert(offsetof(AreaEvent, message) == 2);
static_assert(offsetof(AreaEvent, when) == 6);
static_assert(offsetof(AreaEvent, where) == 10);
constexpr int32_t kUnhandledAreaEvent = 112;

#pragma pack(pop)

// A Pascal string: a length byte, then up to 255 characters.
using PascalString = uint8_t[256];

// A four-character code as a 32-bit integer whose big-endian reading is the text.
constexpr uint32_t fourCC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
