// The progress subsystem's entry: start-up and shut-down of its module
// state, and the operations of commands 33-43.
#include "progress/progress_command.h"

#include "lathe/result_codes.h"
#include "progress/host_progress.h"
#include "progress/progress_handlers.h"
#include "progress/progress_module.h"

namespace lathe {

namespace {

void releasePatterns(ProgressModule& m) {
    if (m.donePattern) TbDisposePixPat(m.donePattern);
    if (m.remainingPattern) TbDisposePixPat(m.remainingPattern);
    m.donePattern = m.remainingPattern = nullptr;
}

// A missing pattern leaves its part of the bars unfilled.
PixPatHandle keptPattern(int16_t id) {
    PixPatHandle p = TbGetPixPat(id);
    if (p) TbMarkNotPurgeable(p);
    return p;
}

}  // namespace

ProgressModule& progressModule() {
    static ProgressModule module;
    return module;
}

int32_t ProgressCommand(int32_t operation, CommandParams params, uint32_t* dataHandle, int32_t* result) {
    ProgressModule& m = progressModule();
    if (operation == kProgressStartUp) {
        releasePatterns(m);  // a start-up without shut-down keeps no second pair
        m.donePattern = keptPattern(kProgressResourceID);
        m.remainingPattern = keptPattern(kRemainingPatternID);
        m.commandsUsed = 0;
        m.callbackInstalled = 0;
        return 0;
    }
    if (operation == kProgressShutDown) {
        ProgressHookHost(0);  // its answer does not matter at shut-down
        disposeHostOperations();
        releasePatterns(m);
        return 0;
    }
    if (!result) return 0;
    *result = kResultDone;
    if (operation == kHookHost) {
        *result = params && params[0] ? ProgressHookHost(*static_cast<const int16_t*>(params[0])) : kBadParameter;
        return 0;
    }
    m.commandsUsed = 1;
    if (!params) {
        *result = kBadParameter;
        return 0;
    }
    if (operation == kSetValue && setValueQuickly(params)) return 0;
    if (operation == kAreaProc) ProgressAreaProc(params, result);
    else ProgressAreaCommand(operation, params, result);
    return 0;
}

}  // namespace lathe
