// The argument records that the host hands to commands: the array of
// argument addresses, text and array arguments and the elements of a text
// array.
#pragma once
#include "lathe/basics.h"

// Entry n-1 is the address of the storage of the command's argument n.
using CommandParams = void* const*;

#pragma pack(push, 2)

// A text argument: the length field, then the Handle of the characters. The
// text's length is the Handle's size; the field is informative only.
struct TextParam {
    int16_t length;
    Handle text;
};
static_assert(sizeof(TextParam) == 6);
static_assert(offsetof(TextParam, length) == 0);
static_assert(offsetof(TextParam, text) == 2);

// A 4D array argument.
struct ArrayParam {
    uint8_t kind;  // kRealArray, kIntegerArray, ...
    uint8_t reserved1;
    int32_t count;    // number of elements n; element 0 exists besides them
    Handle data;      // element data
    int16_t current;  // the array's current element number
};
static_assert(sizeof(ArrayParam) == 12);
static_assert(offsetof(ArrayParam, kind) == 0);
static_assert(offsetof(ArrayParam, reserved1) == 1);
static_assert(offsetof(ArrayParam, count) == 2);
static_assert(offsetof(ArrayParam, data) == 6);
static_assert(offsetof(ArrayParam, current) == 10);

// The kind byte of an ArrayParam.
enum : uint8_t {
    kRealArray = 14,
    kIntegerArray = 15,
    kLongintArray = 16,
    kTextArray = 18,
    kStringArray = 21,
};

// Element j of a text array, at byte 6 * j of its data.
struct TextElement {
    int16_t length;
    uint32_t text;  // Handle of the characters, 0 for none
};
static_assert(sizeof(TextElement) == 6);
static_assert(offsetof(TextElement, length) == 0);
static_assert(offsetof(TextElement, text) == 2);

#pragma pack(pop)

// A string array's data starts with its 16-bit width w (a length byte and up
// to w - 1 characters); each element takes w bytes rounded up to even.
constexpr int32_t kStringArrayWidthSize = 2;
constexpr int32_t stringElementSize(int16_t width) { return (width + 1) & ~1; }
