// A 4D array argument as the host keeps one: the ArrayParam record and its
// element data, which the argument owns. Element 0 exists besides the
// `count` elements; a string array's data starts with its width, and a text
// array's elements are TextElements whose Handles the argument owns too.
// Whatever data the record holds when the argument dies (its own, or what a
// command put there) is disposed of where it is still live.
#pragma once
#include <string>
#include <vector>

#include "lathe/command_params.h"

namespace harness::testing {

struct ArrayArgument : ArrayParam {
    // An empty array of `kind` (kIntegerArray, kTextArray, ...); `width` is a
    // string array's.
    explicit ArrayArgument(uint8_t arrayKind, int16_t width = 0);
    // A text or string array of these elements.
    ArrayArgument(uint8_t arrayKind, int16_t width, const std::vector<std::string>& elements);
    ~ArrayArgument() { release(); }
    ArrayArgument(const ArrayArgument&) = delete;
    ArrayArgument& operator=(const ArrayArgument&) = delete;

    // Appends an element: texts to text and string arrays, numbers to
    // integer and longint arrays.
    void push(const std::string& s);
    void push(int32_t n);
    // Sets element j (1 ... count) of a text or string array; a string
    // array's element keeps what fits its width.
    void set(int32_t j, const std::string& s);

    // The data's layout; a string array's width is read from its data, which
    // must hold it. No Toolbox call: benchmarks fill elements in timed loops.
    int32_t headerSize() const;
    int32_t elementSize() const;
    char* element(int32_t j) { return *data + headerSize() + elementSize() * j; }
    int32_t dataSize() const;

    // Element j of an integer or longint array.
    int32_t number(int32_t j) const;
    // Element j of a text or string array; a text element whose length field
    // disagrees with its Handle reads "<length differs>".
    std::string text(int32_t j) const;
    // Elements 1 ... count of a text or string array.
    std::vector<std::string> texts() const;

private:
    static int32_t sizeOfElement(uint8_t arrayKind, int16_t width);
    const char* element(int32_t j) const { return *data + headerSize() + elementSize() * j; }
    void grow();
    void release();
};
// Commands receive the record's address: the argument adds nothing to it.
static_assert(sizeof(ArrayArgument) == sizeof(ArrayParam));

}  // namespace harness::testing
