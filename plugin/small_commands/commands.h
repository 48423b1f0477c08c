// The small host commands and ClassifyReal: the handlers the command table calls.
#pragma once

#include "small_commands/classify_real.h"
#include "small_commands/small_commands.h"
