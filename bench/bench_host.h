// The stand-in host with a started plug-in, for benchmarks that call the
// entry point as 4D does.
#pragma once
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "host.h"

namespace bench {

// Loads and starts the plug-in; prints why and answers false when it cannot.
// Output goes out in binary mode, so the report lines keep their UTF-8 bytes.
inline bool startPlugin(harness::Host& host) {
    _setmode(_fileno(stdout), _O_BINARY);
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
