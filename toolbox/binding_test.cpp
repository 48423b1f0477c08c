// The stand-in library's exports against the binding table: each operation
// the plug-in imports sits at its ordinal and under no name, and the ordinal
// leads to the very function the headers declare.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolbox/clock.h"
#include "toolbox/controls.h"
#include "toolbox/drawing.h"
#include "toolbox/events.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/offscreen.h"
#include "toolbox/pictures.h"
#include "toolbox/printing.h"
#include "toolbox/regions.h"
#include "toolbox/resources.h"
#include "toolbox/screens.h"
#include "toolbox/testing.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"
#include "toolbox_binding.h"

namespace {

struct Operation {
    int ordinal;
    const char* name;
    const void* function;
};

const void* exported(HMODULE module, const char* name) {
    return reinterpret_cast<const void*>(GetProcAddress(module, name));
}

// The address of an imported function, as this program takes it, is the
// linker's import thunk (jmp through the import address table); the function
// is where that entry points.
const void* throughThunk(const void* address) {
    auto code = static_cast<const uint8_t*>(address);
    if (code[0] != 0xFF || code[1] != 0x25) return address;
    const void* const* entry;
    std::memcpy(&entry, code + 2, sizeof entry);
    return *entry;
}

std::vector<Operation> tableOperations() {
#define LATHE_BINDING_ROW(ordinal, name) {ordinal, #name, throughThunk(reinterpret_cast<const void*>(&name))},
    return {TOOLBOX_BINDING_OPERATIONS(LATHE_BINDING_ROW)};
#undef LATHE_BINDING_ROW
}

TEST(ToolboxBinding, EveryOperationAtItsOrdinalAndUnderNoName) {
    HMODULE toolbox = GetModuleHandleA(TOOLBOX_BINDING_LIBRARY);
    ASSERT_NE(toolbox, nullptr) << TOOLBOX_BINDING_LIBRARY " is not loaded";
    std::vector<Operation> operations = tableOperations();
    ASSERT_FALSE(operations.empty());
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(exported(toolbox, MAKEINTRESOURCEA(op.ordinal)), op.function)
            << "expected ordinal " << op.ordinal << " to be " << op.name;
        EXPECT_EQ(exported(toolbox, op.name), nullptr) << op.name << " is exported by name";
    }
}

// The test controls stay exported by name for the host and the tests, at
// ordinals of their own: no ordinal of the table reaches one of them.
TEST(ToolboxBinding, TestControlsByNameOnlyOutsideTheTable) {
    HMODULE toolbox = GetModuleHandleA(TOOLBOX_BINDING_LIBRARY);
    ASSERT_NE(toolbox, nullptr);
    const struct {
        const char* name;
        const void* function;
    } controls[] = {
        {"TbTestFailAllocation", throughThunk(reinterpret_cast<const void*>(&TbTestFailAllocation))},
        {"TbTestSetScramble", throughThunk(reinterpret_cast<const void*>(&TbTestSetScramble))},
        {"TbTestCheckHeap", throughThunk(reinterpret_cast<const void*>(&TbTestCheckHeap))},
        {"TbTestSetManualClock", throughThunk(reinterpret_cast<const void*>(&TbTestSetManualClock))},
    };
    std::vector<Operation> operations = tableOperations();
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exported(toolbox, c.name), c.function);
        for (const Operation& op : operations)
            EXPECT_NE(exported(toolbox, MAKEINTRESOURCEA(op.ordinal)), c.function) << "at ordinal " << op.ordinal;
    }
}

}  // namespace
