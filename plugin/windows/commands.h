// The window commands (73-76): the handlers the command table calls.
#pragma once

#include "windows/window_commands.h"
