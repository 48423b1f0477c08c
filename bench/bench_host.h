// The stand-in host with the plug-in loaded and started, for benchmarks that
// call commands through the entry point.
#pragma once
#include <cstdio>
#include <string>

#include "host.h"

namespace bench {

// Loads and starts the plug-in; on failure says why on standard error.
inline bool startPlugin(harness::Host& host) {
    std::string error;
    if (!host.load(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    if (host.startUp() != 1022) {
        std::fprintf(stderr, "the plug-in did not start up\n");
        return false;
    }
    return true;
}

}  // namespace bench
