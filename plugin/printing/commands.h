// Print settings and the scrolling picture area: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"
