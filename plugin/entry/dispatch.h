// The command table: for each selector, how its arguments are read, which
// handler runs and how the answer is stored in the result slot.
#pragma once
#include <array>
#include <cstdint>

#include "host/records.h"

namespace lathe {

// One call of the entry point, as the rows of the table read it.
struct Call {
    int32_t selector;
    void* block;           // CommandParams, InitBlock or ServerRequest address
    uint32_t* dataHandle;  // the host's data handle variable
    int32_t* result;       // the result slot

    CommandParams params() const { return static_cast<CommandParams>(block); }
    void* address(int n) const { return params()[n - 1]; }  // argument n's address
    int32_t longint(int n) const { return *static_cast<const int32_t*>(address(n)); }
    int16_t integer(int n) const { return *static_cast<const int16_t*>(address(n)); }
    uint32_t unsignedLong(int n) const { return static_cast<uint32_t>(longint(n)); }
    uint32_t* longintVariable(int n) const { return static_cast<uint32_t*>(address(n)); }
    const uint8_t* pascalString(int n) const { return static_cast<const uint8_t*>(address(n)); }
    // R*: for real and string answers the slot holds the host's storage address.
    void* resultTarget() const {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(*result)));
    }
};

// What the dispatcher stores of the handler's answer.
enum class Store : uint8_t {
    None,       // the slot is not written
    Long,       // the whole 32-bit answer
    Short,      // the low 16 bits, sign-extended
    Byte,       // the low 8 bits, zero-extended
    ByHandler,  // the handler fills the slot or R* itself
};

struct Entry {
    int16_t selector;
    Store store;
    int32_t (*run)(const Call&);  // null: the selector does nothing, unless `answered`
    bool answered = false;        // the dispatcher stores `answer` itself, with no handler
    int32_t answer = 0;
};

// The table's span as the host numbers its selectors: from the lowest host
// event to the last command. A selector outside it does nothing.
constexpr int32_t kLowestSelector = -220;
constexpr int32_t kHighestSelector = 90;
constexpr int32_t kTableSize = kHighestSelector - kLowestSelector + 1;
static_assert(kTableSize == 311);

// The table, indexed by selector + 220 (dispatch_table.cpp).
extern const std::array<Entry, kTableSize> kCommandTable;

// The entry for a selector of -220 ... 90; its `run` is null for selectors
// that do nothing. Inline: the entry point looks it up on every call.
inline const Entry& entryFor(int32_t selector) {
    return kCommandTable[static_cast<uint32_t>(selector - kLowestSelector)];
}

}  // namespace lathe
