// Pausing and resuming processes, finding and running project methods.
#include "services/process_services.h"

#include <vector>

#include "stand_in/stand_in_host.h"
#include "toolbox/memory.h"

namespace harness {

void installProcessServices(Host& host) {
    auto state = [&host](Processes::State s) {
        return [&host, s](HostBlock& b) { b.result = host.processes.setState(b.value272, s) ? 0 : -1; };
    };
    host.serve(kHostPauseProcess, state(Processes::State::Suspended));
    host.serve(kHostResumeProcess, state(Processes::State::Running));

    host.serve(kHostMethodReference, [&host](HostBlock& b) {
        std::string name(reinterpret_cast<const char*>(b.name + 1), b.name[0]);
        int32_t reference = host.methods.find ? host.methods.find(name) : 0;
        if (!reference) {
            b.result = kNoSuchMethod;
            return;
        }
        b.result = 0;
        b.value272 = reference;
    });

    // The list is a Handle of value records: a first record of kind 5, then
    // one record a parameter. The host takes the list over: it frees it once
    // the parameters are read, whether the method can run or not.
    host.serve(kHostCallMethod, [&host](HostBlock& b) {
        b.result = 0;
        if (!TbIsLiveHandle(b.handle)) return;
        Handle list = reinterpret_cast<Handle>(static_cast<uintptr_t>(b.handle));
        int32_t count = b.value276;
        std::vector<ValueRecord> parameters;
        if (*list && count >= 0 && count < 32 && TbGetHandleSize(list) >= (count + 1) * int32_t(sizeof(ValueRecord))) {
            const auto* records = reinterpret_cast<const ValueRecord*>(*list);
            parameters.assign(records + 1, records + 1 + count);
        }
        TbDisposeHandle(list);
        if (host.methods.run && (count == 0 || !parameters.empty())) host.methods.run(b.value272, parameters);
    });
}

}  // namespace harness
