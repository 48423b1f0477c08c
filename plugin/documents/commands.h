// Document files, character maps and string-list resources: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"
#include "documents/string_list_commands.h"
