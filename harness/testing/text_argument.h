// A text argument as the host passes one: the TextParam record, whose Handle
// the argument owns. Whatever Handle the record holds when the argument dies
// (its own, or one a command put there) is disposed of if it is still live,
// so a command's output texts need no cleaning up. (A fixture's member dies
// after the fixture's leak check: release it in TearDown.)
#pragma once
#include <string>

#include "lathe/command_params.h"

namespace harness::testing {

struct TextArgument : TextParam {
    // No Handle and a length of 0, as for an output the command fills.
    TextArgument() : TextParam{0, nullptr} {}
    // A Handle holding `bytes`; an empty text still gets one, of size 0.
    explicit TextArgument(const std::string& bytes);
    // The record exactly as given, e.g. with a value that is no Handle.
    TextArgument(int16_t length, uint32_t handle);
    ~TextArgument() { release(); }
    TextArgument(TextArgument&& other) noexcept : TextParam(other) { other.text = nullptr; }
    TextArgument& operator=(TextArgument&& other) noexcept;
    TextArgument(const TextArgument&) = delete;
    TextArgument& operator=(const TextArgument&) = delete;

    // The characters the Handle holds; "" without a Handle.
    std::string str() const;

private:
    void release();
};
// Commands receive the record's address: the argument adds nothing to it.
static_assert(sizeof(TextArgument) == sizeof(TextParam));

// The record alone over a Handle the caller keeps (or none): for a test that
// hands one block to several commands and reads it itself.
TextParam textOver(Handle text);

}  // namespace harness::testing
