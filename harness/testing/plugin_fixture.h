// A GoogleTest fixture with a started plug-in in a stand-in host, scramble
// mode on, a port of the host's own current, the checks after every command
// call, the test's and its forms' (each Handle that lives on keeps its lock
// state, the current port is the one before), and the checks every test ends
// with: no unserved host selector, intact guard bytes, no leaked block once
// the plug-in has shut down.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stand_in/stand_in_host.h"
#include "test_support/handle_value.h"
#include "toolbox/memory.h"
#include "toolbox/offscreen.h"
#include "toolbox/testing.h"

namespace harness {

class PluginTest : public ::testing::Test {
protected:
    // Override to change the host before start-up.
    virtual void configure(HostOptions&) {}

    void SetUp() override;
    void TearDown() override;

    // Calls a command by number with argument addresses; tests whose subject
    // is the number itself use it, all others call by name.
    int32_t call(int32_t selector, const std::vector<void*>& arguments = {}, int32_t slot = Host::kUntouchedSlot) {
        return host->call(selector, arguments, slot);
    }
    // Calls a command by the name its declaration gives it, as a 4D method
    // does; a name the declaration lacks fails the test.
    int32_t callNamed(const std::string& name, const std::vector<void*>& arguments = {},
                      int32_t slot = Host::kUntouchedSlot) {
        const Declaration* d = host->declarations().byName(name);
        if (!d) {
            ADD_FAILURE() << "no command " << name << " in the declaration";
            return slot;
        }
        return host->call(d->number, arguments, slot);
    }
    // Calls a command whose result is a real or a string, which the host
    // receives in `result`: the slot holds the storage's address.
    int32_t callNamedInto(const std::string& name, const std::vector<void*>& arguments, void* result) {
        return callNamed(name, arguments, static_cast<int32_t>(toolbox::testing::valueOf(result)));
    }

    // Gives a copy of `value` to each command that disposes of or resizes the
    // Handle a variable holds (GetHostHandle, RandomSaveState), then calls
    // `check` with the command's name and what it does; a new Handle the
    // command left in the copy is disposed of. For the plug-in's own objects,
    // which such commands must leave alone.
    void callHandleTakers(uint32_t value, const std::function<void(const std::string&)>& check);

    // A Handle with the given bytes, disposed of at the end of the test
    // unless the test disposes of it (or hands it on) itself.
    Handle makeHandle(const std::string& bytes);
    std::string bytesOf(Handle h);

    // Every command call of the host (the test's own, and the area events
    // of its forms) goes through this, and so may a test's own entry into
    // the plug-in (a callback it handed over): `call`, then the checks that
    // it left every Handle that was there before and is still there as
    // locked or unlocked as it was, and the current port as it was. `entry`
    // names the call in a failure ("command 37").
    int32_t checkedCall(const std::string& entry, const std::function<int32_t()>& call);

    std::unique_ptr<Host> host;
    GWorldPtr hostPort = nullptr;  // current before each test's first call
    bool started = false;
    int32_t liveBefore = 0;
    std::vector<uint32_t> owned;  // Handles the test made, checked and freed at the end
};

// Leaves the stack below the caller full of set bits, as earlier calls may:
// a record the plug-in forgets to initialise then holds them.
__attribute__((noinline)) inline void dirtyStack() {
    volatile uint8_t junk[16384];
    for (auto& b : junk) b = 0xFF;
}

}  // namespace harness
