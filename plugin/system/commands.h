// Operating-system services: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"
