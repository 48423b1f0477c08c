// A control for tests only, built into test programs and never into the
// plug-in: makes the cipher in this program run one keystream path, so that
// every path this processor has is tested whatever the default.
#pragma once
#include "cipher/keystream_path.h"

namespace lathe::testing {

// Makes the cipher use `path`; answers false, changing nothing, when the
// processor lacks it.
bool useKeystreamPath(KeystreamPath path);

}  // namespace lathe::testing
