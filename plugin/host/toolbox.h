// The Toolbox layer as the plug-in sees it: the families of the host's
// compatibility library that the plug-in calls. Subsystems include this header,
// never the library's own headers directly.
#pragma once
#include "toolbox/api.h"
#include "toolbox/clock.h"
#include "toolbox/controls.h"
#include "toolbox/drawing.h"
#include "toolbox/events.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/offscreen.h"
#include "toolbox/pictures.h"
#include "toolbox/printing.h"
#include "toolbox/regions.h"
#include "toolbox/resources.h"
#include "toolbox/screens.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

namespace lathe {}  // namespace lathe
