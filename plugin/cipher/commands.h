// The blob cipher and the random number commands: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"
