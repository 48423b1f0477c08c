// The plug-in's export table and calling convention, read from the DLL itself.
#include <windows.h>

#include <map>

#include "lathe/init_block.h"
#include "lathe/result_codes.h"
#include "pe/pe_image.h"
#include "testing/plugin_fixture.h"

namespace lathe {

namespace {

// Export names and their function addresses (RVAs), parsed from the file.
std::map<std::string, uint32_t> exportsOf(const std::string& path) {
    harness::PeTables tables;
    std::string error;
    EXPECT_TRUE(harness::readPeTables(path, &tables, &error)) << path << ": " << error;
    std::map<std::string, uint32_t> names;
    for (const harness::PeExport& e : tables.exports)
        if (!e.name.empty()) names[e.name] = e.address;
    return names;
}

TEST(Exports, ExactlyTheTwoNamesOfOneFunction) {
    harness::Host host;
    std::string error;
    ASSERT_TRUE(host.load(&error)) << error;
    auto names = exportsOf(host.options().pluginPath);
    ASSERT_EQ(names.size(), 2u) << "export table";
    ASSERT_EQ(names.count("DaziDIzod"), 1u);
    ASSERT_EQ(names.count("_DaziDIzod@16"), 1u);
    EXPECT_EQ(names["DaziDIzod"], names["_DaziDIzod@16"]) << "both names, one address";
}

// Calls the entry point by hand and measures the stack pointer around it:
// with the standard calling convention the callee removes its 16 bytes.
TEST(Exports, EntryPointRemovesItsArguments) {
    harness::Host host;
    std::string error;
    ASSERT_TRUE(host.load(&error)) << error;
    ASSERT_EQ(host.startUp(), kStartUpAnswer);
    void* params[4] = {};
    int32_t result = 0;
    struct {
        int32_t selector;
        void* params;
        uint32_t* dataHandle;
        int32_t* result;
        void* entry;
    } args = {66, params, &host.dataHandle(), &result, reinterpret_cast<void*>(host.entryPoint())};
    int32_t delta = -1;
    asm volatile(
        "mov %%esp, %%esi\n\t"
        "pushl 12(%%ebx)\n\t"
        "pushl 8(%%ebx)\n\t"
        "pushl 4(%%ebx)\n\t"
        "pushl 0(%%ebx)\n\t"
        "call *16(%%ebx)\n\t"
        "mov %%esp, %%edi\n\t"
        "sub %%esi, %%edi\n\t"
        "mov %%esi, %%esp\n\t"
        "mov %%edi, %0\n\t"
        : "=m"(delta)
        : "b"(&args)
        : "esi", "edi", "eax", "ecx", "edx", "memory", "cc");
    EXPECT_EQ(delta, 0) << "stack pointer moved by the call";
    EXPECT_EQ(result, kVersionAnswer);
    host.shutDown();
}

}  // namespace

}  // namespace lathe
