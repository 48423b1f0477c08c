// The host events: the negative selectors with which the host calls the entry
// point, beside the commands' own numbers 1 to 90.
#pragma once
#include <cstdint>

enum HostEvent : int32_t {
    // Start-up, with the InitBlock; the host sends either selector.
    kEventStartUp = -1,
    kEventStartUpAlternate = -200,
    // Shut-down; the host sends either selector.
    kEventShutDown = -2,
    kEventShutDownAlternate = -220,
    kEventUserArrived = -201,
    kEventUserLeft = -202,
    // A client's request relayed to the server's plug-in, with a ServerRequest.
    kEventServerRequest = -205,
    // The reply block of kEventServerRequest given back, its address in the result slot.
    kEventDisposeReplyBlock = -207,
};
