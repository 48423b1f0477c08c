// Host services over 4D processes and project methods: kHostPauseProcess and kHostResumeProcess
// (pause and resume a process), 117 (find a project method by name) and
// -118 (run it with a list of value records).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lathe/host_block.h"

namespace harness {

class Host;

// The project methods of the 4D application, as the method language running
// in the host provides them. Without them no method exists.
struct ProjectMethods {
    // A reference other than 0 for the method of that name (host text), or 0.
    std::function<int32_t(const std::string& name)> find;
    // Runs the method with the parameter records ($1, $2, ...).
    std::function<void(int32_t reference, const std::vector<ValueRecord>& parameters)> run;
};

// The answer of kHostMethodReference when no method has the name.
constexpr int16_t kNoSuchMethod = -1;

void installProcessServices(Host& host);

}  // namespace harness
