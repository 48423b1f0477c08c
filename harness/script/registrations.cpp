// Every feature's built-ins and HOST directives: one line per feature.
#include "script/registry.h"

namespace harness::script {

// Fills a Registry by calling one register function per feature; the macro declares each function
// in the block that calls it, so no header is needed.
#define FEATURE(registerFunction)              \
    extern void registerFunction(Registry& r); \
    registerFunction(registry);

void registerAll(Registry& registry) {
    // Registry::names() keeps the order of these calls, and a second built-in of the same name
    // fails during them.
    FEATURE(registerCoreBuiltins)
    FEATURE(registerLanguageBuiltins)
    FEATURE(registerArrayBuiltins)
    FEATURE(registerDeclarations)
    FEATURE(registerBlobBuiltins)
    FEATURE(registerFileBuiltins)
    FEATURE(registerHostDirectives)
    FEATURE(registerWindowDirectives)
    FEATURE(registerFormDirectives)
    FEATURE(registerOperationDirectives)
    FEATURE(registerClientServerDirectives)
    FEATURE(registerResourceDirectives)
    FEATURE(registerPrintingDirectives)
    FEATURE(registerHandleDirectives)
}

}  // namespace harness::script
