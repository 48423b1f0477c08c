/*
 * Switches the program-wide keystream path, but only to one the processor has.
 */
#include "cipher/testing/keystream_path_control.h"

namespace lathe::testing {

bool useKeystreamPath(KeystreamPath path) {
    if (!processorHas(path)) return false;
    keystreamPathInUse = path;
    return true;
}

}  // namespace lathe::testing
