// Time: the tick count (sixtieths of a second) and the double-click interval.
#pragma once
#include "toolbox/api.h"

TB_API uint32_t TbTickCount(void);
TB_API uint32_t TbDoubleClickTicks(void);
