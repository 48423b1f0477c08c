// The start of a benchmark that calls the plug-in: a stand-in host with the
// plug-in loaded and started, binary standard output for the report lines,
// and the commands' numbers found by their declared names.
#pragma once
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "stand_in/stand_in_host.h"

namespace bench {

// Loads and starts the plug-in in `host`; false, with the reason on
// standard error, when it cannot.
inline bool startPlugin(harness::Host& host) {
    _setmode(_fileno(stdout), _O_BINARY);
    std::string error;
    if (!host.load(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    if (host.startUp() != kStartUpAnswer) {
        std::fprintf(stderr, "the plug-in did not start up\n");
        return false;
    }
    return true;
}

// The number of the command the declaration names `name`, looked up once
// before the timed loops call the entry point with it; a name the
// declaration lacks ends the benchmark.
inline int32_t commandNumber(const harness::Host& host, const char* name) {
    const harness::Declaration* d = host.declarations().byName(name);
    if (!d) {
        std::fprintf(stderr, "no command %s in the declaration\n", name);
        std::exit(1);
    }
    return d->number;
}

}  // namespace bench
