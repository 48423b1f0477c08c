// The argument and event records that the host hands to commands, as the
// plug-in includes them; they are defined once, in the host interface.
#pragma once
#include "host/toolbox.h"
#include "lathe/area_event.h"
#include "lathe/command_params.h"
