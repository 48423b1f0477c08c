// The host process's own memory, as Windows counts it.
#pragma once
#include <cstddef>

namespace harness {

// The bytes committed to this process alone (its private bytes); 0 when
// Windows does not answer.
size_t processPrivateBytes();

}  // namespace harness
